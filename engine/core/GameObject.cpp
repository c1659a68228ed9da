#include "engine/core/GameObject.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <string>

namespace Koro
{

const ObjectName GameObject::EventChildAdded("EventChildAdded");
const ObjectName GameObject::EventActivated("EventActivated");
const ObjectName GameObject::EventDeactivated("EventDeactivated");

GameObject::GameObject(const ObjectName& name) : Object(name)
{
    addEvent(EventChildAdded);
    addEvent(EventActivated);
    addEvent(EventDeactivated);
}

GameObject::~GameObject()
{
    if (m_parent)
        m_parent->removeChild(this);
    for (GameObject* child : m_children)
        child->m_parent = nullptr;
    m_children.clear();
    while (!m_components.empty())
        removeComponent(m_components.back()->getTypeID());
}

void* GameObject::operator new(std::size_t size)
{
    return ::operator new(size);
}

void GameObject::operator delete(void* memory) noexcept
{
    ::operator delete(memory);
}

GameObject::ComponentList::iterator GameObject::findComponent(unsigned int typeID)
{
    return std::find_if(m_components.begin(), m_components.end(),
                        [typeID](const refs::Ptr<Component>& component) { return component->getTypeID() == typeID; });
}

GameObject::ComponentList::const_iterator GameObject::findComponent(unsigned int typeID) const
{
    return std::find_if(m_components.begin(), m_components.end(),
                        [typeID](const refs::Ptr<Component>& component) { return component->getTypeID() == typeID; });
}

void GameObject::addComponent(refs::Ptr<Component> component)
{
    if (component.isNull())
    {
        KORO_LOG_ERROR("Cannot add a null component to '" + getName().toString() + "'.");
        return;
    }
    if (std::find(m_components.begin(), m_components.end(), component) != m_components.end())
        return;
    GameObject* former = component->getGameObject();
    if (former && former != this && former->getComponentByID(component->getTypeID(), false) == component)
        former->removeComponent(component->getTypeID());
    const unsigned int typeID = component->getTypeID();
    if (hasComponent(typeID))
    {
        KORO_LOG_WARNING("The component of type id " + std::to_string(typeID) + " of '" + getName().toString() +
                         "' is replaced.");
        removeComponent(typeID);
    }
    component->_setGameObject(this);
    m_components.push_back(component);
    component->initialize();
}

bool GameObject::removeComponent(unsigned int typeID)
{
    auto it = findComponent(typeID);
    if (it == m_components.end())
        return false;
    // The copy keeps the component alive through `deinitialize`, which may itself change the list.
    const refs::Ptr<Component> component = *it;
    component->deinitialize();
    auto still = std::find(m_components.begin(), m_components.end(), component);
    if (still != m_components.end())
        m_components.erase(still);
    if (component->getGameObject() == this)
        component->_setGameObject(nullptr);
    return true;
}

bool GameObject::hasComponent(unsigned int typeID) const
{
    return findComponent(typeID) != m_components.end();
}

refs::Ptr<Component> GameObject::getComponentByID(unsigned int typeID, bool searchChildren) const
{
    auto it = findComponent(typeID);
    if (it != m_components.end())
        return *it;
    if (searchChildren)
    {
        for (const GameObject* child : m_children)
        {
            refs::Ptr<Component> found = child->getComponentByID(typeID, true);
            if (found.isValid())
                return found;
        }
    }
    return refs::Ptr<Component>();
}

refs::Ptr<Component> GameObject::createComponent(const ComponentDesc& desc)
{
    ComponentProvider* provider = ComponentProvider::getInstancePtr();
    if (!provider)
    {
        KORO_LOG_ERROR("There is no component provider to build a component of '" + getName().toString() + "'.");
        return refs::Ptr<Component>();
    }
    refs::Ptr<Component> component = provider->createComponent(desc, this);
    if (component.isValid())
        addComponent(component);
    return component;
}

bool GameObject::addChild(GameObject* child)
{
    if (!child)
    {
        KORO_LOG_ERROR("Cannot add a null child to '" + getName().toString() + "'.");
        return false;
    }
    for (const GameObject* ancestor = this; ancestor; ancestor = ancestor->m_parent)
    {
        if (ancestor == child)
        {
            KORO_LOG_ERROR("'" + child->getName().toString() + "' cannot become a child of '" + getName().toString() +
                           "', which it contains.");
            return false;
        }
    }
    if (child->m_parent)
        child->m_parent->removeChild(child);
    m_children.push_back(child);
    child->m_parent = this;
    fire(EventChildAdded, GameObjectEventArgs(this, child));
    return true;
}

bool GameObject::removeChild(GameObject* child)
{
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end())
        return false;
    m_children.erase(it);
    child->m_parent = nullptr;
    return true;
}

void GameObject::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    fire(active ? EventActivated : EventDeactivated, GameObjectEventArgs(this, this));
}

GameObjectEventArgs::~GameObjectEventArgs() = default;

const GameObjectEventArgs& GameObjectEventArgs::toSelfType(const EventArgs& args)
{
    return dynamic_cast<const GameObjectEventArgs&>(args);
}

} // namespace Koro
