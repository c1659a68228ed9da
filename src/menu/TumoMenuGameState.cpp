#include "menu/TumoMenuGameState.h"
#include "TumoSharedNames.h"

#include "TumoApplicationModule.h"
#include "menu/TumoMenuLayoutManager.h"
#include "menu/TumoMenuTitle.h"

#include "KoroEventHandler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/gui/Cursor.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/input/InputEventArgs.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCodes.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Clock.h"
#include "engine/scene/ActorControllerComponent.h"
#include "engine/scene/Level.h"
#include "engine/scene/LevelManager.h"
#include "engine/sound/SoundManagerOAL.h"

#include <algorithm>

namespace Tumo
{

namespace
{
constexpr const char* BackgroundImage = "menu_background.png";
const Koro::ObjectName CursorDummyName("mouse_cursor_dummy");
const Koro::ObjectName GameObjectType("GameObject");
const Koro::ObjectName MenuCharacterName("menu_mary");
const Koro::ObjectName MenuCameraName("menu_camera");
const Koro::ObjectName MenuMusic("music_menu");
/// How the sound manager reports the menu music while it plays.
const Koro::ObjectName PlayingMenuMusic("Shared/music_menu");
const Koro::ObjectName IngameMenuName("MenuIngame");
const Koro::ObjectName StartMenuName("MenuStart");

/// The menu stops the scene's own set-up but for this bit.
constexpr unsigned int MenuSceneSettings = 8;
/// The dummy takes part in no picking: an object of component type 0 only holds properties.
constexpr unsigned int PropertyHolderComponentType = 0;
constexpr unsigned int NoQueryFlags = 0;
/// The actor state in which the menu character stands and looks about.
constexpr unsigned int MenuCharacterActorState = 1;
constexpr unsigned int InputPriority = 10;
constexpr Koro::SoundManagerOAL::eSoundPriority MenuSoundPriority = 0x55;
/// The plate's alpha changes by this much per second: a fade lasts a quarter of a second.
constexpr float PlateFadeSpeed = 4.0f;
/// Seconds of the menu cool-down that an Escape in the menus starts.
constexpr int EscapeCooldown = 2;

Koro::Level* mainLevel()
{
    Koro::LevelManager* levels = Koro::LevelManager::getInstancePtr();
    return levels ? levels->getMainLevel() : nullptr;
}

Koro::Clock* gameObjectClock()
{
    Koro::Application* application = Koro::Application::getInstancePtr();
    Koro::ClockManager* clocks = application ? application->getClockManager() : nullptr;
    return clocks ? clocks->getByName(Koro::ClockManager::DefaultGameObjectClock, false) : nullptr;
}
} // namespace

TumoMenuGameState::TumoMenuGameState(const Koro::TaskDesc& desc) : Koro::GameState(desc)
{
    setSceneSettingFlags(MenuSceneSettings);
}

TumoMenuGameState::~TumoMenuGameState() = default;

void TumoMenuGameState::onActivate()
{
    if (closeAsked)
    {
        // The player had left the menu before a change of level came over it: it does not open again by itself.
        closeAsked = false;
        Koro::GameStateManager::getInstance().removeGameStateName(getName(), true);
        return;
    }
    opened = true;
    if (!Koro::LevelManager::getInstancePtr())
        return;
    Koro::GameState::onActivate();
    setUpBackgroundImage();
    setUpCursorDummy();
    if (Koro::Clock* clock = gameObjectClock())
        clock->setRunning(false);

    Koro::InputSystem& input = Koro::InputSystem::getInstance();
    mouseMovedConnection = refs::null;
    mouseMovedConnection = Koro::connectHandler(input, Koro::InputSystem::EventMouseMoved, this,
                                                &TumoMenuGameState::onMouseMoved, InputPriority, true, false);
    keyPressedConnection = refs::null;
    keyPressedConnection = Koro::connectHandler(input, Koro::InputSystem::EventKeyPressed, this,
                                                &TumoMenuGameState::onKeyPressed, InputPriority, true, false);
    setUpMenuCharacter();
    Koro::GameStateManager::getInstance().setBackgroundPlateAlpha(0.0f);
    fadeState = OpeningPlateUp;
    switchToMenuMusic();
}

void TumoMenuGameState::setUpBackgroundImage()
{
    backgroundImage = Koro::GUIWindowManager::getInstance().requestImageElement(MenuBackgroundImage);
    backgroundImage->setImage(BackgroundImage);
    backgroundImage->setEnabled(false);
    backgroundImage->setFrameEnabled(false);
    backgroundImage->setFillEnabled(false);
    backgroundImage->hide();
    placeBackgroundImage();
}

void TumoMenuGameState::placeBackgroundImage()
{
    backgroundImage->setPosition(g_GuiOffset);
    // The picture covers the centred reference area: the whole window less the margins on both sides.
    backgroundImage->setSize(
        Koro::UVector2({1.0f, -2.0f * g_GuiOffset.x.pixels}, {1.0f, -2.0f * g_GuiOffset.y.pixels}));
}

void TumoMenuGameState::updateLayout()
{
    if (backgroundImage)
        placeBackgroundImage();
}

void TumoMenuGameState::setUpCursorDummy()
{
    cursorDummy = nullptr;
    Koro::Level* level = mainLevel();
    if (!level)
        return;
    if (level->has(CursorDummyName))
        cursorDummy = level->getByName(CursorDummyName, true);
    if (!cursorDummy)
    {
        cursorDummy = level->createObject(CursorDummyName, GameObjectType);
        if (!cursorDummy)
            return;
        cursorDummy->addComponent(PropertyHolderComponentType);
        cursorDummy->setQueryFlags(NoQueryFlags);
    }
    if (!level->has(cursorDummy->getName()))
        level->add(cursorDummy->getName(), cursorDummy);
}

void TumoMenuGameState::setUpMenuCharacter()
{
    Koro::Level* level = mainLevel();
    Koro::GameObject* character = level ? level->getByName(MenuCharacterName, false) : nullptr;
    if (!character)
        return;
    refs::Ptr<Koro::ActorControllerComponent> controller =
        character->getComponent<Koro::ActorControllerComponent>(false);
    menuCharacter = controller;
    if (controller.isNull())
        return;
    controller->setActorState(MenuCharacterActorState);
    if (cursorDummy)
        controller->setLookAtTarget(CursorDummyName);
}

void TumoMenuGameState::switchToMenuMusic()
{
    Koro::SoundManagerOAL* sound = Koro::SoundManagerOAL::getInstancePtr();
    TumoApplicationModule* module =
        TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule());
    if (!sound || !module)
        return;
    const Koro::ObjectName level = Koro::LevelManager::getInstance().getMainLevelName();
    const Koro::ObjectName music = module->getLevelMusicMap()[level];
    if (music != MenuMusic)
        savedMusic = music;
    sound->stopMusic();
    savedAmbient = module->getLevelAmbientMap()[level];
    sound->stopAmbient();
    sound->playMusic(MenuMusic, MenuSoundPriority, false, false, false);
}

bool TumoMenuGameState::advancePlate(float seconds, float direction)
{
    Koro::GameStateManager& states = Koro::GameStateManager::getInstance();
    float alpha = states.getBackgroundPlateAlpha() + direction * PlateFadeSpeed * seconds;
    const bool reached = Koro::Math::clampRef(alpha, 0.0f, 1.0f);
    states.setBackgroundPlateAlpha(alpha);
    return reached;
}

void TumoMenuGameState::onUpdate(float seconds)
{
    Koro::GameStateManager& states = Koro::GameStateManager::getInstance();
    Koro::Level* level = mainLevel();
    switch (fadeState)
    {
    case OpeningPlateUp:
        if (!advancePlate(seconds, 1.0f))
            return;
        if (level && level->has(MenuCameraName))
        {
            level->pushCameraName(MenuCameraName);
            onMouseMoved(Koro::EventArgs(nullptr));
            cameraPushed = true;
        }
        fadeState = OpeningPlateDown;
        return;
    case OpeningPlateDown:
        if (backgroundImage)
            backgroundImage->show();
        if (!advancePlate(seconds, -1.0f))
            return;
        states.setBackgroundPlateVisible(false);
        fadeState = Idle;
        showMenu();
        return;
    case ClosingPlateUp:
        if (backgroundImage)
            backgroundImage->hide();
        if (!advancePlate(seconds, 1.0f))
            return;
        if (cameraPushed)
        {
            if (level)
                level->popCamera(true);
            cameraPushed = false;
        }
        fadeState = ClosingPlateDown;
        return;
    case ClosingPlateDown:
        if (!advancePlate(seconds, -1.0f))
            return;
        states.setBackgroundPlateVisible(false);
        fadeState = Idle;
        states.popGameState(true);
        return;
    default:
        return;
    }
}

void TumoMenuGameState::beginClose()
{
    closeAsked = true;
    if (!isActive())
        return;
    Koro::GameStateManager::getInstance().setBackgroundPlateAlpha(0.0f);
    fadeState = ClosingPlateUp;
}

bool TumoMenuGameState::isOnStack() const
{
    const Koro::GameStateManager::Stack& stack = *Koro::GameStateManager::getInstance().getGameStateStack();
    return std::find(stack.begin(), stack.end(), this) != stack.end();
}

void TumoMenuGameState::showMenu()
{
    MenuLayoutManager* manager = MenuLayoutManager::getInstancePtr();
    if (!manager)
        return;
    TumoApplicationModule* module =
        TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule());
    const bool ingame = module && module->isGameRunning();
    const Koro::ObjectName name = ingame ? IngameMenuName : StartMenuName;
    if (manager->getByName(name, false).isNull())
    {
        Koro::ObjectDesc desc;
        desc.setObjectName(name);
        if (ingame)
            manager->createLayout<MenuIngame>(desc);
        else
            manager->createLayout<MenuStart>(desc);
    }
    if (!manager->getByName(name, false).isNull())
        manager->show(name.toString());
}

bool TumoMenuGameState::onMouseMoved(const Koro::EventArgs&)
{
    Koro::Level* level = mainLevel();
    Koro::LevelManager* levels = Koro::LevelManager::getInstancePtr();
    Koro::GameObject* camera = levels ? levels->getActiveCamera() : nullptr;
    if (!cursorDummy || !level || !camera)
        return false;
    // The dummy belongs to its level and goes with it, also while the menu is open.
    cursorDummy = level->getByName(CursorDummyName, false);
    if (!cursorDummy)
        return false;
    const Koro::USize& pointer = Koro::Cursor::getInstance().getPosition();
    cursorDummy->setPosition(level->pickWorldPosition(pointer.getRelative()));
    Koro::Rotate rotation = camera->getRotation();
    rotation.setPitch(Ogre::Degree(0.0f));
    cursorDummy->setRotation(rotation);
    return false;
}

bool TumoMenuGameState::onKeyPressed(const Koro::EventArgs& args)
{
    const auto* key = dynamic_cast<const Koro::KeyEventArgs*>(&args);
    if (!key || key->getKey() != Koro::KeyCode::Escape)
        return false;
    TumoApplicationModule* module =
        TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule());
    if (!module || module->getMenuCooldown() > 0)
        return false;
    module->setMenuCooldown(EscapeCooldown);
    MenuLayoutManager* manager = MenuLayoutManager::getInstancePtr();
    if (!manager || manager->isBusy())
        return false;
    manager->back();
    return true;
}

void TumoMenuGameState::onDeactivate(Koro::GameState*)
{
    Koro::GameState::onDeactivate(nullptr);
    if (!isOnStack())
        closeAsked = false;
    // An activation that only ended an earlier close set nothing up; the level's music is already the new one's.
    if (!opened)
        return;
    opened = false;
    if (backgroundImage)
        backgroundImage->hide();
    fadeState = ClosingPlateUp;
    if (Koro::Clock* clock = gameObjectClock())
        clock->setRunning(true);
    mouseMovedConnection = refs::null;
    keyPressedConnection = refs::null;
    if (cameraPushed)
    {
        if (Koro::Level* level = mainLevel())
            level->popCamera(true);
        cameraPushed = false;
    }
    Koro::ActorControllerComponent* character = menuCharacter.get();
    if (character && cursorDummy)
        character->setLookAtTarget(Koro::ObjectName::EMPTY);
    cursorDummy = nullptr;
    menuCharacter = refs::null;

    if (Koro::GUIWindowManager* windows = Koro::GUIWindowManager::getInstancePtr())
        for (const Koro::ObjectName& name : {LoadingPictureName, LoadingPlateName})
            if (Koro::GUIWindow* window = windows->getByName(name, false))
                window->setVisible(false);

    Koro::SoundManagerOAL* sound = Koro::SoundManagerOAL::getInstancePtr();
    if (!sound)
        return;
    if (sound->getCurrentMusicName() == PlayingMenuMusic)
        sound->stopMusic();
    if (savedMusic.isValid())
        sound->playMusic(savedMusic, MenuSoundPriority, false, false, true);
    if (savedAmbient.isValid())
        sound->playAmbient(savedAmbient, MenuSoundPriority, false, false, true);
}

} // namespace Tumo
