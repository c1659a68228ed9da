#pragma once
/// Properties: attributes of an engine object that the editor, descriptions, scripts and animation reach by name.
///
/// One `Property` describes one attribute of one class: name, value type, editor hint, group, range and flags, and
/// how to read and write it on any instance. It is a static object of its owner class, shared by all instances and
/// never copied; it holds no reference to an instance, so every operation takes the owner as its `ObjectBase` part.
/// After construction only the user-editable switch changes. The typed kinds live in KoroProperty.h and
/// KoroAnimableProperty.h.

#include "engine/core/ObjectName.h"

#include <OgreAnimable.h>
#include <OgreAny.h>
#include <OgreSharedPtr.h>

#include <map>
#include <string>
#include <typeinfo>
#include <vector>

namespace Koro
{

class FunctorBase;
class ObjectBase;

class Property
{
public:
    /// The bits of `getFlags` that `isWritable` and `isReadOnly` answer from; the editor reads them. Setting by
    /// name does not check them, since descriptions and scripts write every property they name.
    static constexpr unsigned int FlagReadable = 1;
    static constexpr unsigned int FlagWritable = 2;

    Property(const ObjectName& name, float minimum, float maximum, unsigned int flags, const ObjectName& editorType,
             const ObjectName& group);
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;
    virtual ~Property();

    /// The type record of the value type.
    virtual const std::type_info& getType() const = 0;
    virtual const std::vector<std::string>& getEnumeratedNames() const;
    /// Names the values 0, 1, 2, ... with the parts of a ":"-separated text, replacing earlier names.
    virtual void setEnumString(const std::string& names);
    /// Value to name; filled by `setEnumString` or by a bit-mask property's flag names.
    virtual const std::map<unsigned int, std::string>& getEnumeratedNameMap() const;
    /// Writes the value read from the text; text that holds no value writes what the reader makes of it.
    virtual void set(ObjectBase* object, const std::string& text) = 0;
    /// Throws `std::bad_cast` and writes nothing when the Any holds another type than the property's.
    virtual void setAny(ObjectBase* object, const Ogre::Any& value) = 0;
    virtual std::string get(ObjectBase* object) = 0;
    virtual Ogre::Any getAny(ObjectBase* object) = 0;
    virtual bool isWritable() const;
    virtual bool isReadOnly() const;
    /// A new value bound to the object, for animation; empty for a property that cannot be animated.
    virtual Ogre::SharedPtr<Ogre::AnimableValue> createAnimableValue(ObjectBase* object);
    virtual bool isAnimable() const;
    /// A new functor bound to the object; the caller owns it and deletes it through its virtual destructor.
    virtual FunctorBase* createSetterFunctor(ObjectBase* object) = 0;
    virtual FunctorBase* createGetterFunctor(ObjectBase* object) = 0;

    const ObjectName& getName() const { return m_name; }
    const ObjectName& getTypeName() const { return m_typeName; }
    const ObjectName& getEditorType() const { return m_editorType; }
    const ObjectName& getGroup() const { return m_group; }
    float getMinimum() const { return m_minimum; }
    float getMaximum() const { return m_maximum; }
    unsigned int getFlags() const { return m_flags; }
    bool isUserEditable() const { return m_userEditable; }
    void setUserEditable(bool editable) { m_userEditable = editable; }

    /// OGRE's value type for the property's value type. Only the types that OGRE animates have one; for the others
    /// the answer is `REAL` and means nothing, which is why only those types can be made animable.
    Ogre::AnimableValue::ValueType getOgreValueType() const;
    /// Whether OGRE can animate values of this type record.
    static bool hasOgreValueType(const std::type_info& type);

protected:
    void setTypeName(const ObjectName& typeName) { m_typeName = typeName; }

    std::vector<std::string> m_enumeratedNames;
    std::map<unsigned int, std::string> m_enumeratedNameMap;

private:
    ObjectName m_name;
    float m_minimum;
    float m_maximum;
    unsigned int m_flags;
    ObjectName m_editorType;
    ObjectName m_group;
    ObjectName m_typeName;
    bool m_userEditable = true;
};

/// The animable value that a property hands out; it remembers the property and owns nothing of it. The typed
/// values in KoroAnimableProperty.h bind it to one owner, whose property must outlive the value.
class AnimablePropertyValue : public Ogre::AnimableValue
{
public:
    AnimablePropertyValue(Property* property, ValueType type) : Ogre::AnimableValue(type), m_property(property) {}
    ~AnimablePropertyValue() override;

    Property* getProperty() const { return m_property; }

private:
    Property* m_property;
};

} // namespace Koro
