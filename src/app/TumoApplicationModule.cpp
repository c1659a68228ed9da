#include "TumoApplicationModule.h"
#include "TumoSharedNames.h"

#include "TumoLoadingScreen.h"

#include "KoroEventHandler.h"
#include "engine/core/GameObject.h"
#include "engine/gui/GUIWindow.h"
#include "engine/runtime/Application.h"
#include "engine/scene/InteractionComponent.h"
#include "engine/scene/Level.h"
#include "engine/scene/LevelManager.h"
#include "engine/scene/PlayerActionComponent.h"
#include "engine/scene/SceneComponents.h"
#include "engine/story/Quest.h"

namespace Tumo
{

namespace
{

const char* const WindowTitle = "Tumo - QEL";
const char* const DefaultFont = "Veracruz-32";
/// No icon resource of the game's own.
constexpr std::uint32_t NoIcon = ~0u;
const char* const GameModeDefault = "Default";

const char* const PropertyGroup = "General";
const char* const TextEditor = "Editbox";
const char* const FlagEditor = "Checkbox";
constexpr unsigned int PropertyFlags = Koro::Property::FlagReadable | Koro::Property::FlagWritable;

const Koro::ObjectName RelaxModeItem("RelaxModusOn");

struct SettingBinding
{
    const char* property;
    const char* key;
    bool persistent;
    const char* description;
    bool needsRestart;
};

// Only the subtitles go to the user's file: a starting level resolved at start-up must not stick.
const SettingBinding Settings[] = {
    {"GameMode", "game_mode", false, "the mode for starting the game", false},
    {"StartingLevel", "starting_level", false, "the name of the level to start with (outskirts, tavern, etc.)", false},
    {"SubtitlesEnabled", "subtitles_enabled", true, "flag determining whether subtitles will be displayed", false},
};

const char* const ActionFlagNames =
    "None:Layer1:Layer2:Layer3:Layer4:Layer5:Layer6:Inventory:Group8:Group9:Group10:Group11:Group12:Group13:Group14:"
    "Group15:Group16:Group17:Group18:Group19:Group20:Group21:Group22:Group23:Group24:Group25:Group26:Group27:"
    "Group28:Group29:Group30:Group31:Group32";
const char* const VisibilityFlagNames =
    "None:GroupDefault:GroupDistortion:GroupGlow:GroupDepth:GroupLightshafts:GroupDefaultDeath:GroupDistortionDeath:"
    "GroupGlowDeath:GroupDepthDeath:GroupLightshaftDeath:Group11:Group12:Group13:Group14:Group15:Group16:Group17:"
    "Group18:Group19:Group20:Group21:Group22:Group23:Group24:Group25:Group26:Group27:Group28:Group29:Group30:"
    "Reflection:Refraction";

struct FlagNaming
{
    void (*apply)(const std::string& names);
    const char* names;
};

const FlagNaming FlagNamings[] = {
    {[](const std::string& names) { Koro::PlayerActionComponent::ActionFlags.setFlagNames(names); }, ActionFlagNames},
    {[](const std::string& names) { Koro::InteractionComponent::InteractionFlags.setFlagNames(names); },
     ActionFlagNames},
    {[](const std::string& names) { Koro::EntityComponent::EntityVisibilityFlags.setFlagNames(names); },
     VisibilityFlagNames},
    {[](const std::string& names) { Koro::LightComponent::LightVisibilityFlags.setFlagNames(names); },
     VisibilityFlagNames},
    {[](const std::string& names) { Koro::ParticleSystemComponent::ParticleSystemVisibilityFlags.setFlagNames(names); },
     VisibilityFlagNames},
    {[](const std::string& names) { Koro::Level::WorldGeometryVisibilityFlags.setFlagNames(names); },
     VisibilityFlagNames},
};

} // namespace

const char* const TumoApplicationModule::ModuleName = "Tumo-QEL";

Koro::GenericPropertyConstRef<TumoApplicationModule, Koro::ObjectName>
    TumoApplicationModule::StartingLevelProperty("StartingLevel", &TumoApplicationModule::setStartingLevel,
                                                 &TumoApplicationModule::getStartingLevel, PropertyGroup, TextEditor,
                                                 0.0f, 0.0f, PropertyFlags);
Koro::GenericProperty<TumoApplicationModule, bool>
    TumoApplicationModule::SubtitlesEnabledProperty("SubtitlesEnabled", &TumoApplicationModule::setSubtitlesEnabled,
                                                    &TumoApplicationModule::getSubtitlesEnabled, PropertyGroup,
                                                    FlagEditor, 0.0f, 0.0f, PropertyFlags);
Koro::GenericPropertyConstRef<TumoApplicationModule, Koro::ObjectName>
    TumoApplicationModule::GameModeProperty("GameMode", &TumoApplicationModule::setGameMode,
                                            &TumoApplicationModule::getGameMode, PropertyGroup, TextEditor, 0.0f, 0.0f,
                                            PropertyFlags);

TumoApplicationModule::TumoApplicationModule(const Koro::ObjectDesc& desc)
    : Koro::ApplicationModule(desc), application(Koro::Application::getInstancePtr()), startingLevel(NewestSaveLevel),
      gameMode(GameModeDefault)
{
    // Kept by the application until the destructor takes it back; the pointer is not needed.
    if (application)
        Koro::connectHandler(*application, Koro::Application::EventWindowSizeChanged, this,
                             &TumoApplicationModule::onWindowSizeChanged, 0, false);
}

TumoApplicationModule::~TumoApplicationModule()
{
    if (Koro::Application* app = Koro::Application::getInstancePtr())
        app->disconnect(Koro::Application::EventWindowSizeChanged,
                        Koro::createEventHandler(this, &TumoApplicationModule::onWindowSizeChanged));
    closeMissingStringsLog();
    Koro::LevelManager* levels = Koro::LevelManager::getInstancePtr();
    if (levels && loadingPresenter && levels->getLevelLoadingProgressPresenter() == loadingPresenter.get())
        levels->setLevelLoadingProgressPresenter(nullptr);
    // No level owns the player, so it would outlive the game; it goes with the module that made it.
    Koro::Object::destroy(player);
    player = nullptr;
}

std::list<Koro::Property*> TumoApplicationModule::getPropertyList() const
{
    std::list<Koro::Property*> properties = Koro::ApplicationModule::getPropertyList();
    properties.push_back(&GameModeProperty);
    properties.push_back(&StartingLevelProperty);
    properties.push_back(&SubtitlesEnabledProperty);
    return properties;
}

void TumoApplicationModule::setRelaxMode(bool on)
{
    relaxMode = on;
    Koro::QuestManager* quests = Koro::QuestManager::getInstancePtr();
    Koro::Quest* quest = quests ? quests->getByName(GlobalQuest, false) : nullptr;
    if (quest && quest->hasChecklistItem(RelaxModeItem))
        quest->setDone(RelaxModeItem, relaxMode);
}

void TumoApplicationModule::setSubtitlesEnabled(bool enabled)
{
    Koro::TalkComponent::setSubtitlesEnabled(enabled);
}

bool TumoApplicationModule::getSubtitlesEnabled() const
{
    return Koro::TalkComponent::getSubtitlesEnabled();
}

std::string TumoApplicationModule::getWindowTitle() const
{
    return WindowTitle;
}

std::uint32_t TumoApplicationModule::getIconId() const
{
    return NoIcon;
}

bool TumoApplicationModule::startNewGame()
{
    Koro::ApplicationModule::startNewGame();
    gameRunning = true;
    return false;
}

bool TumoApplicationModule::initPreRenderWindow(Koro::Application*)
{
    Koro::GUIWindow::setDefaultFont(DefaultFont);
    application->setRenderWindowTitle(getWindowTitle());
    application->setRenderWindowIcon(getIconId());
    for (const SettingBinding& setting : Settings)
        registerSetting(setting.property, setting.key, setting.persistent, setting.description, setting.needsRestart);
    Koro::WorldGeometry::setCreateStaticActors(false);
    for (const FlagNaming& naming : FlagNamings)
        naming.apply(naming.names);
    return true;
}

} // namespace Tumo
