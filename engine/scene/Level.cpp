#include "engine/scene/Level.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/LevelManager.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace Koro
{

namespace
{

constexpr const char* XmlFileSuffix = ".level.xml";
constexpr const char* BinaryFileSuffix = ".level.bin";
constexpr unsigned int ReadWrite = Property::FlagReadable | Property::FlagWritable;

// What a process starts with.
constexpr int InitialWorldGeometryType = 0;
constexpr bool InitialCreateStaticActors = true;
constexpr bool InitialDisplayLoadingImage = true;

} // namespace

LevelEnvironment::~LevelEnvironment() = default;

int WorldGeometry::ms_WorldGeometryType = InitialWorldGeometryType;
bool WorldGeometry::ms_createStaticActors = InitialCreateStaticActors;

bool Level::ms_displayLoadingImage = InitialDisplayLoadingImage;

void Level::restoreDefaults()
{
    ms_displayLoadingImage = InitialDisplayLoadingImage;
    WorldGeometry::ms_WorldGeometryType = InitialWorldGeometryType;
    WorldGeometry::setCreateStaticActors(InitialCreateStaticActors);
}
// The reference area of the screen, one world unit per pixel.
const Ogre::Vector2 Level::PickedGroundSpan(1280.0f, 960.0f);

GenericBitMaskProperty<Level, unsigned int> Level::WorldGeometryVisibilityFlags("WorldGeometryVisibilityFlags",
                                                                                &Level::setWorldGeometryVisibilityFlags,
                                                                                &Level::getWorldGeometryVisibilityFlags,
                                                                                "Level", "Spinbox", 0.0f, 0.0f,
                                                                                ReadWrite);

Level::Level(const ObjectDesc& desc) : GameObjectManager(desc.getObjectName()) {}

Level::~Level()
{
    clearObjects();
}

const ObjectName& Level::getTypeName() const
{
    return LevelManager::LevelTypeName;
}

std::list<Property*> Level::getPropertyList() const
{
    std::list<Property*> list = GameObjectManager::getPropertyList();
    list.push_back(&WorldGeometryVisibilityFlags);
    return list;
}

void Level::onDestroy()
{
    if (LevelManager* manager = LevelManager::getInstancePtr())
        manager->_levelGoing(*this);
    GameObjectManager::onDestroy();
}

// --- Files and state ------------------------------------------------------------------------------------------------

std::string Level::getDescFileName(LevelEnvironment* environment) const
{
    std::string folder = environment ? environment->getLevelFolder(getName()) : std::string();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    const bool binary = environment && environment->getLoadFromBinaryFiles();
    return folder + getLevelName() + (binary ? BinaryFileSuffix : XmlFileSuffix);
}

refs::Ptr<LevelDesc> Level::readLevelDesc(LevelEnvironment* environment) const
{
    const std::string file = getDescFileName(environment);
    ResourceLoader* loader = environment ? environment->getResourceLoader() : nullptr;
    const bool binary = environment && environment->getLoadFromBinaryFiles();
    std::vector<unsigned char> bytes;
    refs::Ptr<LevelDesc> desc = refs::makePtr<LevelDesc>(getName());
    bool read = false;
    try
    {
        if (!ObjectDesc::loadFile(file, loader, bytes))
            return refs::Ptr<LevelDesc>();
        // A level entered again mostly finds its file as it was: the bytes are compared instead of parsed again.
        if (m_readDesc.isValid() && m_readBinary == binary && m_readFile == file && m_readBytes == bytes)
            return m_readDesc;
        read = binary ? desc->initFromBinData(file, bytes) : desc->initFromXmlData(file, bytes);
    }
    catch (const std::exception& e)
    {
        KORO_LOG_ERROR("Cannot read '" + file + "': " + e.what());
        read = false;
    }
    if (!read)
        return refs::Ptr<LevelDesc>();
    m_readDesc = desc;
    m_readFile = file;
    m_readBinary = binary;
    m_readBytes = std::move(bytes);
    return desc;
}

void Level::setSaveGameLevelDesc(refs::Ptr<LevelDesc> desc)
{
    m_keptState = desc;
    m_stateGiven = true;
}

refs::Ptr<LevelDesc> Level::createSaveGameLevelDesc() const
{
    refs::Ptr<LevelDesc> state = refs::makePtr<LevelDesc>(getName());
    for (const auto& [name, object] : getObjectMap())
    {
        if (!object->isOwnedByManager() || object->getSaveGameBehaviour() != SaveGameBehaviour::KeepState)
            continue;
        refs::Ptr<ObjectDesc> desc = object->createDesc();
        object->saveToObjectDesc(*desc);
        state->getGameObjectDescs().push_back(refs::staticPtrCast<GameObjectDesc>(desc));
    }
    return state;
}

void Level::_leave()
{
    if (!m_stateGiven)
        m_keptState = createSaveGameLevelDesc();
    m_stateGiven = false;
    destroyAll(false);
}

void Level::_build(const LevelDesc* fileDesc, LevelEnvironment* environment)
{
    if (environment && !m_resourcesSetUp)
    {
        m_resourcesSetUp = true;
        std::string folder = environment->getLevelFolder(getName());
        environment->setupLevelResources(getName(), folder);
    }
    if (fileDesc)
    {
        m_spawnPosition = fileDesc->getDefaultPlayerSpawnPosition();
        m_spawnRotation = fileDesc->getDefaultPlayerSpawnRotation();
        for (const refs::Ptr<GameObjectDesc>& desc : fileDesc->getGameObjectDescs())
            buildObject(*desc, nullptr);
    }
    // A copy: a component that hears of its level may change what the level keeps.
    if (const refs::Ptr<LevelDesc> state = m_keptState; state.isValid())
        applyKeptState(*state);
    m_stateGiven = false;

    std::vector<GameObject*> objects;
    for (const auto& [name, object] : getObjectMap())
        objects.push_back(object);
    Object::DestructionScope scope;
    for (GameObject* object : objects)
    {
        if (object->_getContainer() != this)
            continue;
        const GameObject::ComponentList components = object->getComponents();
        for (const refs::Ptr<Component>& component : components)
            component->onLevelLoadFinished(this);
    }
}

void Level::buildObject(const GameObjectDesc& desc, GameObject* parent)
{
    const ObjectName& name = desc.getObjectName();
    if (!name.isValid())
    {
        KORO_LOG_WARNING("Level '" + getLevelName() + "' skips a game object without a name.");
        return;
    }
    GameObject* object = getByName(name, false);
    if (object)
        // An object brought in before the level was built, such as the player, keeps its place.
        KORO_LOG_INFO("Level '" + getLevelName() + "' keeps the object '" + name.toString() +
                      "' it already holds instead of building it from the file.");
    else
    {
        try
        {
            GameObjectDesc typed = desc;
            if (!typed.getTypeName().isValid())
                typed.setTypeName(GameObjectTypeName);
            object = create(typed);
            object->load();
        }
        catch (const std::exception& e)
        {
            KORO_LOG_ERROR("Level '" + getLevelName() + "' cannot build the object '" + name.toString() +
                           "': " + e.what());
            return;
        }
    }
    if (parent && object->getParent() != parent)
        parent->addChild(object);
    for (const refs::Ptr<GameObjectDesc>& child : desc.getChildren())
        buildObject(*child, object);
}

void Level::applyKeptState(const LevelDesc& state)
{
    // Objects made anew join their parents afterwards, since a parent may be among them.
    std::vector<std::pair<GameObject*, ObjectName>> made;
    for (const refs::Ptr<GameObjectDesc>& desc : state.getGameObjectDescs())
    {
        const ObjectName& name = desc->getObjectName();
        try
        {
            if (GameObject* object = getByName(name, false))
            {
                object->initFromObjectDesc(*desc);
                continue;
            }
            GameObject* object = create(*desc);
            object->load();
            made.emplace_back(object, desc->getParentName());
        }
        catch (const std::exception& e)
        {
            KORO_LOG_ERROR("Level '" + getLevelName() + "' cannot restore the object '" + name.toString() +
                           "': " + e.what());
        }
    }
    for (const auto& [object, parentName] : made)
        if (GameObject* parent = getByName(parentName, false); parent && object->_getContainer() == this)
            parent->addChild(object);
}

// --- Objects coming and going ---------------------------------------------------------------------------------------

void Level::onObjectEntered(GameObject& object)
{
    ++m_membershipSerial;
    const GameObject::ComponentList components = object.getComponents();
    for (const refs::Ptr<Component>& component : components)
        component->onOwnerAddedToLevel(this);
    offerCamera(object);
}

void Level::onObjectLeaving(GameObject& object)
{
    ++m_membershipSerial;
    dropCamera(object);
    const GameObject::ComponentList components = object.getComponents();
    for (const refs::Ptr<Component>& component : components)
        component->onOwnerRemovedFromLevel(this);
}

void Level::onComponentEntered(GameObject& object, Component& component)
{
    component.onOwnerAddedToLevel(this);
    if (component.getTypeID() == ComponentTypeID::Camera)
        offerCamera(object);
}

void Level::onComponentLeaving(GameObject& object, Component& component)
{
    if (component.getTypeID() == ComponentTypeID::Camera)
        dropCamera(object);
    component.onOwnerRemovedFromLevel(this);
}

// --- Cameras --------------------------------------------------------------------------------------------------------

void Level::offerCamera(GameObject& object)
{
    if (m_cameras.empty() && object.hasComponent(ComponentTypeID::Camera))
        m_cameras.push_back(&object);
}

void Level::dropCamera(GameObject& object)
{
    GameObject* camera = &object;
    while (std::find(m_cameras.begin(), m_cameras.end(), camera) != m_cameras.end())
        m_cameras.erase(camera);
}

GameObject* Level::getActiveCamera() const
{
    return m_cameras.empty() ? nullptr : m_cameras[m_cameras.size() - 1];
}

void Level::setActiveCamera(GameObject* camera)
{
    if (!camera)
    {
        KORO_LOG_ERROR("Level '" + getLevelName() + "' cannot make a null camera active.");
        return;
    }
    // The stack forgets only the cameras that leave this level: another level's object could go unnoticed.
    if (camera->_getContainer() != this)
    {
        KORO_LOG_ERROR("Level '" + getLevelName() + "' cannot make '" + camera->getNameAsString() +
                       "', which it does not hold, its active camera.");
        return;
    }
    if (m_cameras.empty())
        m_cameras.push_back(camera);
    else
        m_cameras.back() = camera;
}

bool Level::pushCameraName(const ObjectName& name)
{
    GameObject* camera = getByName(name, false);
    if (!camera)
    {
        KORO_LOG_ERROR("Level '" + getLevelName() + "' has no camera named '" + name.toString() + "'.");
        return false;
    }
    if (m_cameras.size() == m_cameras.capacity())
    {
        KORO_LOG_ERROR("Level '" + getLevelName() + "' cannot push the camera '" + name.toString() +
                       "': the camera stack is full.");
        return false;
    }
    m_cameras.push_back(camera);
    return true;
}

GameObject* Level::popCamera(bool)
{
    // Nothing blends between cameras here, so the one below is active at once either way.
    if (m_cameras.empty())
        return nullptr;
    GameObject* camera = m_cameras.back();
    m_cameras.pop_back();
    return camera;
}

Ogre::Vector3 Level::pickWorldPosition(const Ogre::Vector2& relative) const
{
    const GameObject* camera = getActiveCamera();
    if (!camera || relative.x < 0.0f || relative.x > 1.0f || relative.y < 0.0f || relative.y > 1.0f)
        return Ogre::Vector3::ZERO;
    const Ogre::Vector3& centre = camera->getPosition();
    return Ogre::Vector3(centre.x + (relative.x - 0.5f) * PickedGroundSpan.x, 0.0f,
                         centre.z + (relative.y - 0.5f) * PickedGroundSpan.y);
}

float Level::getHeightAt(const Ogre::Vector3&) const
{
    return 0.0f;
}

// --- Updates --------------------------------------------------------------------------------------------------------

const Level::UpdateOrder& Level::updateOrderOf(const ObjectName& clock)
{
    auto it = std::find_if(m_updateOrders.begin(), m_updateOrders.end(),
                           [&](const UpdateOrder& order) { return order.clock == clock; });
    if (it == m_updateOrders.end())
    {
        m_updateOrders.push_back({clock, {}, 0, 0});
        it = std::prev(m_updateOrders.end());
    }
    UpdateOrder& order = *it;
    if (order.membershipSerial == m_membershipSerial && order.objectSerial == GameObject::getUpdateOrderSerial())
        return order;
    order.objects.clear();
    for (const auto& [name, object] : getObjectMap())
        if (object->getClockName() == clock && object->hasUpdatingComponents())
            order.objects.push_back(object);
    std::stable_sort(order.objects.begin(), order.objects.end(),
                     [](const GameObject* a, const GameObject* b) { return a->getPriority() < b->getPriority(); });
    order.membershipSerial = m_membershipSerial;
    order.objectSerial = GameObject::getUpdateOrderSerial();
    return order;
}

void Level::update(const ObjectName& clock, float seconds)
{
    // The order is copied out of the member while it runs, since an update may run a frame of its own and objects
    // may come and go meanwhile.
    std::vector<GameObject*> order;
    order.swap(m_updateOrder);
    const std::vector<GameObject*>& sorted = updateOrderOf(clock).objects;
    order.assign(sorted.begin(), sorted.end());
    // The scope keeps an object destroyed by another's update in memory; a destroyed object no longer updates.
    {
        Object::DestructionScope scope;
        for (GameObject* object : order)
            if (object->_getContainer() == this)
                object->update(seconds);
    }
    order.clear();
    m_updateOrder.swap(order);
}

} // namespace Koro
