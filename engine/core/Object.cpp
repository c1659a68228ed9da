#include "engine/core/Object.h"

namespace Koro
{

const ObjectName Object::EventAnimationFinished("EventAnimationFinished");

ObjectBase::~ObjectBase() = default;

EventArgs::~EventArgs() = default;

AnimationEventArgs::~AnimationEventArgs() = default;

void Object::setName(const ObjectName& name)
{
    m_name = name;
}

std::string Object::getNameAsString() const
{
    return m_name.toString();
}

void Object::setOwnedByManager(bool owned)
{
    m_ownedByManager = owned;
}

bool Object::isOwnedByManager() const
{
    return m_ownedByManager;
}

const ObjectName& Object::getTypeName() const
{
    // Local, so that objects built during static initialisation already find it.
    static const ObjectName typeName("Object");
    return typeName;
}

} // namespace Koro
