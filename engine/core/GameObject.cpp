#include "engine/core/GameObject.h"

#include "KoroComponentFactory.h"
#include "KoroSerializerOperators.h"
#include "engine/core/ComponentDesc.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/Serializer.h"
#include "engine/core/XmlHelper.h"

#include <tinyxml.h>

#include <algorithm>
#include <string>

namespace Koro
{

namespace
{

constexpr const char* GameObjectElement = "GameObject";
constexpr const char* ComponentElement = "Component";
constexpr const char* BehaviourAttribute = "saveGameBehaviour";
constexpr const char* ParentAttribute = "parent";
constexpr unsigned int ReadWrite = Property::FlagReadable | Property::FlagWritable;

const ObjectName& gameObjectTypeName()
{
    static const ObjectName name(GameObjectElement);
    return name;
}

const unsigned int GameObjectDescFileID = ObjectName::hashOf("GameObjectDesc");

void throwTooDeep(const char* operation)
{
    KORO_THROW(Exception,
               "A game object description nests more than " + std::to_string(GameObjectDesc::MaxTreeDepth) +
                   " levels of children",
               __LINE__, std::string("Koro::GameObjectDesc::") + operation, "engine\\core\\GameObject", 0);
}

} // namespace

// --- GameObjectDesc -------------------------------------------------------------------------------------------------

GameObjectDesc::GameObjectDesc(const ObjectName& name)
{
    setObjectName(name);
    setTypeName(gameObjectTypeName());
}

GameObjectDesc::~GameObjectDesc() = default;

void GameObjectDesc::setToDefault()
{
    ObjectDesc::setToDefault();
    m_saveGameBehaviour = SaveGameBehaviour::None;
    m_parentName.clear();
    m_components.clear();
    m_children.clear();
}

void GameObjectDesc::serialize(Serializer& serializer, unsigned int version)
{
    serializeTree(serializer, version, 0);
}

void GameObjectDesc::serializeTree(Serializer& s, unsigned int version, unsigned int depth)
{
    if (depth > MaxTreeDepth)
        throwTooDeep("serialize");
    const bool loading = s.getMode() == Serializer::Load;
    ObjectDesc::serialize(s, version);
    transferAll(s, m_saveGameBehaviour, m_parentName);

    unsigned int count = Serializer::countOf(m_components.size());
    s.transfer(count);
    if (loading)
    {
        s.expectItems(count, "component descriptions");
        m_components.clear();
        for (unsigned int i = 0; i < count; ++i)
        {
            ObjectName typeName;
            ObjectName objectName;
            transferAll(s, typeName, objectName);
            refs::Ptr<ComponentDesc> desc = makeComponentDesc(typeName);
            desc->setObjectName(objectName);
            desc->serialize(s, version);
            // A type's own body need not carry the identity, which the frame above already gave.
            desc->setObjectName(objectName);
            desc->setTypeName(typeName);
            m_components.push_back(desc);
        }
    }
    else
    {
        for (const refs::Ptr<ComponentDesc>& desc : m_components)
        {
            ObjectName typeName = desc->getTypeName();
            ObjectName objectName = desc->getObjectName();
            transferAll(s, typeName, objectName);
            desc->serialize(s, version);
        }
    }

    count = Serializer::countOf(m_children.size());
    s.transfer(count);
    if (loading)
    {
        s.expectItems(count, "child descriptions");
        m_children.clear();
        for (unsigned int i = 0; i < count; ++i)
        {
            refs::Ptr<GameObjectDesc> child = refs::makePtr<GameObjectDesc>();
            child->serializeTree(s, version, depth + 1);
            m_children.push_back(child);
        }
    }
    else
    {
        for (const refs::Ptr<GameObjectDesc>& child : m_children)
            child->serializeTree(s, version, depth + 1);
    }
}

unsigned int GameObjectDesc::getFileHeaderID() const
{
    return GameObjectDescFileID;
}

void GameObjectDesc::initFromXml(TiXmlNode* root)
{
    readXmlTree(root, 0);
}

void GameObjectDesc::readXmlTree(TiXmlNode* root, unsigned int depth)
{
    if (depth > MaxTreeDepth)
        throwTooDeep("initFromXml");
    setToDefault();
    setObjectName(ObjectName());
    setTypeName(gameObjectTypeName());
    TiXmlElement* element = root ? root->ToElement() : nullptr;
    if (!element)
        return;
    ObjectDesc::initFromXml(element);
    if (!getTypeName().isValid())
        setTypeName(gameObjectTypeName());
    int behaviour = 0;
    if (XmlHelper::getAttributeInt(element, BehaviourAttribute, behaviour))
    {
        if (behaviour >= 0)
            m_saveGameBehaviour = static_cast<unsigned int>(behaviour);
        else
            KORO_LOG_WARNING("Ignoring the negative save-game behaviour of '" + getObjectName().toString() + "' in " +
                             XmlHelper::placeOf(element));
    }
    XmlHelper::getAttributeObjectName(element, ParentAttribute, m_parentName);
    for (TiXmlElement* component = element->FirstChildElement(ComponentElement); component;
         component = component->NextSiblingElement(ComponentElement))
        m_components.push_back(readComponentDesc(component));
    for (TiXmlElement* childElement = element->FirstChildElement(GameObjectElement); childElement;
         childElement = childElement->NextSiblingElement(GameObjectElement))
    {
        refs::Ptr<GameObjectDesc> child = refs::makePtr<GameObjectDesc>();
        child->readXmlTree(childElement, depth + 1);
        m_children.push_back(child);
    }
}

void GameObjectDesc::storeAsXml(std::ostream& out, unsigned int indent)
{
    const std::string pad = indentation(indent);
    out << pad << '<' << GameObjectElement << " name=\"" << XmlHelper::escape(getObjectName().toString())
        << "\" type=\"" << XmlHelper::escape(getTypeName().toString()) << '"';
    if (m_saveGameBehaviour != SaveGameBehaviour::None)
        out << ' ' << BehaviourAttribute << "=\"" << m_saveGameBehaviour << '"';
    if (m_parentName.isValid())
        out << ' ' << ParentAttribute << "=\"" << XmlHelper::escape(m_parentName.toString()) << '"';
    out << ">\n";
    storePropertiesAsXml(out, indent + 1);
    for (const refs::Ptr<ComponentDesc>& component : m_components)
        component->storeAsXml(out, indent + 1);
    for (const refs::Ptr<GameObjectDesc>& child : m_children)
        child->storeAsXml(out, indent + 1);
    out << pad << "</" << GameObjectElement << ">\n";
}

refs::Ptr<ComponentDesc> GameObjectDesc::findComponentDesc(const ObjectName& typeName) const
{
    for (const refs::Ptr<ComponentDesc>& desc : m_components)
        if (desc->getTypeName() == typeName)
            return desc;
    return refs::Ptr<ComponentDesc>();
}

refs::Ptr<ComponentDesc> GameObjectDesc::readComponentDesc(TiXmlElement* element)
{
    ObjectName typeName;
    XmlHelper::getAttributeObjectName(element, "type", typeName);
    refs::Ptr<ComponentDesc> desc = makeComponentDesc(typeName);
    desc->setToDefault();
    desc->initFromXml(element);
    desc->setTypeName(typeName);
    return desc;
}

refs::Ptr<ComponentDesc> GameObjectDesc::makeComponentDesc(const ObjectName& typeName)
{
    ComponentProvider* provider = ComponentProvider::getInstancePtr();
    refs::Ptr<ComponentDesc> desc;
    if (provider && provider->getFactory(typeName))
        desc = provider->createDesc(typeName);
    // Descriptions are also read where no factory is registered, by tools that only look at them.
    if (desc.isNull())
        desc = refs::makePtr<ComponentDesc>();
    desc->setTypeName(typeName);
    return desc;
}

// --- GameObject -----------------------------------------------------------------------------------------------------

const ObjectName GameObject::EventChildAdded("EventChildAdded");
const ObjectName GameObject::EventActivated("EventActivated");
const ObjectName GameObject::EventDeactivated("EventDeactivated");
const ObjectName GameObject::DefaultClock("DefaultGameObjectClock");

GenericPropertyConstRef<GameObject, Ogre::Vector3> GameObject::PositionProperty("Position", &GameObject::setPosition,
                                                                                &GameObject::getPosition, "GameObject",
                                                                                "Vector3Editor", 0.0f, 0.0f, ReadWrite);
GenericPropertyConstRef<GameObject, Rotate> GameObject::RotationProperty("Rotation", &GameObject::setRotation,
                                                                         &GameObject::getRotation, "GameObject",
                                                                         "RotateEditor", 0.0f, 0.0f, ReadWrite);
GenericProperty<GameObject, bool> GameObject::ActiveProperty("Active", &GameObject::setActive, &GameObject::isActive,
                                                             "GameObject", "Checkbox", 0.0f, 0.0f, ReadWrite);

GameObject::GameObject(const ObjectName& name) : Object(name), m_clockName(DefaultClock)
{
    addEvent(EventChildAdded);
    addEvent(EventActivated);
    addEvent(EventDeactivated);
}

GameObject::GameObject(const GameObjectDesc& desc) : GameObject(desc.getObjectName())
{
    m_saveGameBehaviour = desc.getSaveGameBehaviour();
    Object::initFromObjectDesc(desc);
    m_describedComponents = desc.getComponentDescs();
}

GameObject::~GameObject()
{
    tearDown();
    for (refs::Ptr<Component>& component : m_retired)
        releaseComponent(component);
    m_retired.clear();
}

void* GameObject::operator new(std::size_t size)
{
    return ::operator new(size);
}

void GameObject::operator delete(void* memory) noexcept
{
    ::operator delete(memory);
}

const ObjectName& GameObject::getTypeName() const
{
    return gameObjectTypeName();
}

void GameObject::onDestroy()
{
    tearDown();
}

void GameObject::tearDown()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
    if (GameObjectContainer* container = m_container)
    {
        container->_gameObjectGoing(*this);
        m_container = nullptr;
    }
    if (m_parent)
        m_parent->removeChild(this);
    for (GameObject* child : m_children)
        child->m_parent = nullptr;
    m_children.clear();
    while (!m_components.empty())
        m_retired.push_back(takeComponent(std::prev(m_components.end())));
}

GameObject::ComponentList::iterator GameObject::findComponent(unsigned int typeID)
{
    const auto found = static_cast<const GameObject*>(this)->findComponent(typeID);
    return m_components.begin() + (found - m_components.cbegin());
}

GameObject::ComponentList::const_iterator GameObject::findComponent(unsigned int typeID) const
{
    const std::size_t count = m_components.size();
    const std::size_t inlineCount = std::min(count, InlineTypeCount);
    for (std::size_t i = 0; i < inlineCount; ++i)
        if (m_componentTypes[i] == typeID)
            return m_components.begin() + static_cast<std::ptrdiff_t>(i);
    for (std::size_t i = inlineCount; i < count; ++i)
        if (m_components[i]->getTypeID() == typeID)
            return m_components.begin() + static_cast<std::ptrdiff_t>(i);
    return m_components.end();
}

void GameObject::addComponent(refs::Ptr<Component> component)
{
    if (component.isNull())
    {
        KORO_LOG_ERROR("Cannot add a null component to '" + getName().toString() + "'.");
        return;
    }
    if (m_tornDown)
    {
        KORO_LOG_ERROR("Cannot add a component to '" + getName().toString() + "', which is being destroyed.");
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
    if (m_components.size() < InlineTypeCount)
        m_componentTypes[m_components.size()] = typeID;
    m_components.push_back(component);
    if (component->hasUpdates() && m_updatingComponents++ == 0)
        ++s_updateOrderSerial;
    component->initialize();
    component->_setInitialized(true);
    // A copy: a component may add or remove others when it hears of this one.
    const ComponentList components = m_components;
    for (const refs::Ptr<Component>& other : components)
        other->onComponentAddedToOwner(component.get());
    if (m_container && component->getGameObject() == this)
        m_container->_componentAdded(*this, component);
}

refs::Ptr<Component> GameObject::addComponent(unsigned int typeID)
{
    ComponentProvider* provider = ComponentProvider::getInstancePtr();
    ComponentFactoryBase* factory = provider ? provider->getFactoryByID(typeID) : nullptr;
    if (!factory)
    {
        KORO_LOG_ERROR("There is no component factory for the type id " + std::to_string(typeID) + " to add to '" +
                       getName().toString() + "'.");
        return refs::Ptr<Component>();
    }
    refs::Ptr<ComponentDesc> desc = provider->createDesc(factory->getTypeName());
    if (desc.isNull())
        return refs::Ptr<Component>();
    desc->setObjectName(getName());
    return createComponent(*desc);
}

refs::Ptr<Component> GameObject::takeComponent(ComponentList::iterator it)
{
    // The copies keep the component alive, and the walk valid, while the handlers change the list.
    const refs::Ptr<Component> component = *it;
    const ComponentList components = m_components;
    for (const refs::Ptr<Component>& other : components)
        other->onComponentRemovedFromOwner(component.get());
    if (m_container)
        m_container->_componentRemoved(*this, *component);
    component->deinitialize();
    component->_setInitialized(false);
    auto still = std::find(m_components.begin(), m_components.end(), component);
    if (still != m_components.end())
    {
        const auto at = static_cast<std::size_t>(still - m_components.begin());
        m_components.erase(still);
        for (std::size_t i = at; i < InlineTypeCount && i < m_components.size(); ++i)
            m_componentTypes[i] = m_components[i]->getTypeID();
        if (component->hasUpdates() && --m_updatingComponents == 0)
            ++s_updateOrderSerial;
    }
    return component;
}

void GameObject::releaseComponent(refs::Ptr<Component>& component)
{
    // Another holder keeps the component beyond its owner, so it must not point at it any more; the sole holder
    // lets it die still knowing its owner.
    if (component.getCounter()->strong.load() > 1)
        component->_setGameObject(nullptr);
    component.release();
}

bool GameObject::removeComponent(unsigned int typeID)
{
    auto it = findComponent(typeID);
    if (it == m_components.end())
        return false;
    refs::Ptr<Component> component = takeComponent(it);
    if (component->getGameObject() == this)
        releaseComponent(component);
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

refs::Ptr<Component> GameObject::getComponentByTypeName(const ObjectName& typeName) const
{
    for (const refs::Ptr<Component>& component : m_components)
        if (component->getTypeName() == typeName)
            return component;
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
    if (m_tornDown)
    {
        KORO_LOG_ERROR("Cannot build a component of '" + getName().toString() + "', which is being destroyed.");
        return refs::Ptr<Component>();
    }
    refs::Ptr<Component> component = provider->createComponent(desc, this);
    if (component.isValid())
        addComponent(component);
    return component;
}

void GameObject::load()
{
    GameObjectDesc::ComponentDescList described;
    described.swap(m_describedComponents);
    for (const refs::Ptr<ComponentDesc>& desc : described)
    {
        if (desc.isNull() || getComponentByTypeName(desc->getTypeName()).isValid())
            continue;
        createComponent(*desc);
    }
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

std::uint64_t GameObject::s_updateOrderSerial = 0;

void GameObject::setPriority(int priority)
{
    if (priority != m_priority)
        ++s_updateOrderSerial;
    m_priority = priority;
}

void GameObject::setClockName(const ObjectName& clock)
{
    const ObjectName& name = clock.isValid() ? clock : DefaultClock;
    if (name != m_clockName)
        ++s_updateOrderSerial;
    m_clockName = name;
}

void GameObject::update(float seconds)
{
    if (!m_active || m_tornDown || m_updatingComponents == 0)
        return;
    // By index, holding the current one: a component may remove itself or another while it updates.
    for (std::size_t i = 0; i < m_components.size(); ++i)
    {
        if (!m_components[i]->hasUpdates())
            continue;
        const refs::Ptr<Component> component = m_components[i];
        component->onUpdate(seconds);
    }
}

// --- Properties -----------------------------------------------------------------------------------------------------

std::list<Property*> GameObject::getPropertyList() const
{
    std::list<Property*> list = Object::getPropertyList();
    list.push_back(&PositionProperty);
    list.push_back(&RotationProperty);
    list.push_back(&ActiveProperty);
    return list;
}

Object* GameObject::findPropertyHolder(const ObjectName& name) const
{
    if (Object::findProperty(name))
        return const_cast<GameObject*>(this);
    for (const refs::Ptr<Component>& component : m_components)
        if (component->hasObjectProperty(name))
            return component.get();
    return nullptr;
}

bool GameObject::hasObjectProperty(const ObjectName& name) const
{
    return findPropertyHolder(name) != nullptr;
}

// Each accessor serves the object's own properties, and unknown names with the base's warning, itself; a
// component's property goes to that component, which is what its property functions expect to be given.
void GameObject::set(const ObjectName& name, const std::string& text)
{
    Object* holder = findPropertyHolder(name);
    if (holder && holder != this)
        holder->set(name, text);
    else
        Object::set(name, text);
}

std::string GameObject::get(const ObjectName& name) const
{
    const Object* holder = findPropertyHolder(name);
    return holder && holder != this ? holder->get(name) : Object::get(name);
}

void GameObject::setAny(const ObjectName& name, const Ogre::Any& value)
{
    Object* holder = findPropertyHolder(name);
    if (holder && holder != this)
        holder->setAny(name, value);
    else
        Object::setAny(name, value);
}

Ogre::Any GameObject::getAny(const ObjectName& name) const
{
    const Object* holder = findPropertyHolder(name);
    return holder && holder != this ? holder->getAny(name) : Object::getAny(name);
}

Ogre::SharedPtr<Ogre::AnimableValue> GameObject::createAnimableValue(const ObjectName& name)
{
    Object* holder = findPropertyHolder(name);
    return holder && holder != this ? holder->createAnimableValue(name) : Object::createAnimableValue(name);
}

Interpolator* GameObject::animate(const ObjectName& name, const Ogre::Any& target, float seconds, unsigned int mode)
{
    Object* holder = findPropertyHolder(name);
    return holder && holder != this ? holder->animate(name, target, seconds, mode)
                                    : Object::animate(name, target, seconds, mode);
}

Interpolator* GameObject::animate(const ObjectName& name, const std::string& target, float seconds, unsigned int mode)
{
    Object* holder = findPropertyHolder(name);
    return holder && holder != this ? holder->animate(name, target, seconds, mode)
                                    : Object::animate(name, target, seconds, mode);
}

bool GameObject::stopAnimatingProperty(const ObjectName& name)
{
    Object* holder = findPropertyHolder(name);
    return holder && holder != this ? holder->stopAnimatingProperty(name) : Object::stopAnimatingProperty(name);
}

// --- Descriptions ---------------------------------------------------------------------------------------------------

void GameObject::initFromObjectDesc(const ObjectDesc& desc)
{
    Object::initFromObjectDesc(desc);
    const auto* objectDesc = dynamic_cast<const GameObjectDesc*>(&desc);
    if (!objectDesc)
        return;
    m_saveGameBehaviour = objectDesc->getSaveGameBehaviour();
    for (const refs::Ptr<ComponentDesc>& componentDesc : objectDesc->getComponentDescs())
    {
        if (componentDesc.isNull())
            continue;
        refs::Ptr<Component> existing = getComponentByTypeName(componentDesc->getTypeName());
        if (existing.isValid())
            existing->initFromObjectDesc(*componentDesc);
        else
            createComponent(*componentDesc);
    }
}

void GameObject::saveToObjectDesc(ObjectDesc& desc) const
{
    Object::saveToObjectDesc(desc);
    auto* objectDesc = dynamic_cast<GameObjectDesc*>(&desc);
    if (!objectDesc)
        return;
    objectDesc->setSaveGameBehaviour(m_saveGameBehaviour);
    objectDesc->setParentName(m_parent ? m_parent->getName() : ObjectName());
    GameObjectDesc::ComponentDescList& descs = objectDesc->getComponentDescs();
    descs.clear();
    for (const refs::Ptr<Component>& component : m_components)
    {
        refs::Ptr<ComponentDesc> componentDesc = GameObjectDesc::makeComponentDesc(component->getTypeName());
        componentDesc->setObjectName(component->getName());
        component->saveToObjectDesc(*componentDesc);
        descs.push_back(componentDesc);
    }
}

refs::Ptr<ObjectDesc> GameObject::createDesc() const
{
    refs::Ptr<GameObjectDesc> desc = refs::makePtr<GameObjectDesc>(getName());
    desc->setTypeName(getTypeName());
    return desc;
}

// --- Event arguments ------------------------------------------------------------------------------------------------

GameObjectEventArgs::~GameObjectEventArgs() = default;

const GameObjectEventArgs& GameObjectEventArgs::toSelfType(const EventArgs& args)
{
    return dynamic_cast<const GameObjectEventArgs&>(args);
}

ObjectEventArgs::~ObjectEventArgs() = default;

const ObjectEventArgs& ObjectEventArgs::toSelfType(const EventArgs& args)
{
    return dynamic_cast<const ObjectEventArgs&>(args);
}

ObjectsCombinedEventArgs::~ObjectsCombinedEventArgs() = default;

const ObjectsCombinedEventArgs& ObjectsCombinedEventArgs::toSelfType(const EventArgs& args)
{
    return dynamic_cast<const ObjectsCombinedEventArgs&>(args);
}

} // namespace Koro
