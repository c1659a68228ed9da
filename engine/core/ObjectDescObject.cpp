#include "engine/core/Object.h"
#include "engine/core/ObjectDesc.h"
#include "engine/core/Property.h"

#include <algorithm>
#include <list>

namespace Koro
{

namespace
{

/// Descriptions key a property by its name behind this prefix; the bare name is accepted too.
const std::string PropertyKeyPrefix = "m_";

ObjectName keyOf(const Property& property)
{
    return ObjectName(PropertyKeyPrefix + property.getName().toString());
}

/// The first property of that name in the list, which holds one.
Property* firstNamed(const std::list<Property*>& properties, const ObjectName& name)
{
    return *std::find_if(properties.begin(), properties.end(),
                         [&](const Property* property) { return property->getName() == name; });
}

} // namespace

// Both walks read the property list once. Setting or getting by name would build it twice more for every property
// (the game object's look-up of the holder, then the object's own), and would reach the first property of that name
// in the list, so that one is used here too; no class overrides the by-name access with anything else.
void Object::initFromObjectDesc(const ObjectDesc& desc)
{
    const std::list<Property*> properties = getPropertyList();
    for (const Property* property : properties)
    {
        const ObjectName& name = property->getName();
        const ObjectName key = keyOf(*property);
        const bool keyed = desc.isPropertyPresent(key);
        if (keyed || desc.isPropertyPresent(name))
            firstNamed(properties, name)->set(this, desc.get(keyed ? key : name));
    }
}

void Object::saveToObjectDesc(ObjectDesc& desc) const
{
    const std::list<Property*> properties = getPropertyList();
    for (const Property* property : properties)
        desc.set(keyOf(*property), firstNamed(properties, property->getName())->get(const_cast<Object*>(this)));
}

refs::Ptr<ObjectDesc> Object::createDesc() const
{
    refs::Ptr<ObjectDesc> desc = refs::makePtr<ObjectDesc>();
    desc->setObjectName(getName());
    desc->setTypeName(getTypeName());
    return desc;
}

} // namespace Koro
