#include "engine/core/Object.h"
#include "engine/core/ObjectDesc.h"
#include "engine/core/Property.h"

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

} // namespace

void Object::initFromObjectDesc(const ObjectDesc& desc)
{
    for (const Property* property : getPropertyList())
    {
        const ObjectName& name = property->getName();
        ObjectName key = keyOf(*property);
        if (desc.isPropertyPresent(key))
            set(name, desc.get(key));
        else if (desc.isPropertyPresent(name))
            set(name, desc.get(name));
    }
}

void Object::saveToObjectDesc(ObjectDesc& desc) const
{
    for (const Property* property : getPropertyList())
        desc.set(keyOf(*property), get(property->getName()));
}

refs::Ptr<ObjectDesc> Object::createDesc() const
{
    refs::Ptr<ObjectDesc> desc = refs::makePtr<ObjectDesc>();
    desc->setObjectName(getName());
    desc->setTypeName(getTypeName());
    return desc;
}

} // namespace Koro
