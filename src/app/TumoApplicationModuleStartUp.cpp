// The start-up sequence: the steps of `initPostRenderWindow`, in their order. Later steps rely on what earlier ones
// created, so the order is fixed.

#include "TumoApplicationModule.h"
#include "TumoGameStateNames.h"
#include "TumoSharedNames.h"

#include "TumoLevelChangeGameState.h"
#include "TumoLevelsDesc.h"
#include "TumoLoadingScreen.h"
#include "TumoMainGameState.h"
#include "hud/TumoGUIInventory.h"
#include "menu/TumoMenuGameState.h"
#include "menu/TumoMenuLayoutManager.h"

#include "KoroEventHandler.h"
#include "engine/core/Exception.h"
#include "engine/core/GameObject.h"
#include "engine/core/ResourceLoader.h"
#include "engine/core/StringUtil.h"
#include "engine/gui/Cursor.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/GameState.h"
#include "engine/runtime/PointNClickGameState.h"
#include "engine/runtime/Task.h"
#include "engine/scene/Level.h"
#include "engine/scene/LevelManager.h"
#include "engine/scene/ObjectPickerTask.h"
#include "engine/scene/SceneComponents.h"
#include "engine/script/ScriptInterpreter.h"
#include "engine/sound/SoundManagerOAL.h"
#include "engine/story/EmotePreset.h"
#include "engine/story/Quest.h"
#include "engine/story/StringTable.h"

#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>

#include <source_location>

namespace Tumo
{

namespace
{

const char* const ThisFile = "src/app/TumoApplicationModuleStartUp.cpp";

const Koro::ObjectName NoGameMode("None");

const Koro::ObjectName ConversationState("Conversation");
const Koro::ObjectName CutsceneState("Cutscene");
constexpr float NoCinemascopeBorder = 0.0f;
const Koro::ObjectName SecondStopWatch("QuestStopWatch_1s");
const Koro::ObjectName GroundObject("ground");
const char* const GroundMaterial = "ground_simple";

const char* const LevelListBinFile = "levels.bin";
const char* const LevelListXmlFile = "levels.xml";

/// Where the spoken text stands, the same for both sides of a conversation.
const Koro::UVector2 TalkTextPosition(Koro::UDim(0.1f, 0.0f), Koro::UDim(0.125f, 0.0f));
const char* const SpatialTreeSceneManager = "SpatialTreeSceneManager";
constexpr int SpatialTreeWorldGeometry = 2;

const char* const SplashResourceGroup = "General";
const char* const SplashPattern = "*_splashscreen.dds";
const char* const LogoImage = "loxa_games_logo.png";
const char* const WhiteBackground = "white.dds";
const Koro::ObjectName MakerSound("mondu_logo");
const char* const PublisherSplash = "b_qzt_splashscreen.dds";
constexpr float LogoSeconds = 2.0f;
constexpr float KnownSplashSeconds = 3.0f;
constexpr float OtherSplashSeconds = 2.0f;

const char* const MissingStringsFile = "/logs/missingStringIDs";

const char* const QuestResourceGroup = "General";
const char* const BinSuffix = ".bin";
const char* const XmlSuffix = ".xml";
const char* const QuestXmlPattern = "*.quest_manager.xml";
const char* const QuestBinFolder = "media/shared/quests/";

constexpr float PlayFadeInSeconds = 1.0f;

const char* const EmotePresetBinFile = "emote_preset_mgr.bin";
const char* const EmotePresetXmlFile = "emote_preset_mgr.description.xml";
const char* const EmotePresetStoredFile = "media/emote_preset_mgr.bin";

const char* const StartUpSource = "Tumo::TumoApplicationModule::initPostRenderWindow";

/// Every line of start-up names the sequence as its source, whichever of its steps writes it.
void logStep(const std::string& text, std::source_location where = std::source_location::current())
{
    Koro::logMessage(StartUpSource, static_cast<int>(where.line()), Koro::LogLevel::Information, text);
}

} // namespace

bool TumoApplicationModule::isInteractiveGameMode(const Koro::ObjectName& mode)
{
    return mode.isValid() && mode != NoGameMode;
}

Koro::ObjectName
TumoApplicationModule::resolveStartingLevel(const Koro::ObjectName& requested, const Koro::ObjectName& newestSaveLevel,
                                            const std::function<bool(const Koro::ObjectName&)>& hasLevel,
                                            const Koro::ObjectName& firstLevel)
{
    Koro::ObjectName level = requested;
    if (level == NewestSaveLevel)
        level = newestSaveLevel.isValid() ? newestSaveLevel : TitleLevel;
    if (!hasLevel(level))
        level = firstLevel;
    return level;
}

bool TumoApplicationModule::initPostRenderWindow(Ogre::RenderWindow*)
{
    setUpTalkTexts();
    createChoicePresenter();
    setUpWorldGeometry();
    chooseStartingLevel(createLevels());
    initRegistries();
    createConversations();
    connectLevelEvents();
    createPlayer();
    registerGameStateFactories();
    connectSoundEvents();
    createMenuAndInventory();
    createGameStates();
    if (isInteractiveGameMode(gameMode))
        showSplashScreens();
    enterStartingLevel();
    connectKeyEvents();
    openMissingStringsLog();
    setupGameCamera();
    setGroundMaterial();
    Koro::Cursor::getInstance().show();
    loadQuests();
    pushPlayState();
    runMainScript();
    loadEmotePresets();
    connectStopWatch();
    openMenu();
    loadConversationCameras();
    followCursorWithPicker();
    openScriptPackage();
    return true;
}

void TumoApplicationModule::setUpTalkTexts()
{
    for (int side = 0; side < Koro::TalkComponent::TextPositionCount; ++side)
        Koro::TalkComponent::setTextPosition(side, TalkTextPosition);
    Koro::TalkComponent::setTextColorsEnabled(false);
}

void TumoApplicationModule::setUpWorldGeometry()
{
    Ogre::SceneManager* scene = application->getSceneManager();
    if (scene && scene->getTypeName() == SpatialTreeSceneManager)
    {
        Koro::WorldGeometry::ms_WorldGeometryType = SpatialTreeWorldGeometry;
        Koro::WorldGeometry::setCreateStaticActors(false);
    }
}

Koro::ObjectName TumoApplicationModule::createLevels()
{
    LevelsDesc levels;
    const bool binary = application->getLoadFromBinaryFiles();
    const std::string file = binary ? LevelListBinFile : LevelListXmlFile;
    bool read = false;
    if (binary)
    {
        logStep("Loading file '" + file + "'...");
        read = levels.initFromBinFile(file);
    }
    else
    {
        logStep("Parsing file '" + file + "'...");
        read = levels.initFromXmlFile(file);
    }
    // Without levels there is no game to start, so a list that cannot be used ends start-up with its reason.
    if (!read)
    {
        // The log has the details; the one line that ends the game says which of the two it is.
        const char* reason = Koro::ResourceLoader::getDefault()->exists(file) ? "it is damaged or not a level list"
                                                                              : "there is no such file";
        KORO_THROW(Koro::Exception, "The level list '" + file + "' cannot be read: " + reason, __LINE__,
                   KORO_SOURCE_NAME, ThisFile, 0);
    }
    const std::string problem = levels.findProblem();
    if (!problem.empty())
        KORO_THROW(Koro::Exception, "The level list '" + file + "' cannot be used: " + problem, __LINE__,
                   KORO_SOURCE_NAME, ThisFile, 0);

    Koro::LevelManager& manager = Koro::LevelManager::getInstance();
    Koro::ObjectName firstLevel;
    for (const std::string& name : levels.getLevelNames())
    {
        Koro::Level* level = manager.create(Koro::ObjectName(name), Koro::LevelManager::LevelTypeName);
        if (firstLevel.empty())
            firstLevel = level->getName();
    }
    return firstLevel;
}

void TumoApplicationModule::chooseStartingLevel(const Koro::ObjectName& firstLevel)
{
    const Koro::LevelManager& manager = Koro::LevelManager::getInstance();
    Koro::ObjectName newestSaveLevel;
    if (startingLevel == NewestSaveLevel)
    {
        const std::vector<SaveGameInfo> saves = getSaveGameInfoList(false);
        if (!saves.empty())
            newestSaveLevel = saves.front().levelName;
    }
    startingLevel = resolveStartingLevel(
        startingLevel, newestSaveLevel, [&manager](const Koro::ObjectName& name) { return manager.has(name); },
        firstLevel);
}

void TumoApplicationModule::connectLevelEvents()
{
    Koro::LevelManager& manager = Koro::LevelManager::getInstance();
    levelAboutToChangeConnection = Koro::connectHandler(manager, Koro::LevelManager::EventMainLevelAboutToChange, this,
                                                        &TumoApplicationModule::onMainLevelAboutToChange, 0, false);
    levelChangedConnection = Koro::connectHandler(manager, Koro::LevelManager::EventMainLevelChanged, this,
                                                  &TumoApplicationModule::onMainLevelChanged, 0, false);
}

namespace
{
template <class T> void registerGameStateFactory(const Koro::ObjectName& typeName, const std::string& announcement)
{
    logStep(announcement);
    Koro::GameStateManager::registerObjectFactory(new Koro::GameStateManager::SpecializedFactory<T>(typeName));
}
} // namespace

void TumoApplicationModule::registerGameStateFactories()
{
    registerGameStateFactory<TumoMenuGameState>(GameStateNames::Menu,
                                                "  Registering GameStateFactory for Components of type 'TumoMenu'");
    registerGameStateFactory<MainGameState>(GameStateNames::Main,
                                            "  Registering GameStateFactory for Components of type 'Main'");
    registerGameStateFactory<LevelChangeGameState>(
        GameStateNames::LevelChange, "  Registering GameStateFactory for GameState of type 'LevelChange'");
}

void TumoApplicationModule::connectSoundEvents()
{
    Koro::SoundManagerOAL& sound = Koro::SoundManagerOAL::getInstance();
    Koro::connectHandler(sound, Koro::SoundManagerOAL::EventMusicChanged, this, &TumoApplicationModule::onMusicChanged,
                         0, false);
    Koro::connectHandler(sound, Koro::SoundManagerOAL::EventAmbientChanged, this,
                         &TumoApplicationModule::onAmbientChanged, 0, false);
}

void TumoApplicationModule::createMenuAndInventory()
{
    // Both register themselves as the one instance; shut-down deletes them through that.
    new GUIInventory();
    new MenuLayoutManager;
}

void TumoApplicationModule::createGameStates()
{
    Koro::GameStateManager& states = Koro::GameStateManager::getInstance();
    const Koro::ObjectName& pointNClickName = Koro::PointNClickGameState::TypeName;
    if (auto* pointNClick = dynamic_cast<Koro::PointNClickGameState*>(states.create(pointNClickName, pointNClickName)))
        pointNClick->setInventory(GUIInventory::getInstancePtr());
    for (const Koro::ObjectName& state : {GameStateNames::Menu, GameStateNames::Main, GameStateNames::LevelChange})
        states.create(state, state);
    // The game's pictures fill the window in conversations and cutscenes too.
    for (const Koro::ObjectName& state : {ConversationState, CutsceneState})
        states.getByName(state, true)->setCinemascopeBorderWidth(NoCinemascopeBorder);
}

void TumoApplicationModule::showSplashScreens()
{
    showSplashScreen(LogoImage, WhiteBackground, true, LogoSeconds);
    Ogre::StringVectorPtr names =
        Ogre::ResourceGroupManager::getSingleton().findResourceNames(SplashResourceGroup, SplashPattern, false);
    for (const std::string& name : *names)
    {
        if (name == MakerSplash)
        {
            Koro::SoundManagerOAL::getInstance().play(MakerSound);
            showMakerSplashScreen(true, KnownSplashSeconds);
        }
        else if (name == PublisherSplash)
            showSplashScreen(name, WhiteBackground, true, KnownSplashSeconds);
        else
            application->showCompanyLogo(name, true, OtherSplashSeconds);
    }
}

void TumoApplicationModule::enterStartingLevel()
{
    Koro::LevelManager& manager = Koro::LevelManager::getInstance();
    Koro::Level* level = manager.getByName(startingLevel, true);
    Koro::Level::setDisplayLoadingImage(false);
    loadingPresenter = std::make_unique<LevelLoadingPresenter>();
    manager.setLevelLoadingProgressPresenter(loadingPresenter.get());
    // The level-change handlers put the player into the level while this runs.
    if (!manager.setMainLevel(level))
        KORO_THROW(Koro::Exception, "The starting level '" + startingLevel.toString() + "' cannot be entered", __LINE__,
                   KORO_SOURCE_NAME, ThisFile, 0);
    player->setPosition(level->getDefaultPlayerSpawnPosition());
    player->setRotation(level->getDefaultPlayerSpawnRotation());
}

void TumoApplicationModule::connectKeyEvents()
{
    Koro::connectHandler(Koro::InputSystem::getInstance(), Koro::InputSystem::EventKeyPressed, this,
                         &TumoApplicationModule::onKeyPressed, 0, false);
}

void TumoApplicationModule::openMissingStringsLog()
{
    Koro::Log* log = Koro::LogManager::getInstance().createLog(Koro::StringTable::MissingStringsLogName);
    missingStringsListener =
        std::make_unique<Koro::PlainTextLogListener>(application->getUserDirectory() + MissingStringsFile);
    log->addListener(missingStringsListener.get());
}

void TumoApplicationModule::setGroundMaterial()
{
    Koro::Level* level = Koro::LevelManager::getInstance().getByName(startingLevel, true);
    Koro::GameObject* ground = level->getByName(GroundObject, false);
    if (!ground)
        return;
    refs::Ptr<Koro::EntityComponent> entity = ground->getComponent<Koro::EntityComponent>(false);
    if (!entity.isNull())
        entity->setMaterialName(GroundMaterial);
}

void TumoApplicationModule::loadQuests()
{
    Koro::QuestManagerDesc desc;
    Koro::QuestManager& quests = Koro::QuestManager::getInstance();
    if (application->getLoadFromBinaryFiles())
    {
        const std::string file = std::string(QuestsBinaryName) + BinSuffix;
        logStep("  Loading Binary Quest File '" + file + "'");
        desc.initFromBinFile(file);
        quests.initFromObjectDesc(desc);
        return;
    }
    Ogre::StringVectorPtr names =
        Ogre::ResourceGroupManager::getSingleton().findResourceNames(QuestResourceGroup, QuestXmlPattern, false);
    for (const std::string& name : *names)
    {
        logStep("  Loading Quest File '" + name + "'");
        desc.initFromXmlFile(name);
        desc.storeAsBinFile(QuestBinFolder + Koro::StringUtil::replace(name, XmlSuffix, BinSuffix));
        quests.initFromObjectDesc(desc);
    }
}

void TumoApplicationModule::pushPlayState()
{
    Koro::GameStateManager& states = Koro::GameStateManager::getInstance();
    states.pushGameStateName(GameStateNames::Main, true);
    if (isInteractiveGameMode(gameMode))
        states.fadeIn(PlayFadeInSeconds, Koro::ObjectName::EMPTY);
}

void TumoApplicationModule::runMainScript()
{
    if (Koro::ScriptInterpreter* scripts = application->getScriptInterpreter())
        scripts->executeScriptFile(application->getLoadFromBinaryFiles() ? MainScriptBin : MainScriptLua,
                                   Koro::StringUtil::STRING_EMPTY);
}

void TumoApplicationModule::loadEmotePresets()
{
    logStep("Initializing the EmotePresetManager...");
    Koro::EmotePresetManagerDesc desc;
    if (application->getLoadFromBinaryFiles())
        desc.initFromBinFile(EmotePresetBinFile);
    else
    {
        desc.initFromXmlFile(EmotePresetXmlFile);
        desc.storeAsBinFile(EmotePresetStoredFile);
    }
    Koro::EmotePresetManager::getInstance().initFromObjectDesc(desc);
}

void TumoApplicationModule::connectStopWatch()
{
    if (Koro::Task* stopWatch = Koro::TaskManager::getInstance().getByName(SecondStopWatch, false))
        Koro::connectHandler(*stopWatch, Koro::Task::EventUpdated, this, &TumoApplicationModule::onQuestStopWatchTick,
                             0, false);
}

void TumoApplicationModule::openMenu()
{
    // In a mode without menus the game is under way from the start.
    gameRunning = !isInteractiveGameMode(gameMode);
    if (!gameRunning)
        Koro::GameStateManager::getInstance().pushGameStateName(GameStateNames::Menu, true);
}

void TumoApplicationModule::followCursorWithPicker()
{
    auto* picker = dynamic_cast<Koro::ObjectPickerTask*>(
        Koro::TaskManager::getInstance().getByName(Koro::ObjectPickerTask::TaskName, true));
    if (picker)
        picker->setUseCursorPosition(true);
}

} // namespace Tumo
