#include "engine/runtime/SaveGameDesc.h"

#include "KoroSerializerOperators.h"
#include "engine/core/Exception.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Serializer.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/ApplicationModule.h"
#include "engine/scene/LevelManager.h"
#include "engine/scene/ObjectInventoryComponent.h"

namespace Koro
{

namespace
{

constexpr const char* File = "engine/runtime/SaveGameDesc";

ObjectInventoryComponent* playerInventory()
{
    Application* application = Application::getInstancePtr();
    ApplicationModule* module = application ? application->getApplicationModule() : nullptr;
    GameObject* player = module ? module->getPlayer() : nullptr;
    return player ? player->getComponent<ObjectInventoryComponent>(false).get() : nullptr;
}

} // namespace

SaveGameDesc::SaveGameDesc() = default;

SaveGameDesc::~SaveGameDesc() = default;

void SaveGameDesc::setToDefault()
{
    ObjectDesc::setToDefault();
    m_mainLevelName = ObjectName::EMPTY;
    m_savedLevels.clear();
    m_questState.setToDefault();
    m_playerItems.clear();
}

void SaveGameDesc::serialize(Serializer& s, unsigned int version)
{
    ObjectDesc::serialize(s, version);
    const std::string expectedGame = m_gameName;
    s.transfer(m_gameName);
    if (s.getMode() == Serializer::Load && m_gameName != expectedGame)
        KORO_THROW(Exception, "the save belongs to '" + m_gameName + "', not to '" + expectedGame + "'", __LINE__,
                   "Koro::SaveGameDesc::serialize", File, 0);
    s.transfer(m_mainLevelName);
    unsigned int count = Serializer::countOf(m_savedLevels.size());
    s.transfer(count);
    if (s.getMode() == Serializer::Load)
    {
        s.expectItems(count, "saved levels");
        m_savedLevels.clear();
        for (unsigned int i = 0; i < count; ++i)
        {
            SavedLevel level{ObjectName::EMPTY, refs::makePtr<LevelDesc>()};
            s.transfer(level.levelName);
            level.state->serialize(s, version);
            m_savedLevels.push_back(level);
        }
    }
    else
    {
        for (SavedLevel& level : m_savedLevels)
        {
            s.transfer(level.levelName);
            level.state->serialize(s, version);
        }
    }
    m_questState.serialize(s, version);
    transferWhole(s, m_playerItems);
}

void SaveGameDesc::initFromGameState()
{
    m_savedLevels.clear();
    if (const LevelManager* levels = LevelManager::getInstancePtr())
    {
        m_mainLevelName = levels->getMainLevelName();
        for (const auto& [name, level] : levels->getObjectMap())
        {
            // The main level's objects are live; the others hold what they kept when they were left.
            refs::Ptr<LevelDesc> state =
                level == levels->getMainLevel() ? level->createSaveGameLevelDesc() : level->getSaveGameLevelDesc();
            if (state.isValid())
                m_savedLevels.push_back({name, state});
        }
    }
    if (const QuestManager* quests = QuestManager::getInstancePtr())
        m_questState = quests->getStateDesc();
    m_playerItems.clear();
    if (const ObjectInventoryComponent* inventory = playerInventory())
        m_playerItems = inventory->getItemNames();
}

bool SaveGameDesc::apply()
{
    LevelManager* levels = LevelManager::getInstancePtr();
    if (levels)
    {
        for (const auto& [name, level] : levels->getObjectMap())
        {
            refs::Ptr<LevelDesc> state;
            for (const SavedLevel& saved : m_savedLevels)
                if (saved.levelName == name)
                    state = saved.state;
            // Also the level being left takes the saved state, in the place of the one it would keep.
            level->setSaveGameLevelDesc(state);
        }
    }
    if (QuestManager* quests = QuestManager::getInstancePtr())
        quests->applyStateDesc(m_questState);
    if (ObjectInventoryComponent* inventory = playerInventory())
    {
        inventory->clearInventory();
        for (const ObjectName& item : m_playerItems)
            inventory->addItem(item);
    }
    // A game saved without a main level leaves the level as it is.
    if (!levels || !m_mainLevelName.isValid())
        return true;
    if (!levels->setMainLevelName(m_mainLevelName))
    {
        KORO_LOG_ERROR("The saved main level '" + m_mainLevelName.toString() + "' could not be entered");
        return false;
    }
    return true;
}

bool SaveGameDesc::isSaveGameLoadable(const std::string& file, ResourceLoader* loader)
{
    return readHeaderFromFile(file, loader);
}

bool SaveGameDesc::isSaveGameLoadable(const std::string& file)
{
    return readHeaderFromFile(file);
}

std::string SaveGameDesc::findUnknownLevel() const
{
    const LevelManager* levels = LevelManager::getInstancePtr();
    const auto unknown = [levels](const ObjectName& name) { return !levels || !levels->has(name); };
    if (m_mainLevelName.isValid() && unknown(m_mainLevelName))
        return m_mainLevelName.toString();
    for (const SavedLevel& saved : m_savedLevels)
        if (unknown(saved.levelName))
            return saved.levelName.toString();
    return {};
}

} // namespace Koro
