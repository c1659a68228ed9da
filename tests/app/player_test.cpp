#include "GameDirectory.h"
#include "TumoApplicationModule.h"

#include "KoroEventHandler.h"
#include "engine/core/GameObject.h"
#include "engine/runtime/Application.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Level.h"
#include "engine/scene/LevelManager.h"
#include "engine/story/Quest.h"

#include <OgreMath.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using Koro::ObjectName;
using Koro::ComponentTypeID::Camera;
using Koro::ComponentTypeID::FollowCameraController;
using Koro::ComponentTypeID::FollowCameraInput;
using Koro::ComponentTypeID::FreeCameraController;
using Koro::ComponentTypeID::FreeCameraInput;
using Tumo::TumoApplicationModule;
using Tumo::Testing::GameDirectory;

namespace
{

const ObjectName Hero("hero");
const ObjectName GameCamera("gameCamera");

/// The game booted without menus in "dock", with "shipwreck" beside it.
class PlayerTest : public Koro::Testing::GameFixture
{
protected:
    void bootIn(const GameDirectory& directory)
    {
        boot(directory.options({{"game_mode", "None"}, {"starting_level", "dock"}}));
    }

    TumoApplicationModule& module() const
    {
        return dynamic_cast<TumoApplicationModule&>(*Koro::Application::getInstance().getApplicationModule());
    }
    Koro::GameObject* player() const { return module().getPlayer(); }
    Koro::LevelManager& levels() const { return Koro::LevelManager::getInstance(); }
    Koro::Level* level(const char* name) const { return levels().getByName(name, true); }
};

class PlayerSetRecorder
{
public:
    bool onPlayerSet(const Koro::EventArgs& args)
    {
        players.push_back(Koro::GameObjectEventArgs::toSelfType(args).getGameObject());
        return false;
    }
    std::vector<Koro::GameObject*> players;
};

TEST_F(PlayerTest, ThePlayerHasItsComponentsAndIsAnnounced)
{
    const GameDirectory directory({"dock"});
    bootIn(directory);
    ASSERT_NE(player(), nullptr);
    EXPECT_EQ(player()->getName(), Hero);
    for (const unsigned int type : {Koro::ComponentTypeID::SceneNode, Koro::ComponentTypeID::PlayerAction,
                                    Koro::ComponentTypeID::ObjectInventory})
        EXPECT_TRUE(player()->hasComponent(type)) << type;
    EXPECT_FALSE(player()->getBool("PlayerActionComponentIsTicking"));
    EXPECT_EQ(player()->getSaveGameBehaviour(), Koro::SaveGameBehaviour::KeepState);
    EXPECT_FALSE(player()->isOwnedByManager());

    PlayerSetRecorder recorder;
    const auto connection = Koro::connectHandler(module(), Koro::ApplicationModule::EventPlayerSet, &recorder,
                                                 &PlayerSetRecorder::onPlayerSet);
    module().setPlayer(player());
    EXPECT_EQ(recorder.players, std::vector<Koro::GameObject*>{player()});
}

TEST_F(PlayerTest, PlayerAndCameraTravelWithTheMainLevel)
{
    const GameDirectory directory({"dock", "shipwreck"});
    bootIn(directory);
    Koro::Level* dock = level("dock");
    ASSERT_EQ(levels().getMainLevel(), dock);
    Koro::GameObject* camera = dock->getByName(GameCamera, false);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(dock->getByName(Hero, false), player());
    EXPECT_EQ(dock->getActiveCamera(), camera);
    for (const unsigned int type : {Camera, FollowCameraController, FollowCameraInput})
        EXPECT_TRUE(camera->hasComponent(type)) << type;
    EXPECT_EQ(Ogre::any_cast<Ogre::Degree>(camera->getAny("DesiredPitch")), Ogre::Degree(-10.0f));
    EXPECT_FLOAT_EQ(camera->getFloat("DesiredDistance"), 700.0f);
    EXPECT_FLOAT_EQ(camera->getFloat("ShadowDistance"), 10000.0f);
    EXPECT_EQ(camera->get("CameraControllerType"), "ManualYaw");
    EXPECT_EQ(Ogre::any_cast<ObjectName>(camera->getAny("Player")), Hero);
    EXPECT_TRUE(camera->getBool("InputConnected"));
    EXPECT_FALSE(camera->getBool("WorldCollisionEnabled"));
    EXPECT_EQ(camera->getClockName(), ObjectName("DefaultGameClock"));
    EXPECT_EQ(camera->getPriority(), 10);

    ASSERT_TRUE(levels().setMainLevelName("shipwreck"));
    Koro::Level* wreck = level("shipwreck");
    EXPECT_FALSE(dock->has(Hero));
    EXPECT_FALSE(dock->has(GameCamera));
    EXPECT_EQ(wreck->getByName(Hero, false), player());
    EXPECT_EQ(wreck->getByName(GameCamera, false), camera);
    EXPECT_EQ(wreck->getActiveCamera(), camera);

    ASSERT_TRUE(levels().setMainLevelName("shipwreck")) << "naming the current level loads it anew";
    EXPECT_EQ(wreck->getByName(Hero, false), player());
    EXPECT_EQ(wreck->getByName(GameCamera, false), camera);
}

TEST_F(PlayerTest, ALevelThatHoldsAHeroAlreadyKeepsIt)
{
    const GameDirectory directory({"dock", "stage"});
    bootIn(directory);
    Koro::Level* stage = level("stage");
    Koro::GameObject* standIn = stage->createObject(Hero, Koro::GameObjectManager::GameObjectTypeName);
    standIn->setOwnedByManager(false);
    stage->add(Hero, standIn);

    ASSERT_TRUE(levels().setMainLevelName("stage"));
    EXPECT_EQ(stage->getByName(Hero, false), standIn);
    EXPECT_FALSE(level("dock")->has(Hero));
    EXPECT_EQ(player()->_getContainer(), nullptr);
    Koro::Object::destroy(standIn);
}

struct CameraCase
{
    const char* name;
    const char* components;
    std::vector<unsigned int> present;
    std::vector<unsigned int> absent;
};

void PrintTo(const CameraCase& c, std::ostream* out)
{
    *out << c.name;
}

class CameraRepairTest : public PlayerTest, public ::testing::WithParamInterface<CameraCase>
{
};

TEST_P(CameraRepairTest, ACameraFromTheLevelFileFollowsThePlayer)
{
    const GameDirectory directory({"dock"}, std::string(R"(<GameObject name="gameCamera" type="GameObject">)") +
                                                R"(<Component type="Camera"/>)" + GetParam().components +
                                                "</GameObject>");
    bootIn(directory);
    Koro::GameObject* camera = level("dock")->getByName(GameCamera, true);
    for (const unsigned int type : GetParam().present)
        EXPECT_TRUE(camera->hasComponent(type)) << type;
    for (const unsigned int type : GetParam().absent)
        EXPECT_FALSE(camera->hasComponent(type)) << type;
    EXPECT_EQ(level("dock")->getActiveCamera(), camera);
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, CameraRepairTest,
    ::testing::Values(CameraCase{"FreeCameraBecomesAFollowingOne",
                                 R"(<Component type="FreeCameraController"/><Component type="FreeCameraInput"/>)",
                                 {FollowCameraController, FollowCameraInput},
                                 {FreeCameraController, FreeCameraInput}},
                      CameraCase{"FollowingCameraKeepsItsComponents",
                                 R"(<Component type="FollowCameraController"/>)",
                                 {FollowCameraController},
                                 {FollowCameraInput}}),
    [](const ::testing::TestParamInfo<CameraCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, EveryChangeResetsTheGlobalCounter)
{
    const GameDirectory directory({"dock", "shipwreck"});
    bootIn(directory);
    Koro::QuestManagerDesc desc;
    Koro::QuestDesc global;
    global.name = "Global";
    global.variables.push_back({"Count", 0});
    desc.getQuests().push_back(global);
    Koro::QuestManager::getInstance().initFromObjectDesc(desc);
    Koro::Quest* quest = Koro::QuestManager::getInstance().getByName("Global");

    for (const char* next : {"shipwreck", "dock", "dock"})
    {
        quest->setCustomIntVariable("Count", 5);
        ASSERT_TRUE(levels().setMainLevelName(next));
        EXPECT_EQ(quest->getCustomIntVariable("Count"), 0) << next;
    }
}

TEST_F(PlayerTest, LevelsMadeInCodeStopTheTransfer)
{
    const GameDirectory directory({"dock"});
    bootIn(directory);
    Koro::Level* viewer = levels().create(ObjectName("viewer"), Koro::LevelManager::LevelTypeName);
    viewer->setLoadingFromFile(false);

    ASSERT_TRUE(levels().setMainLevel(viewer));
    EXPECT_FALSE(viewer->has(Hero));
    EXPECT_FALSE(viewer->has(GameCamera));
    EXPECT_EQ(level("dock")->getByName(Hero, false), player());
    EXPECT_TRUE(game().logContains("Entering/leaving a Level created in Code (mesh Viewer, Module Library...)! Not "
                                   "transferring game-stuff (player,gameCam)"));
}

} // namespace
