#include "engine/scene/LevelManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace Koro
{

namespace
{

using LevelFactoryBase = ObjectFactory<ObjectName, Level, ObjectDesc>;

/// Makes levels; frees them with `Object::destroy`, so that a handler of the level may be running.
class LevelFactory : public LevelFactoryBase
{
public:
    LevelFactory() : LevelFactoryBase(LevelManager::LevelTypeName) {}

    void create(const ObjectDesc& desc, Level*& level) override { level = new Level(desc); }
    void destroy(Level* level) override { Object::destroy(level); }
};

std::string describe(const Level* level)
{
    return level ? "'" + level->getLevelName() + "'" : std::string("none");
}

} // namespace

const ObjectName LevelManager::EventMainLevelAboutToChange("EventMainLevelAboutToChange");
const ObjectName LevelManager::EventMainLevelChanged("EventMainLevelChanged");
const ObjectName LevelManager::LevelTypeName("Level");

LevelManager::LevelLoadingProgressPresenter::~LevelLoadingProgressPresenter() = default;

LevelChangedEventArgs::~LevelChangedEventArgs() = default;

const LevelChangedEventArgs& LevelChangedEventArgs::toSelfType(const EventArgs& args)
{
    return dynamic_cast<const LevelChangedEventArgs&>(args);
}

LevelManager::LevelManager() : Object("LevelManager")
{
    addEvent(EventMainLevelAboutToChange);
    addEvent(EventMainLevelChanged);
    if (!Manager::getFactory(LevelTypeName, false))
        Manager::registerObjectFactory(new LevelFactory);
}

LevelManager::~LevelManager()
{
    m_mainLevel = nullptr;
    destroyAll(true);
}

void LevelManager::onCreated(Level* level)
{
    level->setOwnedByManager(true);
}

void LevelManager::onRemoved(Level* level)
{
    if (level == m_mainLevel)
        m_mainLevel = nullptr;
}

void LevelManager::_levelGoing(Level& level)
{
    auto& levels = getObjectMap();
    auto it = std::find_if(levels.begin(), levels.end(), [&](const auto& entry) { return entry.second == &level; });
    if (it != levels.end())
        levels.erase(it);
    if (&level == m_mainLevel)
        m_mainLevel = nullptr;
}

bool LevelManager::isManaged(const Level* level) const
{
    // By address only: the level may have been destroyed by a handler, its memory held until the change ends.
    const auto& levels = getObjectMap();
    return level && std::any_of(levels.begin(), levels.end(), [&](const auto& entry) { return entry.second == level; });
}

ObjectName LevelManager::getMainLevelName() const
{
    return m_mainLevel ? m_mainLevel->getName() : ObjectName();
}

bool LevelManager::setMainLevelName(const ObjectName& levelName)
{
    Level* level = getByName(levelName, false);
    if (!level)
    {
        KORO_LOG_ERROR("There is no level named '" + levelName.toString() + "' to make the main level.");
        return false;
    }
    return setMainLevel(level);
}

bool LevelManager::setMainLevel(Level* level)
{
    if (!isManaged(level))
    {
        KORO_LOG_ERROR("Only a level of the level manager can become the main level.");
        return false;
    }
    if (m_changing)
    {
        // A change inside a change would tear down the level the outer one is building.
        KORO_LOG_INFO("The change to level " + describe(level) + " follows the one that is running.");
        m_queuedLevel = level->getName();
        return true;
    }
    // A handler that throws must not leave the manager changing for ever: every later change would only be queued,
    // and the frames would go on dropping keys and buttons.
    struct ChangeScope
    {
        explicit ChangeScope(LevelManager& manager) : m_manager(manager) { m_manager.m_changing = true; }
        ~ChangeScope()
        {
            m_manager.m_changing = false;
            m_manager.m_queuedLevel.clear();
        }
        LevelManager& m_manager;
    } scope(*this);
    bool changed = changeMainLevel(level);
    while (m_queuedLevel.isValid())
    {
        const ObjectName next = m_queuedLevel;
        m_queuedLevel.clear();
        Level* queued = getByName(next, false);
        if (queued)
            changed = changeMainLevel(queued);
        else
            KORO_LOG_ERROR("The level '" + next.toString() + "' went before it could become the main level.");
    }
    return changed;
}

bool LevelManager::changeMainLevel(Level* level)
{
    // Objects and levels freed during the change keep their memory until it is over, so that the pointers below
    // stay comparable and a handler that started the change returns into live memory.
    Object::DestructionScope scope;
    refs::Ptr<LevelDesc> fileDesc;
    if (level->isLoadingFromFile())
    {
        fileDesc = level->readLevelDesc(m_environment);
        if (fileDesc.isNull())
        {
            KORO_LOG_ERROR("The level '" + level->getLevelName() + "' cannot be read; the main level stays " +
                           describe(m_mainLevel) + ".");
            return false;
        }
    }
    const ObjectName levelName = level->getName();

    // 1. Announce.
    if (m_presenter)
    {
        m_presenter->setLevel(levelName);
        m_presenter->onLoadingStarted();
    }
    fire(EventMainLevelAboutToChange, LevelChangedEventArgs(this, m_mainLevel, level));

    // 2. Leave the old level; a handler may have destroyed it already.
    Level* oldLevel = m_mainLevel;
    m_mainLevel = nullptr;
    if (oldLevel && isManaged(oldLevel))
        oldLevel->_leave();

    // 3. Build the new one while there is no main level.
    if (isManaged(level))
        level->_build(fileDesc.get(), m_environment);
    if (!isManaged(level))
    {
        KORO_LOG_ERROR("The level '" + levelName.toString() + "' was destroyed while it was being entered.");
        if (m_presenter)
            m_presenter->onLoadingFinished();
        return false;
    }

    // 4. Enter it.
    m_mainLevel = level;
    KORO_LOG_INFO("The main level is now " + describe(level) + ".");
    fire(EventMainLevelChanged, LevelChangedEventArgs(this, isManaged(oldLevel) ? oldLevel : nullptr, level));
    if (m_presenter)
        m_presenter->onLoadingFinished();
    return true;
}

GameObject* LevelManager::getGameObjectByName(const ObjectName& name, Level* level) const
{
    if (level)
        return level->getByName(name, false);
    if (m_mainLevel)
        if (GameObject* object = m_mainLevel->getByName(name, false))
            return object;
    for (const auto& [levelName, other] : getObjectMap())
        if (other != m_mainLevel)
            if (GameObject* object = other->getByName(name, false))
                return object;
    return nullptr;
}

GameObject* LevelManager::getActiveCamera() const
{
    return m_mainLevel ? m_mainLevel->getActiveCamera() : nullptr;
}

void LevelManager::update(const ObjectName& clock, float seconds)
{
    if (m_mainLevel)
        m_mainLevel->update(clock, seconds);
}

} // namespace Koro
