// The player "hero" and the camera "gameCamera", which travel with the player from main level to main level.

#include "TumoApplicationModule.h"
#include "TumoSharedNames.h"
#include "sprites/TumoSpriteLayerComponent.h"

#include "engine/core/GameObject.h"
#include "engine/runtime/Clock.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Level.h"
#include "engine/scene/LevelManager.h"
#include "engine/story/Quest.h"

#include <OgreMath.h>
#include <OgreVector.h>

#include <utility>

namespace Tumo
{

namespace
{

const Koro::ObjectName PlayerName("hero");
const Koro::ObjectName GameCamera("gameCamera");
const Koro::ObjectName PlayerActionTicking("PlayerActionComponentIsTicking");

const Koro::ObjectName QuestCounter("Count");

constexpr unsigned int CameraComponents[] = {Koro::ComponentTypeID::SceneNode, Koro::ComponentTypeID::Camera,
                                             Koro::ComponentTypeID::FollowCameraController,
                                             Koro::ComponentTypeID::FollowCameraInput};
const Koro::ObjectName ShadowDistance("ShadowDistance");
constexpr float CameraShadowDistance = 10000.0f;
constexpr int CameraPriority = 10;

const char* const CodeLevelMessage = "Entering/leaving a Level created in Code (mesh Viewer, Module Library...)! Not "
                                     "transferring game-stuff (player,gameCam)";

} // namespace

void TumoApplicationModule::createPlayer()
{
    Koro::GameObjectDesc desc;
    desc.getComponentDescs().clear();
    desc.setObjectName(PlayerName);
    setPlayer(new Koro::GameObject(desc));
    player->setSaveGameBehaviour(Koro::SaveGameBehaviour::KeepState);
    player->setOwnedByManager(false);
    player->addComponent(Koro::ComponentTypeID::SceneNode);
    player->addComponent(Koro::ComponentTypeID::PlayerAction);
    player->setBool(PlayerActionTicking, false);
    player->addComponent(Koro::ComponentTypeID::ObjectInventory);
    player->load();
}

void TumoApplicationModule::setPlayer(Koro::GameObject* object)
{
    player = object;
    fire(Koro::ApplicationModule::EventPlayerSet, Koro::GameObjectEventArgs(this, player));
}

void TumoApplicationModule::setupGameCamera()
{
    Koro::Level* level = Koro::LevelManager::getInstance().getMainLevel();
    Koro::GameObject* camera = nullptr;
    if (!level->has(GameCamera))
    {
        camera = level->create(GameCamera, Koro::GameObjectManager::GameObjectTypeName);
        camera->setOwnedByManager(false);
        for (unsigned int type : CameraComponents)
            camera->addComponent(type);
        camera->setFloat(ShadowDistance, CameraShadowDistance);
        camera->load();
    }
    else
    {
        // A camera from a level description may carry the free controller; the game's camera follows the player.
        camera = level->getByName(GameCamera, true);
        if (camera->hasComponent(Koro::ComponentTypeID::FreeCameraController))
        {
            camera->removeComponent(Koro::ComponentTypeID::FreeCameraController);
            camera->removeComponent(Koro::ComponentTypeID::FreeCameraInput);
        }
        if (!camera->hasComponent(Koro::ComponentTypeID::FollowCameraController))
        {
            camera->addComponent(Koro::ComponentTypeID::FollowCameraController);
            camera->addComponent(Koro::ComponentTypeID::FollowCameraInput);
        }
    }

    const std::pair<const char*, Ogre::Any> followSettings[] = {
        {"Player", Ogre::Any(PlayerName)},
        {"DesiredPitch", Ogre::Any(Ogre::Degree(-10.0f))},
        {"DesiredDistance", Ogre::Any(700.0f)},
        {"SensitivityMotion", Ogre::Any(0.0f)},
        {"SensitivityRotation", Ogre::Any(Ogre::Vector2(0.0f, 0.0f))},
        {"NearClipDistance", Ogre::Any(20.0f)},
    };
    for (const auto& [property, value] : followSettings)
        camera->setAny(property, value);
    camera->setPriority(CameraPriority);

    camera = level->getByName(GameCamera, true);
    camera->setAny("InputConnected", Ogre::Any(true));
    camera->setBool("WorldCollisionEnabled", false);
    camera->set("CameraControllerType", "ManualYaw");
    camera->setAny("MovementCameraDependent", Ogre::Any(false));
    level->setActiveCamera(camera);
    // The loading state stops the game clock, and the camera with it.
    camera->setClockName(Koro::ClockManager::DefaultGameClock);
}

void TumoApplicationModule::releaseGameCamera()
{
    Koro::LevelManager* levels = Koro::LevelManager::getInstancePtr();
    if (Koro::GameObject* camera = levels ? levels->getGameObjectByName(GameCamera) : nullptr)
        camera->setOwnedByManager(true);
}

bool TumoApplicationModule::onMainLevelAboutToChange(const Koro::EventArgs& args)
{
    const Koro::LevelChangedEventArgs& change = Koro::LevelChangedEventArgs::toSelfType(args);
    Koro::Level* oldLevel = change.getOldLevel();
    Koro::Level* newLevel = change.getNewLevel();
    if ((newLevel && !newLevel->isLoadingFromFile()) || (oldLevel && !oldLevel->isLoadingFromFile()))
    {
        KORO_LOG_INFO(CodeLevelMessage);
        return false;
    }

    Koro::GameObject* camera = nullptr;
    if (oldLevel && oldLevel->has(GameCamera))
    {
        camera = oldLevel->getByName(GameCamera, true);
        oldLevel->remove(GameCamera);
    }
    if (oldLevel && player && oldLevel->has(player->getName()))
        oldLevel->remove(player->getName());
    // Joining the level's registry is what makes the player take part in that level's updates.
    if (newLevel && player && !newLevel->has(player->getName()))
        newLevel->add(player->getName(), player);
    if (newLevel && camera)
        newLevel->add(camera->getName(), camera);
    return false;
}

bool TumoApplicationModule::onMainLevelChanged(const Koro::EventArgs& args)
{
    Koro::QuestManager* quests = Koro::QuestManager::getInstancePtr();
    Koro::Quest* quest = quests ? quests->getByName(GlobalQuest, false) : nullptr;
    if (quest && quest->hasCustomVariable(QuestCounter))
        quest->setCustomIntVariable(QuestCounter, 0);
    // The layers were built while there was no main level to stack them in; setting each value again restacks.
    if (const Koro::Level* level = Koro::LevelChangedEventArgs::toSelfType(args).getNewLevel())
    {
        for (const refs::WeakPtr<Koro::Component>& component :
             level->getComponents(SpriteLayerComponent::getComponentTypeID()))
        {
            if (auto* layer = dynamic_cast<SpriteLayerComponent*>(component.get()))
            {
                const int value = layer->getLayerZValue();
                layer->setLayerZValue(value + 1);
                layer->setLayerZValue(value);
            }
        }
    }
    updateScreenLayout();
    return false;
}

} // namespace Tumo
