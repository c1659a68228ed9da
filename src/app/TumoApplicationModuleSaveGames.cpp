#include "TumoApplicationModule.h"
#include "TumoGameStateNames.h"
#include "TumoSharedNames.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ResourceLoader.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/GameState.h"
#include "engine/scene/LevelManager.h"
#include "engine/scene/ObjectInventoryComponent.h"
#include "engine/story/Quest.h"
#include "engine/story/StringTable.h"
#include "hud/TumoInterface.h"
#include "save/TumoSaveGameDesc.h"

#include <OgreResourceGroupManager.h>

#include <algorithm>
#include <exception>

namespace Tumo
{

namespace
{

const Koro::ObjectName GameSavedText("ID_MENU_GAME_SAVED");
const Koro::ObjectName SaveFailedText("ID_MENU_SAVE_FAILED");
const Koro::ObjectName LoadFailedText("ID_MENU_LOAD_FAILED");
constexpr float SaveMessageSeconds = 2.0f;
/// Shown by the loading screen; a load that starts while no game runs leaves them in place.
const Koro::ObjectName LoadingWindows[] = {LoadingPictureName, LoadingPlateName};
constexpr const char* BinSuffix = ".bin";

void showInterfaceText(const Koro::ObjectName& id)
{
    Koro::Application& application = Koro::Application::getInstance();
    Koro::StringMultiTable* tables = Koro::StringMultiTable::getInstancePtr();
    Koro::StringTable* table = tables ? tables->getStringTable(InterfaceStringTable) : nullptr;
    application.showText(table ? table->getString(id) : id.toString(), SaveMessageSeconds);
}

} // namespace

std::vector<SaveGameInfo> TumoApplicationModule::getSaveGameInfoList(bool includeCurrent) const
{
    std::vector<SaveGameInfo> saves;
    TumoSaveGameDesc desc;
    // Another program may have changed the folder since the last frame.
    application->refreshSaveResourceGroup();
    const std::string pattern = "*." + application->getSaveGameFormatSuffix();
    Ogre::StringVectorPtr names = Ogre::ResourceGroupManager::getSingleton().findResourceNames(
        Koro::Application::SaveResourceGroup, pattern, false);
    for (const std::string& name : *names)
    {
        bool ok = false;
        SaveGameInfo record;
        desc.getSaveGameInfo(record, name, &ok);
        if (!ok)
            KORO_LOG_DEBUG(Koro::LogLevel::Error, "The savegame '" + name + "' cannot be loaded.");
        else if (record.version < OldestLoadableSaveGameVersion)
            KORO_LOG_DEBUG(Koro::LogLevel::Error, "The savegame '" + name + "' is outdated and cannot be loaded.");
        else
            saves.push_back(record);
    }
    std::stable_sort(saves.begin(), saves.end());
    if (includeCurrent)
    {
        // First whatever the files' dates: the save screen writes entry 0 without asking. The record needs no
        // capture of the game's state, which would serialise the main level's objects at every listing.
        SaveGameInfo current;
        desc.fillSaveGameInfo(current);
        saves.insert(saves.begin(), current);
    }
    return saves;
}

bool TumoApplicationModule::hasSaveGames() const
{
    return !getSaveGameInfoList(false).empty();
}

refs::Ptr<Koro::SaveGameDesc> TumoApplicationModule::createSaveGameDesc()
{
    return refs::makePtr<TumoSaveGameDesc>();
}

bool TumoApplicationModule::saveGame(const std::string& fileName)
{
    bool saved = false;
    try
    {
        saved = Koro::ApplicationModule::saveGame(fileName);
    }
    catch (const std::exception& e)
    {
        KORO_LOG_ERROR(e.what());
    }
    if (!saved)
        KORO_LOG_ERROR("The game was not saved as '" + fileName + "'");
    showInterfaceText(saved ? GameSavedText : SaveFailedText);
    return saved;
}

bool TumoApplicationModule::loadGame(const std::string& fileName)
{
    bool loaded = false;
    try
    {
        // Read and checked whole first, so that a file that cannot be loaded leaves the running game alone.
        refs::Ptr<Koro::SaveGameDesc> desc = readSaveGame(fileName);
        loaded = desc.isValid() && desc->apply();
    }
    catch (const std::exception& e)
    {
        KORO_LOG_ERROR(e.what());
    }
    if (!loaded)
    {
        KORO_LOG_ERROR("The save game '" + fileName + "' was not loaded");
        showInterfaceText(LoadFailedText);
        return false;
    }
    gameRunning = true;
    Koro::GUIWindowManager& windows = Koro::GUIWindowManager::getInstance();
    for (const Koro::ObjectName& name : LoadingWindows)
        if (Koro::GUIWindow* window = windows.getByName(name, false))
            window->setVisible(false);
    return true;
}

void TumoApplicationModule::quitToMainMenu()
{
    clearSaveGameInfo();
    gameRunning = false;
    Koro::LevelManager& levels = Koro::LevelManager::getInstance();
    if (Koro::Level* level = levels.getMainLevel())
        while (level->getCameraStack().size() > 1)
            level->popCamera(true);
    levels.setMainLevelName(TitleLevel);
    // Entering the level may have kept state of the game just ended.
    clearSaveGameInfo();
    Koro::GameState* active = Koro::GameStateManager::getInstance().getActiveGameState();
    if (active && active->getName() == GameStateNames::Menu)
        active->onActivate();
    else
        openInGameMenu();
}

void TumoApplicationModule::clearSaveGameInfo()
{
    for (const auto& [name, level] : Koro::LevelManager::getInstance().getObjectMap())
        level->setSaveGameLevelDesc(refs::Ptr<Koro::LevelDesc>());
    const std::string questFile = std::string(QuestsBinaryName) + BinSuffix;
    KORO_LOG_INFO("  Loading Binary Quest File '" + questFile + "'");
    Koro::QuestManagerDesc quests;
    // Without the file the quests still go back to their start, which is what is asked here.
    if (Koro::ResourceLoader::getDefault()->exists(questFile))
        quests.initFromBinFile(questFile);
    Koro::QuestManager::getInstance().initFromObjectDesc(quests);
    if (player)
        if (Koro::ObjectInventoryComponent* inventory =
                player->getComponent<Koro::ObjectInventoryComponent>(false).get())
            inventory->clearInventory();
    if (Interface* hud = Interface::getInstancePtr())
        hud->reset();
}

} // namespace Tumo
