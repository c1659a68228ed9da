#pragma once
/// Named objects created through factories registered per type name.
///
/// `ObjectFactory<K,B,D>` makes objects of base class B, and their descriptions D, for one type name K; the
/// operations a factory does not support throw "Not implemented!". `SpecializedObjectFactory` makes one class T.
///
/// `ObjectManager<K,B,P,D,N>` holds objects of class B by name through the handle P: a `refs::Ptr<B>` (with N =
/// `refs::Null`) or a raw `B*` (with N = `B*`), whose null value is `P(N())`. Every instantiation has one static
/// registry of factories, which owns them and is never torn down, so that managers that die while the process ends
/// still find their factories. A manager destroys through a factory only the objects that are owned by the manager
/// (`isOwnedByManager`) unless forced; the raw form gives those to the factory's raw `destroy`, which deletes them.
/// Listeners hear of every object created, added, removed and destroyed, in the order they were added; the manager
/// does not own them. Managers and registries belong to the main thread.

#include "KoroAssert.h"
#include "KoroPtr.h"
#include "KoroStringConverter.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <list>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Koro
{

namespace ObjectManagerSite
{
/// The file every exception of the factories and managers names.
constexpr const char* File = "include\\KoroObjectManager";
/// Site numbers of the exceptions.
constexpr unsigned int NotImplemented = 0;
constexpr unsigned int Lookup = 1;
constexpr unsigned int Registry = 5;
} // namespace ObjectManagerSite

template <class K, class B, class D> class ObjectFactory
{
public:
    explicit ObjectFactory(const K& typeName) : m_typeName(typeName) {}
    virtual ~ObjectFactory() {}
    ObjectFactory(const ObjectFactory&) = delete;
    ObjectFactory& operator=(const ObjectFactory&) = delete;

    const K& getTypeName() const { return m_typeName; }

    virtual void create(const D&, refs::Ptr<B>&) { notImplemented("create", 50); }
    virtual void create(const D&, B*&) { notImplemented("create", 45); }
    /// Lets go of the factory's share of the object.
    virtual void destroy(refs::Ptr<B> object) { object.release(); }
    virtual void destroy(B* object) { delete object; }
    virtual void createDesc(refs::Ptr<D>&) { notImplemented("createDesc", 79); }
    virtual void createDesc(D*&) { notImplemented("createDesc", 74); }
    virtual void destroyDesc(refs::Ptr<D> desc) { desc.release(); }
    virtual void destroyDesc(D* desc) { delete desc; }

    static std::string sourceName(const char* operation)
    {
        return "Koro::ObjectFactory<" + spellType<K>() + "," + spellType<B>() + "," + spellType<D>() +
               ">::" + operation;
    }

private:
    [[noreturn]] static void notImplemented(const char* operation, unsigned int line)
    {
        KORO_THROW(Exception, "Not implemented!", line, sourceName(operation), ObjectManagerSite::File,
                   ObjectManagerSite::NotImplemented);
    }

    K m_typeName;
};

/// Makes objects of class T, derived from B and built from a `const D&`, and default descriptions D.
template <class K, class B, class T, class D> class SpecializedObjectFactory : public ObjectFactory<K, B, D>
{
    static_assert(std::is_base_of_v<B, T>, "the factory's class must derive from the manager's base class");

public:
    explicit SpecializedObjectFactory(const K& typeName) : ObjectFactory<K, B, D>(typeName) {}

    void create(const D& desc, refs::Ptr<B>& object) override { object = refs::makePtr<T>(desc); }
    void create(const D& desc, B*& object) override { object = new T(desc); }
    void createDesc(refs::Ptr<D>& desc) override { desc = refs::makePtr<D>(); }
    void createDesc(D*& desc) override { desc = new D; }
};

/// Told by a manager about its objects. The fifth callback is for managers' own notifications; the manager's
/// operations never send it.
template <class P> class ObjectManagerListener
{
public:
    virtual ~ObjectManagerListener() {}
    virtual void objectCreated(P) {}
    virtual void objectAdded(P) {}
    virtual void objectRemoved(P) {}
    virtual void objectDestroyed(P) {}
    virtual void objectChanged(P) {}
};

template <class K, class B, class P, class D, class N> class ObjectManager
{
    static_assert(std::is_same_v<P, refs::Ptr<B>> || std::is_same_v<P, B*>,
                  "objects are held by refs::Ptr or by raw pointer");

public:
    using Factory = ObjectFactory<K, B, D>;
    using ObjectMap = std::map<K, P>;
    using FactoryMap = std::map<K, Factory*>;
    using Listener = ObjectManagerListener<P>;
    using ListenerList = std::list<Listener*>;

    /// The factory class that gets registered.
    template <class T> class SpecializedFactory : public SpecializedObjectFactory<K, B, T, D>
    {
    public:
        explicit SpecializedFactory(const K& typeName) : SpecializedObjectFactory<K, B, T, D>(typeName) {}
    };

    ObjectManager() = default;
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;
    virtual ~ObjectManager() { destroyAll(false); }

    virtual const ObjectMap& getObjectMap() const { return m_objects; }
    virtual ObjectMap& getObjectMap() { return m_objects; }

    /// A new object of the description's type under the description's object name. Throws for a type without a
    /// factory, for an empty name and for a name that is taken (unless `reuseExisting` accepts the object there);
    /// nothing is registered then.
    virtual P create(const D& desc)
    {
        const K& typeName = desc.getTypeName();
        const K& name = desc.getObjectName();
        auto factory = registry().find(typeName);
        if (factory == registry().end())
            KORO_THROW(Exception, noFactoryText("create", typeName), 240, sourceName("create"), ObjectManagerSite::File,
                       ObjectManagerSite::Registry);
        // An empty name is never found again, and a second one would silently take the first one's place.
        if (name.empty())
            KORO_THROW(Exception, sourceName("create") + ": Cannot create an object without a name", __LINE__,
                       sourceName("create"), ObjectManagerSite::File, ObjectManagerSite::Registry);
        P existing = getByName(name, false);
        if (!isNull(existing))
        {
            if (reuseExisting(desc, existing))
                return existing;
            KORO_THROW(DuplicateObjectNameException,
                       "Object Name already existing: '" + toString<K>(name) + "'. Conflicts with object named '" +
                           toString<K>(existing->getName()) + "'. ",
                       255, sourceName("create"), ObjectManagerSite::File, ObjectManagerSite::Registry);
        }
        P object = makeObject(*factory->second, desc);
        if (isNull(object))
            KORO_THROW(Exception,
                       sourceName("create") + ": The Factory for the type '" + toString<K>(typeName) +
                           "' created no object",
                       __LINE__, sourceName("create"), ObjectManagerSite::File, ObjectManagerSite::Registry);
        m_objects[name] = object;
        notifyCreated(object);
        return object;
    }

    virtual P create(const K& name, const K& typeName)
    {
        D desc;
        desc.setObjectName(name);
        desc.setTypeName(typeName);
        return create(desc);
    }

    /// Whether `create` hands out the object already registered under the description's name.
    virtual bool reuseExisting(const D&, P) { return false; }

    /// Stores the object under the name, in place of any other, and tells the listeners. A null object or an empty
    /// name is refused with a logged error.
    virtual void add(const K& name, P object)
    {
        if (isNull(object) || name.empty())
        {
            KORO_LOG_ERROR("Cannot add a null object or an object without a name.");
            return;
        }
        auto it = m_objects.find(name);
        if (it != m_objects.end() && it->second != object)
            KORO_LOG_WARNING("Object Name already existing: " + toString<K>(name));
        m_objects[name] = object;
        notifyAdded(object);
    }

    /// Forgets the object of that name without destroying it; an unknown name does nothing.
    virtual void remove(const K& name)
    {
        auto it = m_objects.find(name);
        if (it == m_objects.end())
            return;
        P object = it->second;
        notifyRemoved(object);
        // A listener may have changed the map meanwhile.
        it = m_objects.find(name);
        if (it != m_objects.end() && it->second == object)
            m_objects.erase(it);
    }

    /// Destroys the object of that name through its factory. False for an unknown name, and for an object not
    /// owned by the manager unless forced, which then stays.
    virtual bool destroy(const K& name, bool force)
    {
        auto it = m_objects.find(name);
        if (it == m_objects.end())
            return false;
        if (!it->second->isOwnedByManager() && !force)
            return false;
        takeDown(it);
        return true;
    }

    /// Destroys every object owned by the manager, or every object when forced, in name order, and then forgets
    /// the rest.
    virtual void destroyAll(bool force)
    {
        // Walk a copy, since listeners and factories may change the map; skip what they have taken out.
        std::vector<std::pair<K, P>> entries(m_objects.begin(), m_objects.end());
        for (auto& [name, object] : entries)
        {
            if (!force && !object->isOwnedByManager())
                continue;
            auto it = m_objects.find(name);
            if (it == m_objects.end() || it->second != object)
                continue;
            // The copy must not keep the object alive past its factory.
            object = nullObject();
            takeDown(it);
        }
        m_objects.clear();
    }

    virtual P createFromXmlFile(const std::string&)
    {
        KORO_THROW(Exception, "This manager does not support creating objects from files.", 566,
                   sourceName("createFromXmlFile"), ObjectManagerSite::File, ObjectManagerSite::Lookup);
    }

    virtual void addListener(Listener* listener) { m_listeners.push_back(listener); }
    virtual void removeListener(Listener* listener)
    {
        auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
        if (it != m_listeners.end())
            m_listeners.erase(it);
    }

    virtual void notifyCreated(P object) { notify(&Listener::objectCreated, &ObjectManager::onCreated, object); }
    virtual void notifyAdded(P object) { notify(&Listener::objectAdded, &ObjectManager::onAdded, object); }
    virtual void notifyRemoved(P object) { notify(&Listener::objectRemoved, &ObjectManager::onRemoved, object); }
    virtual void notifyDestroyed(P object) { notify(&Listener::objectDestroyed, &ObjectManager::onDestroyed, object); }
    virtual void notifyChanged(P object) { notify(&Listener::objectChanged, &ObjectManager::onChanged, object); }

    virtual void onCreated(P) {}
    virtual void onAdded(P) {}
    virtual void onRemoved(P) {}
    virtual void onDestroyed(P) {}
    virtual void onChanged(P) {}

    /// The object of that name, or null. An empty or unknown name throws `UnknownObjectException` when asked to.
    P getByName(const K& name, bool throwIfMissing) const
    {
        if (name.empty())
        {
            if (throwIfMissing)
                KORO_THROW(UnknownObjectException, "You won't find an empty named object...", 323,
                           sourceName("getByName"), ObjectManagerSite::File, ObjectManagerSite::Lookup);
            return nullObject();
        }
        auto it = m_objects.find(name);
        if (it == m_objects.end())
        {
            if (throwIfMissing)
                KORO_THROW(UnknownObjectException, "There is no object named '" + toString<K>(name) + "'", 336,
                           sourceName("getByName"), ObjectManagerSite::File, ObjectManagerSite::Lookup);
            return nullObject();
        }
        return it->second;
    }

    bool has(const K& name) const { return !name.empty() && m_objects.find(name) != m_objects.end(); }

    /// Takes ownership of the factory, deleting one registered before under the same type name. Null is ignored.
    static void registerObjectFactory(Factory* factory)
    {
        if (!factory)
        {
            KORO_LOG_ERROR("Cannot register a null factory.");
            return;
        }
        auto it = registry().find(factory->getTypeName());
        if (it != registry().end())
        {
            // Registering the same factory twice must not delete it.
            if (it->second == factory)
                return;
            removeObjectFactory(factory->getTypeName());
        }
        registry()[factory->getTypeName()] = factory;
    }

    /// Deletes the factory of that type name; throws `UnknownObjectException` when there is none.
    static void removeObjectFactory(const K& typeName)
    {
        auto it = registry().find(typeName);
        if (it == registry().end())
            KORO_THROW(UnknownObjectException, noFactoryText("removeObjectFactory", typeName), 534,
                       sourceName("removeObjectFactory"), ObjectManagerSite::File, ObjectManagerSite::Registry);
        Factory* factory = it->second;
        registry().erase(it);
        delete factory;
    }

    /// The factory of that type name; null when there is none, or `UnknownObjectException` when asked to throw.
    static Factory* getFactory(const K& typeName, bool throwIfMissing)
    {
        auto it = registry().find(typeName);
        if (it != registry().end())
            return it->second;
        if (throwIfMissing)
            KORO_THROW(UnknownObjectException, noFactoryText("getFactory", typeName), 739, sourceName("getFactory"),
                       ObjectManagerSite::File, ObjectManagerSite::Registry);
        return nullptr;
    }

    /// The factory first in type-name order; throws when the registry is empty.
    static Factory* getFirstFactory()
    {
        if (registry().empty())
            KORO_THROW(Exception, sourceName("getFirstFactory") + ": There is no Factory registered", __LINE__,
                       sourceName("getFirstFactory"), ObjectManagerSite::File, ObjectManagerSite::Registry);
        return registry().begin()->second;
    }

    static std::string sourceName(const char* operation)
    {
        return "Koro::ObjectManager<" + spellType<K>() + "," + spellType<B>() + "," + spellType<P>() + "," +
               spellType<D>() + "," + spellType<N>() + ">::" + operation;
    }

private:
    static constexpr bool HeldByRawPointer = std::is_pointer_v<P>;

    /// Built on first use and never destroyed: factories outlive the library's static destructors.
    static FactoryMap& registry()
    {
        static FactoryMap* factories = new FactoryMap;
        return *factories;
    }

    static P nullObject() { return P(N()); }
    static bool isNull(const P& object) { return object == nullObject(); }

    static std::string noFactoryText(const char* operation, const K& typeName)
    {
        return sourceName(operation) + ": There is no Factory registered for the requested type '" +
               toString<K>(typeName) + "'";
    }

    static P makeObject(Factory& factory, const D& desc)
    {
        P object = nullObject();
        if constexpr (HeldByRawPointer)
        {
            B* raw = nullptr;
            factory.create(desc, raw);
            object = raw;
        }
        else
            factory.create(desc, object);
        return object;
    }

    static void giveToFactory(Factory& factory, const P& object)
    {
        if constexpr (HeldByRawPointer)
            factory.destroy(static_cast<B*>(object));
        else
            factory.destroy(object);
    }

    /// Erases the entry, tells the listeners and hands the object to its factory.
    void takeDown(typename ObjectMap::iterator entry)
    {
        P object = entry->second;
        m_objects.erase(entry);
        notifyRemoved(object);
        notifyDestroyed(object);
        destroyThroughFactory(std::move(object));
    }

    /// The sole factory, else the one of the object's type, else the first; the first also when the choice or the
    /// chosen factory throws. With no factory at all the object gets what a plain factory would do with it.
    void destroyThroughFactory(P object)
    {
        try
        {
            Factory* factory =
                registry().size() == 1 ? registry().begin()->second : getFactory(object->getTypeName(), false);
            giveToFactory(factory ? *factory : *getFirstFactory(), object);
            return;
        }
        catch (...)
        {
            // Falls back to the first factory below, as a failed lookup does.
        }
        if (registry().empty())
        {
            if constexpr (HeldByRawPointer)
                delete object;
            return;
        }
        try
        {
            giveToFactory(*getFirstFactory(), object);
        }
        catch (...)
        {
            // The object may be half gone: leave it rather than risk deleting it twice, and go on with the rest.
            KORO_LOG_ERROR("The first factory could not destroy the object either; it is left as it is.");
        }
    }

    /// Tells every listener in the order added, then the manager's own hook.
    void notify(void (Listener::*callback)(P), void (ObjectManager::*hook)(P), const P& object)
    {
        // Walk a copy, so that a listener may remove itself or others; one removed meanwhile is not called.
        const std::vector<Listener*> listeners(m_listeners.begin(), m_listeners.end());
        for (Listener* listener : listeners)
        {
            if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
                (listener->*callback)(object);
        }
        (this->*hook)(object);
    }

    ObjectMap m_objects;
    ListenerList m_listeners;
};

} // namespace Koro
