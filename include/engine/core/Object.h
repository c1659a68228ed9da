#pragma once
/// The engine's base object: a name, events with prioritised connections, properties reached by name, property
/// animation and user data.
///
/// Events. Higher priority runs first, equal priorities in the order connected; a handler answering true ends the
/// dispatch. A scoped connection ends with its last `refs::Ptr<Connection>`; an unscoped one stays until it is
/// disconnected or its source goes. A `once` connection is removed before it runs. A handler connected during a
/// dispatch does not run in it, one disconnected during it no longer runs, and the running one lives until it
/// returns. Dispatch allocates nothing. Static connections (`Connect`) hear their event from every object and from
/// `Fire`, after the firing object's own connections.
///
/// Destruction. A handler may free the object that fires: `Object::destroy` ends its connections and animations at
/// once and frees the memory when the outermost dispatch, or `DestructionScope`, has ended. Deleting an object
/// directly is safe outside a dispatch. Events and destruction belong to the main thread.

#include "KoroPtr.h"
#include "engine/core/EventArgs.h"
#include "engine/core/ObjectName.h"

#include <OgreAny.h>
#include <OgreColourValue.h>
#include <OgreMath.h>
#include <OgreQuaternion.h>
#include <OgreSharedPtr.h>
#include <OgreVector.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Ogre
{
class AnimableValue;
}

namespace Koro
{

class EventHandlerBase;
class Interpolator;
class ObjectDesc;
class Property;
struct Rotate;

/// The root of every engine object; properties reach their owner through it.
class ObjectBase
{
public:
    virtual ~ObjectBase();
};

class Object : public ObjectBase
{
public:
    /// Fired when an animation of one of the object's properties reaches its target; the arguments are
    /// `AnimationEventArgs`.
    static const ObjectName EventAnimationFinished;

    class EventTable;

    /// One connection of a handler to an event of an object.
    class Connection
    {
    public:
        ~Connection();
        /// Ends the connection at once and lets go of the handler; later calls do nothing.
        void disconnect();
        bool isConnected() const { return m_table != nullptr; }
        const ObjectName& getEventName() const { return m_event; }
        /// Null once the connection has ended.
        const refs::Ptr<EventHandlerBase>& getHandler() const { return m_handler; }
        unsigned int getPriority() const { return m_priority; }
        bool isScoped() const { return m_scoped; }
        bool isOnce() const { return m_once; }
        /// The argument object given to `connect`; not owned and never passed to the handler.
        EventArgs* getUserArgs() const { return m_userArgs; }

    private:
        friend class Object;
        friend class Object::EventTable;
        Connection(EventTable* table, const ObjectName& event, const refs::Ptr<EventHandlerBase>& handler,
                   unsigned int priority, bool scoped, bool once, EventArgs* userArgs);

        EventTable* m_table;
        ObjectName m_event;
        refs::Ptr<EventHandlerBase> m_handler;
        unsigned int m_priority;
        bool m_scoped;
        bool m_once;
        EventArgs* m_userArgs;
    };

    explicit Object(const ObjectName& name = ObjectName());
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object() override;

    /// Holds back the memory of objects destroyed while it lives; the outermost scope frees them as it ends. Every
    /// dispatch runs inside one; a frame may open its own so that code after a callback may still touch its object.
    class DestructionScope
    {
    public:
        DestructionScope();
        ~DestructionScope();
        DestructionScope(const DestructionScope&) = delete;
        DestructionScope& operator=(const DestructionScope&) = delete;
    };

    /// Ends connections and animations now; frees the object at once, or when the outermost dispatch or
    /// `DestructionScope` has ended. A second call for the same object does nothing; null is ignored.
    static void destroy(Object* object);
    /// Whether any dispatch is running in the process.
    static bool isDispatching();

    // Identity and descriptions.
    const ObjectName& getName() const { return m_name; }
    virtual void setName(const ObjectName& name);
    virtual std::string getNameAsString() const;
    virtual void setOwnedByManager(bool owned);
    virtual bool isOwnedByManager() const;
    virtual const ObjectName& getTypeName() const;
    virtual void initFromObjectDesc(const ObjectDesc& desc);
    virtual void saveToObjectDesc(ObjectDesc& desc) const;
    virtual refs::Ptr<ObjectDesc> createDesc() const;

    // Events.
    refs::Ptr<Connection> connect(const ObjectName& event, refs::Ptr<EventHandlerBase> handler,
                                  unsigned int priority = 0, bool scoped = true, bool once = false,
                                  EventArgs* userArgs = nullptr);
    /// Removes the first connection of `event` whose handler `equals` the given one.
    bool disconnect(const ObjectName& event, refs::Ptr<EventHandlerBase> handler);
    virtual bool fire(const ObjectName& event, const EventArgs& args);
    virtual bool fire(const ObjectName& event);
    virtual void addEvent(const ObjectName& event);
    virtual void removeEvent(const ObjectName& event);
    virtual bool hasEvent(const ObjectName& event) const;
    /// The events declared with `addEvent`, in the order declared.
    const std::vector<ObjectName>& getEventNameList() const;
    /// Events that belong to no object.
    static refs::Ptr<Connection> Connect(const ObjectName& event, refs::Ptr<EventHandlerBase> handler,
                                         unsigned int priority = 0, bool scoped = true, bool once = false,
                                         EventArgs* userArgs = nullptr);
    static bool Disconnect(const ObjectName& event, refs::Ptr<EventHandlerBase> handler);
    static bool Fire(const ObjectName& event, const EventArgs& args);

    // Properties by name.
    virtual std::list<Property*> getPropertyList() const;
    /// The property of that name in `getPropertyList`, or null.
    Property* findProperty(const ObjectName& name) const;
    virtual bool hasObjectProperty(const ObjectName& name) const;
    /// Reports an unknown property in the log and changes nothing.
    virtual void set(const ObjectName& name, const std::string& text);
    /// The property's text form; empty for an unknown property.
    virtual std::string get(const ObjectName& name) const;
    virtual void setAny(const ObjectName& name, const Ogre::Any& value);
    virtual Ogre::Any getAny(const ObjectName& name) const;
    void setFloat(const ObjectName& name, float value);
    void setBool(const ObjectName& name, bool value);
    void setInt(const ObjectName& name, int value);
    float getFloat(const ObjectName& name) const;
    bool getBool(const ObjectName& name) const;
    int getInt(const ObjectName& name) const;

    // Animation.
    virtual Ogre::SharedPtr<Ogre::AnimableValue> createAnimableValue(const ObjectName& name);
    /// Moves the property to the target over `seconds`; mode 0 is linear, 1 eases in and out, 2 eases in, 3 eases
    /// out. Replaces a running animation of the same property. Null when the property cannot be animated.
    virtual Interpolator* animate(const ObjectName& name, const Ogre::Any& target, float seconds, unsigned int mode);
    virtual Interpolator* animate(const ObjectName& name, const std::string& target, float seconds, unsigned int mode);
    virtual Interpolator* animate(const ObjectName& name, float target, float seconds, unsigned int mode);
    virtual Interpolator* animate(const ObjectName& name, int target, float seconds, unsigned int mode);
    virtual Interpolator* animate(const ObjectName& name, const Ogre::Vector2& target, float seconds,
                                  unsigned int mode);
    virtual Interpolator* animate(const ObjectName& name, const Ogre::Vector3& target, float seconds,
                                  unsigned int mode);
    virtual Interpolator* animate(const ObjectName& name, const Ogre::Vector4& target, float seconds,
                                  unsigned int mode);
    virtual Interpolator* animate(const ObjectName& name, const Ogre::ColourValue& target, float seconds,
                                  unsigned int mode);
    virtual Interpolator* animate(const ObjectName& name, const Ogre::Quaternion& target, float seconds,
                                  unsigned int mode);
    virtual Interpolator* animate(const ObjectName& name, const Ogre::Radian& target, float seconds, unsigned int mode);
    virtual Interpolator* animate(const ObjectName& name, const Ogre::Degree& target, float seconds, unsigned int mode);
    virtual Interpolator* animate(const ObjectName& name, const Rotate& target, float seconds, unsigned int mode);
    virtual bool stopAnimatingProperty(const ObjectName& name);
    /// Called when an animation of the property ends on its target; fires `EventAnimationFinished`.
    virtual void _onAnimationFinished(const ObjectName& name);
    /// The clock the object's animations run on; "DefaultGameClock" unless set.
    const ObjectName& getAnimationClock() const { return m_animationClock; }
    void setAnimationClock(const ObjectName& clock) { m_animationClock = clock; }

    // User data.
    void setUserData(const Ogre::Any& data) { m_userData = data; }
    const Ogre::Any& getUserData() const { return m_userData; }

protected:
    /// Ends every running animation of this object; called when the object is destroyed.
    void stopAllAnimations();
    /// Called once by `destroy` while the object is still whole, before its connections end: a class releases here
    /// what must go at once, such as its place in a registry, rather than when the memory goes.
    virtual void onDestroy();

private:
    ObjectName m_name;
    ObjectName m_animationClock;
    bool m_ownedByManager = false;
    /// Set by `destroy` while the delete waits for the outermost scope.
    bool m_destroyPending = false;
    Ogre::Any m_userData;
    /// Shared with running dispatches, so that the object may go while one of its events is being fired.
    std::shared_ptr<EventTable> m_events;
};

/// The arguments of `Object::EventAnimationFinished`.
class AnimationEventArgs : public EventArgs
{
public:
    AnimationEventArgs(Object* object, const ObjectName& property) : EventArgs(object), m_property(property) {}
    ~AnimationEventArgs() override;
    const ObjectName& getPropertyName() const { return m_property; }

private:
    ObjectName m_property;
};

} // namespace Koro
