#include "engine/core/Property.h"

#include "engine/core/StringUtil.h"

#include <OgreColourValue.h>
#include <OgreMath.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

namespace Koro
{

namespace
{

struct OgreValueTypeEntry
{
    const std::type_info& type;
    Ogre::AnimableValue::ValueType ogreType;
};

const OgreValueTypeEntry OgreValueTypes[] = {
    {typeid(int), Ogre::AnimableValue::INT},
    {typeid(float), Ogre::AnimableValue::REAL},
    {typeid(Ogre::Vector2), Ogre::AnimableValue::VECTOR2},
    {typeid(Ogre::Vector3), Ogre::AnimableValue::VECTOR3},
    {typeid(Ogre::Vector4), Ogre::AnimableValue::VECTOR4},
    {typeid(Ogre::ColourValue), Ogre::AnimableValue::COLOUR},
    {typeid(Ogre::Quaternion), Ogre::AnimableValue::QUATERNION},
    {typeid(Ogre::Radian), Ogre::AnimableValue::RADIAN},
    {typeid(Ogre::Degree), Ogre::AnimableValue::DEGREE},
};

const OgreValueTypeEntry* findOgreValueType(const std::type_info& type)
{
    for (const OgreValueTypeEntry& entry : OgreValueTypes)
        if (entry.type == type)
            return &entry;
    return nullptr;
}

} // namespace

Property::Property(const ObjectName& name, float minimum, float maximum, unsigned int flags,
                   const ObjectName& editorType, const ObjectName& group)
    : m_name(name), m_minimum(minimum), m_maximum(maximum), m_flags(flags), m_editorType(editorType), m_group(group)
{
}

Property::~Property() = default;

const std::vector<std::string>& Property::getEnumeratedNames() const
{
    return m_enumeratedNames;
}

void Property::setEnumString(const std::string& names)
{
    m_enumeratedNames = StringUtil::split(names, ":");
    m_enumeratedNameMap.clear();
    unsigned int value = 0;
    for (const std::string& name : m_enumeratedNames)
        m_enumeratedNameMap[value++] = name;
}

const std::map<unsigned int, std::string>& Property::getEnumeratedNameMap() const
{
    return m_enumeratedNameMap;
}

bool Property::isWritable() const
{
    return (m_flags & FlagWritable) != 0;
}

bool Property::isReadOnly() const
{
    return !isWritable();
}

Ogre::SharedPtr<Ogre::AnimableValue> Property::createAnimableValue(ObjectBase*)
{
    return {};
}

bool Property::isAnimable() const
{
    return false;
}

Ogre::AnimableValue::ValueType Property::getOgreValueType() const
{
    const OgreValueTypeEntry* entry = findOgreValueType(getType());
    return entry ? entry->ogreType : Ogre::AnimableValue::REAL;
}

bool Property::hasOgreValueType(const std::type_info& type)
{
    return findOgreValueType(type) != nullptr;
}

AnimablePropertyValue::~AnimablePropertyValue() = default;

} // namespace Koro
