// The cursor handlers in the running game: hovering with the object's label and cursor, clicking and combining, the
// point-and-click handler's walks and runs to a target, targets and active objects that go, and a level change
// under an active handler.

#include "app/GameDirectory.h"
#include "hud/TumoCursorEventHandler.h"
#include "hud/TumoPointNClickCursorEventHandler.h"
#include "support/GameFixture.h"
#include "support/Pictures.h"

#include "KoroEventHandler.h"
#include "engine/core/GameObject.h"
#include "engine/gui/Cursor.h"
#include "engine/gui/GUIWindow.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Task.h"
#include "engine/scene/ActorControllerComponent.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/InteractionComponent.h"
#include "engine/scene/LevelManager.h"
#include "engine/scene/ObjectInventoryComponent.h"
#include "engine/scene/ObjectPickerTask.h"
#include "engine/scene/PlayerActionComponent.h"
#include "engine/story/Conversation.h"
#include "engine/story/StringTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Koro::GameObject;
using Koro::ObjectName;
using Koro::UVector2;
using Tumo::CursorEventHandler;
using Tumo::PointNClickCursorEventHandler;
using Tumo::Testing::GameDirectory;

/// At 1280 x 960 the game camera, at the origin, shows the ground point (x - 640, 0, y - 480) at the pixel (x, y).
const Koro::Rect2D ReferenceWindow{1280, 960};

struct Spot
{
    int x;
    int y;
    Ogre::Vector3 ground() const { return {static_cast<float>(x - 640), 0.0f, static_cast<float>(y - 480)}; }
};

constexpr Spot Crate{100, 20};
constexpr Spot Barrel{1250, 300};
constexpr Spot Ghost{1000, 600};
constexpr Spot Buoy{1000, 450};
constexpr Spot Rope{200, 650};
constexpr Spot Hook{400, 650};
constexpr Spot Lantern{800, 700};
constexpr Spot Floor{700, 400};
/// The camera's own spot: the ground point there is the origin, which stands for "nothing picked".
constexpr Spot Centre{640, 480};
/// The barrel's attach point, from its position.
const Ogre::Vector3 BarrelAttachOffset(0.0f, 0.0f, 60.0f);

/// Ground points picked from pixels carry the rounding of the screen fractions.
void expectNear(const Ogre::Vector3& actual, const Ogre::Vector3& expected)
{
    EXPECT_LT((actual - expected).length(), 0.01f) << actual << " instead of " << expected;
}

std::string property(const std::string& key, const std::string& value)
{
    return "<Property name=\"" + key + "\" value=\"" + value + "\"/>";
}

std::string position(const Spot& spot)
{
    const Ogre::Vector3 at = spot.ground();
    return property("m_Position", std::to_string(at.x) + " 0 " + std::to_string(at.z));
}

std::string object(const std::string& name, const Spot& spot, const std::string& interaction,
                   const std::string& more = "")
{
    return "<GameObject name=\"" + name + "\"><Properties>" + position(spot) +
           "</Properties><Component type=\"Interaction\"><Properties>" + interaction + "</Properties></Component>" +
           more + "</GameObject>";
}

std::string item(const std::string& name, const Spot& spot, const std::string& textId)
{
    return object(name, spot, property("m_DescName", "ID_ITEM"),
                  "<Component type=\"Item\"><Properties>" + property("m_InventoryDescriptiveName", textId) +
                      property("m_DefaultInventoryInteractionName", "ID_COMBINE") + "</Properties></Component>");
}

const std::string DeckObjects =
    object("crate", Crate,
           property("m_DescName", "ID_CRATE") + property("m_DefaultInteractionCursor", "cursor_use.png") +
               property("m_DefaultInteractionName", "ID_USE")) +
    object("barrel", Barrel,
           property("m_DescName", "ID_BARREL") + property("m_AttachPointUsage", "1") +
               property("m_AttachPosition", "0 0 60") + property("m_AttachRotation", "90 0 0") +
               property("m_DefaultInteractionName", "ID_LOOKAT")) +
    object("ghost", Ghost, property("m_DescName", "ID_GHOST") + property("m_Ignored", "true")) +
    object("buoy", Buoy, property("m_DescName", "ID_BUOY") + property("m_InteractionFlags", "0")) +
    object("lantern", Lantern, property("m_DescName", "ID_LANTERN")) + item("rope", Rope, "ID_ROPE") +
    item("hook", Hook, "ID_HOOK");

const std::string QuayObjects = object("bollard", Crate, property("m_DescName", "ID_BOLLARD"));

const std::string PlayerTexts = "<StringTable name=\"hero\">"
                                "<String id=\"ID_CRATE\">Wooden crate</String>"
                                "<String id=\"ID_BARREL\">Barrel</String>"
                                "<String id=\"ID_ROPE\">Rope</String>"
                                "<String id=\"ID_HOOK\">Hook</String>"
                                "<String id=\"ID_BOLLARD\">Bollard</String>"
                                "</StringTable>";

/// A line of the player's own, for what a look at an object makes the player say.
const std::string Musing = "<Conversation name=\"musing\" stringTable=\"hero\"><Block name=\"line\">"
                           "<Sentence speaker=\"hero\" text=\"ID_BARREL\"/></Block></Conversation>";

/// Every event fired on the objects it listens to, with the objects the arguments name.
class EventLog
{
public:
    void listen(GameObject* object)
    {
        for (const ObjectName& event :
             {CursorEventHandler::EventInteractorLeftClicked, CursorEventHandler::EventInteractorRightClicked,
              Koro::InteractionComponent::EventActionPerformed, Koro::InteractionComponent::EventObjectsCombined})
            connections.push_back(Koro::connectHandler(*object, event, this, &EventLog::note));
    }
    bool note(const Koro::EventArgs& args)
    {
        std::string line = nameOf(args.getObject());
        if (const auto* combined = dynamic_cast<const Koro::ObjectsCombinedEventArgs*>(&args))
            line = "combined " + line + " " + nameOf(combined->getSecondObject()) + " " +
                   nameOf(combined->getCombinedObject());
        else if (const auto* pair = dynamic_cast<const Koro::ObjectEventArgs*>(&args))
            line = "action " + line + " " + nameOf(pair->getSecondObject());
        else
            line = "click " + line;
        lines.push_back(line);
        return false;
    }
    static std::string nameOf(const Koro::Object* object) { return object ? object->getNameAsString() : "none"; }

    std::vector<std::string> lines;

private:
    std::vector<refs::Ptr<Koro::Object::Connection>> connections;
};

class CursorHandlerTest : public Koro::Testing::GameFixture
{
protected:
    void SetUp() override
    {
        directory.addLevel("deck", DeckObjects);
        directory.addLevel("quay", QuayObjects);
        Koro::Testing::writeTextFile(directory.levelFolder("deck") / "cursor_use.png",
                                     Koro::Testing::encodePng(Koro::Testing::patternPicture(16, 16)));
        Koro::Testing::writeTextFile(directory.path() / "hero.string_table.xml", PlayerTexts);
        Koro::Testing::writeTextFile(directory.path() / "media" / "musing.conversation.xml", Musing);
        Koro::Testing::GameOptions options = directory.options({{"game_mode", "None"}, {"starting_level", "deck"}});
        options.windowSize = ReferenceWindow;
        boot(options);
        game().advance(0.1f);
        Koro::StringMultiTable::getInstance().loadFromXmlFile((directory.path() / "hero.string_table.xml").string());
        player()->getComponent<Koro::ObjectInventoryComponent>(false)->addItem(ObjectName("rope"));
        player()->getComponent<Koro::ObjectInventoryComponent>(false)->addItem(ObjectName("hook"));
    }

    static GameObject* player() { return Koro::Application::getInstance().getPlayer(); }
    static GameObject* object(const char* name)
    {
        return Koro::LevelManager::getInstance().getGameObjectByName(ObjectName(name));
    }
    static Koro::Cursor& cursor() { return Koro::Cursor::getInstance(); }
    static Koro::ObjectPickerTask& picker()
    {
        return *dynamic_cast<Koro::ObjectPickerTask*>(
            Koro::TaskManager::getInstance().getByName(Koro::ObjectPickerTask::TaskName, true));
    }
    Koro::GUIWindow* label(const char* name) { return game().element(std::string(name) + "/Label"); }
    void hover(const Spot& spot) { game().move(spot.x, spot.y); }
    /// The pointer rests on the spot for a frame, as a player's does, so that the picker has found what is there.
    void clickOn(const Spot& spot, unsigned int button = Koro::MouseEventArgs::Left)
    {
        hover(spot);
        game().click(spot.x, spot.y, button);
    }

    static Koro::ActorControllerComponent& giveThePlayerLegs(float walkSpeed = 200.0f, float runSpeed = 500.0f)
    {
        refs::Ptr<Koro::Component> legs = player()->addComponent(Koro::ComponentTypeID::ActorController);
        legs->setFloat("WalkSpeed", walkSpeed);
        legs->setFloat("RunSpeed", runSpeed);
        return *player()->getComponent<Koro::ActorControllerComponent>(false);
    }

    GameDirectory directory{{"deck", "quay"}};
};

TEST_F(CursorHandlerTest, HoveringShowsTheObjectsLabelAndCursorAndLeavingTakesThemAway)
{
    // Start-up lets the picker follow the cursor, handler or not.
    EXPECT_TRUE(picker().getUseCursorPosition());
    CursorEventHandler handler;
    hover(Crate);
    EXPECT_EQ(picker().getCurrentObject(), object("crate"));
    EXPECT_EQ(handler.getHoveredObject(), nullptr) << "an inactive handler hears nothing";
    handler.setActive(true);
    // Switching on catches up with what the picker has under the cursor.
    ASSERT_EQ(handler.getHoveredObject(), object("crate"));
    ASSERT_NE(label("crate"), nullptr);

    // "Wooden crate" is 12 characters: the label is 130 wide, its middle over the cursor, held inside the window.
    EXPECT_EQ(label("crate")->getText(), "Wooden crate");
    EXPECT_EQ(label("crate")->getSize(), UVector2({0.0f, 130.0f}, {0.0f, 40.0f}));
    EXPECT_EQ(label("crate")->getPosition(), UVector2({0.0f, 35.0f}, {0.0f, 0.0f}));
    EXPECT_TRUE(label("crate")->isVisible());
    EXPECT_FALSE(label("crate")->isEnabled());
    EXPECT_EQ(cursor().getImage(), ObjectName("cursor_use.png"));
    // The dummy stands in the level where the cursor points.
    GameObject* dummy = handler.getCursorDummy();
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(Koro::LevelManager::getInstance().getMainLevel()->getByName(CursorEventHandler::CursorDummyName, false),
              dummy);

    // Near the right edge the label ends at the edge.
    hover(Barrel);
    EXPECT_EQ(label("crate"), nullptr);
    EXPECT_EQ(cursor().getImage(), ObjectName::DEFAULT);
    ASSERT_NE(label("barrel"), nullptr);
    EXPECT_EQ(label("barrel")->getPosition(), UVector2({0.0f, 1280.0f - 70.0f}, {0.0f, 270.0f}));
    expectNear(dummy->getPosition(), Barrel.ground());

    // An ignored object, one whose flags the player's actions do not share, and bare floor show nothing.
    const std::pair<Spot, const char*> refused[] = {{Ghost, "ghost"}, {Buoy, "buoy"}, {Floor, nullptr}};
    for (const auto& [nothing, picked] : refused)
    {
        hover(nothing);
        // The picker finds the object; the handler refuses it.
        EXPECT_EQ(picker().getCurrentObject(), picked ? object(picked) : nullptr);
        EXPECT_EQ(handler.getHoveredObject(), nullptr);
        EXPECT_EQ(cursor().getImage(), ObjectName::DEFAULT);
        for (const char* name : {"barrel", "ghost", "buoy"})
            EXPECT_EQ(label(name), nullptr) << name;
    }

    // A text missing from the player's table shows its id.
    hover(Lantern);
    ASSERT_NE(label("lantern"), nullptr);
    EXPECT_EQ(label("lantern")->getText(), "ID_LANTERN");
    handler.setActive(false);
    EXPECT_EQ(label("lantern"), nullptr);
    EXPECT_EQ(Koro::LevelManager::getInstance().getMainLevel()->getByName(CursorEventHandler::CursorDummyName, false),
              nullptr);
}

TEST_F(CursorHandlerTest, AnItemKeepsItsLabelUntilItIsLeft)
{
    CursorEventHandler handler;
    handler.setActive(true);
    hover(Rope);
    ASSERT_NE(label("rope"), nullptr);
    // The item's own name and cursor, from its item component.
    EXPECT_EQ(label("rope")->getText(), "Rope");
    EXPECT_EQ(cursor().getImage(), ObjectName::DEFAULT);
    // Leaving the item enters what the picker has now, at once.
    hover(Hook);
    EXPECT_EQ(label("rope"), nullptr);
    EXPECT_EQ(handler.getHoveredObject(), object("hook"));
    ASSERT_NE(label("hook"), nullptr);
}

TEST_F(CursorHandlerTest, ClicksFireOnTheHoveredObjectAndCombineWithTheActiveOne)
{
    CursorEventHandler handler;
    handler.setActive(true);
    EventLog events;
    events.listen(object("crate"));

    clickOn(Crate);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"click crate", "action hero crate"}));
    EXPECT_EQ(player()->getComponent<Koro::PlayerActionComponent>(false)->getLastInteractorName(), ObjectName("crate"));

    // An item that selects itself becomes the active object of every handler that was switched on.
    object("rope")->fire(CursorEventHandler::EventActiveObjectSelected,
                         Koro::GameObjectEventArgs(object("rope"), object("rope")));
    EXPECT_EQ(handler.getActiveObject(), object("rope"));
    events.lines.clear();
    clickOn(Crate);
    clickOn(Crate, Koro::MouseEventArgs::Right);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"click crate", "combined hero crate rope", "click crate"}));
    EXPECT_EQ(handler.getActiveObject(), nullptr) << "the right click deselects the active object";

    // Clicks on the floor act on nothing.
    events.lines.clear();
    clickOn(Floor);
    EXPECT_TRUE(events.lines.empty());
}

TEST_F(CursorHandlerTest, AnObjectThatGoesIsForgottenAsHoveredAndAsActive)
{
    CursorEventHandler handler;
    handler.setActive(true);
    hover(Crate);
    ASSERT_NE(label("crate"), nullptr);
    Koro::Object::destroy(object("crate"));
    EXPECT_EQ(handler.getHoveredObject(), nullptr);
    EXPECT_EQ(label("crate"), nullptr);
    EXPECT_EQ(cursor().getImage(), ObjectName::DEFAULT);

    object("hook")->fire(CursorEventHandler::EventActiveObjectSelected,
                         Koro::GameObjectEventArgs(object("hook"), object("hook")));
    ASSERT_EQ(handler.getActiveObject(), object("hook"));
    player()->getComponent<Koro::ObjectInventoryComponent>(false)->removeItem(ObjectName("hook"));
    EXPECT_EQ(handler.getActiveObject(), nullptr);

    object("rope")->fire(CursorEventHandler::EventActiveObjectSelected,
                         Koro::GameObjectEventArgs(object("rope"), object("rope")));
    Koro::Object::destroy(object("rope"));
    EXPECT_EQ(handler.getActiveObject(), nullptr);
    clickOn(Floor, Koro::MouseEventArgs::Right);
}

TEST_F(CursorHandlerTest, AClickWalksToTheAttachPointAndActsOnArrival)
{
    Koro::ActorControllerComponent& legs = giveThePlayerLegs(2.0f, 5.0f);
    legs.setLookAtTarget(ObjectName("crate"));
    PointNClickCursorEventHandler handler;
    handler.setActive(true);
    EventLog events;
    events.listen(object("barrel"));
    events.listen(object("crate"));

    clickOn(Barrel);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"click barrel"}));
    EXPECT_EQ(legs.getActorState(), Koro::ActorState::Walking);
    EXPECT_FLOAT_EQ(legs.getSpeed(), 3.0f) << "a click walks at one and a half times the walking speed";
    EXPECT_EQ(legs.getTargetPosition(), Barrel.ground() + BarrelAttachOffset);
    EXPECT_EQ(handler.getPendingTarget(), object("barrel"));

    // Faster, so that the walk is over soon; a while after the first click, so that this one is no double click.
    legs.setFloat("WalkSpeed", 2000.0f);
    game().advance(1.0f);
    clickOn(Barrel);
    game().advance(1.0f);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"click barrel", "click barrel", "action hero barrel"}));
    EXPECT_EQ(player()->getPosition(), Barrel.ground() + BarrelAttachOffset);
    EXPECT_EQ(player()->getRotation(), Koro::Rotate(Ogre::Degree(90.0f), Ogre::Degree(0.0f), Ogre::Degree(0.0f)));
    EXPECT_EQ(handler.getPendingTarget(), nullptr);
    // A look at an object while the player does not talk keeps the target to restore and waits for nothing.
    EXPECT_EQ(handler.getLookAtTargetToRestore(), ObjectName("crate"));
    EXPECT_EQ(legs.getLookAtTarget(), ObjectName("crate"));

    // Without an attach point a standing player acts at once; a walking one stops first.
    events.lines.clear();
    clickOn(Crate);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"click crate", "action hero crate"}));
    const auto cancelled = Koro::connectHandler(legs, Koro::ActorControllerComponent::EventTargetMovementCanceled,
                                                &events, &EventLog::note);
    legs.moveTo(Ogre::Vector3(500.0f, 0.0f, 500.0f), 1.0f);
    events.lines.clear();
    game().advance(1.0f);
    clickOn(Crate);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"click crate", "click hero", "action hero crate"}));
    EXPECT_EQ(legs.getActorState(), Koro::ActorState::Idle);
}

TEST_F(CursorHandlerTest, AClickOnTheFloorWalksThereAndADoubleClickRuns)
{
    Koro::ActorControllerComponent& legs = giveThePlayerLegs(2.0f, 5.0f);
    PointNClickCursorEventHandler handler;
    handler.setActive(true);

    clickOn(Floor);
    expectNear(legs.getTargetPosition(), Floor.ground());
    EXPECT_FLOAT_EQ(legs.getSpeed(), 3.0f);
    EXPECT_FALSE(handler.isRunMode());

    // The click that ends the double click leaves the run under way.
    constexpr Spot OpenWater{Lantern.x + 100, Lantern.y};
    hover(OpenWater);
    game().doubleClick(OpenWater.x, OpenWater.y);
    expectNear(legs.getTargetPosition(), OpenWater.ground());
    EXPECT_FLOAT_EQ(legs.getSpeed(), 4.0f) << "a run is at four fifths of the running speed";
    EXPECT_TRUE(handler.isRunMode());

    // The camera's centre picks the origin, which stands for no ground at all.
    legs.stop(false, true);
    const Ogre::Vector3 before = player()->getPosition();
    clickOn(Centre);
    game().advance(0.2f);
    EXPECT_EQ(player()->getPosition(), before);
    EXPECT_EQ(legs.getActorState(), Koro::ActorState::Idle);
}

TEST_F(CursorHandlerTest, ItemsAreTakenUpAndCombinedWithoutAWalk)
{
    Koro::ActorControllerComponent& legs = giveThePlayerLegs();
    PointNClickCursorEventHandler handler;
    handler.setActive(true);
    EventLog events;
    events.listen(object("rope"));

    clickOn(Hook);
    EXPECT_EQ(handler.getActiveObject(), object("hook"));
    clickOn(Rope);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"combined hero rope hook"}));
    EXPECT_EQ(legs.getActorState(), Koro::ActorState::Idle);
    EXPECT_EQ(handler.getPendingTarget(), nullptr);
    EXPECT_EQ(handler.getPendingActiveObject(), nullptr);
}

TEST_F(CursorHandlerTest, ATargetOrActiveObjectThatGoesOnTheWayEndsTheWalkWithoutAnAction)
{
    Koro::ActorControllerComponent& legs = giveThePlayerLegs();
    PointNClickCursorEventHandler handler;
    handler.setActive(true);
    EventLog events;
    events.listen(object("lantern"));

    clickOn(Barrel);
    ASSERT_EQ(handler.getPendingTarget(), object("barrel"));
    Koro::Object::destroy(object("barrel"));
    EXPECT_EQ(handler.getPendingTarget(), nullptr);
    game().advance(10.0f);
    EXPECT_EQ(legs.getActorState(), Koro::ActorState::Idle);

    // The active object taken along goes while the player walks: the combination is off.
    object("hook")->fire(CursorEventHandler::EventActiveObjectSelected,
                         Koro::GameObjectEventArgs(object("hook"), object("hook")));
    object("lantern")->getInteractionComponent().lock()->set("AttachPointUsage", "1");
    clickOn(Lantern);
    ASSERT_EQ(handler.getPendingActiveObject(), object("hook"));
    player()->getComponent<Koro::ObjectInventoryComponent>(false)->removeItem(ObjectName("hook"));
    EXPECT_EQ(handler.getPendingTarget(), nullptr);
    game().advance(10.0f);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"click lantern"}));
}

/// Takes the object away from inside its own interaction event, as a level's script may.
/// Makes the player say a line when the object is acted on, as the game's scripts do for a look at it.
class Muser
{
public:
    explicit Muser(GameObject* target)
        : connection(
              Koro::connectHandler(*target, Koro::InteractionComponent::EventActionPerformed, this, &Muser::muse))
    {
    }
    bool muse(const Koro::EventArgs&)
    {
        EXPECT_TRUE(Koro::ConversationManager::getInstance().start(ObjectName("musing")));
        return false;
    }

private:
    refs::Ptr<Koro::Object::Connection> connection;
};

class Vanisher
{
public:
    explicit Vanisher(GameObject* target)
        : connection(
              Koro::connectHandler(*target, Koro::InteractionComponent::EventActionPerformed, this, &Vanisher::vanish))
    {
    }
    bool vanish(const Koro::EventArgs& args)
    {
        Koro::Object::destroy(Koro::ObjectEventArgs::toSelfType(args).getSecondObject());
        return false;
    }

private:
    refs::Ptr<Koro::Object::Connection> connection;
};

TEST_F(CursorHandlerTest, ALookAtAnObjectFacesItWhileThePlayerTalksAndThenTurnsBack)
{
    Koro::ActorControllerComponent& legs = giveThePlayerLegs(2000.0f);
    player()->addComponent(Koro::ComponentTypeID::Talk);
    legs.setLookAtTarget(ObjectName("crate"));
    PointNClickCursorEventHandler handler;
    handler.setActive(true);
    Muser muser(object("barrel"));

    clickOn(Barrel);
    game().advance(0.5f);
    ASSERT_TRUE(Koro::ConversationManager::getInstance().isRunning());
    EXPECT_EQ(legs.getLookAtTarget(), ObjectName("barrel"));
    EXPECT_EQ(handler.getLookAtTargetToRestore(), ObjectName("crate"));

    game().advance(10.0f);
    EXPECT_FALSE(Koro::ConversationManager::getInstance().isRunning());
    EXPECT_EQ(legs.getLookAtTarget(), ObjectName("crate"));
}

TEST_F(CursorHandlerTest, ATargetThatGoesInsideItsInteractionEventIsNotTouchedAfterwards)
{
    Koro::ActorControllerComponent& legs = giveThePlayerLegs(2000.0f);
    // The player talks when the target is acted on, and would then face it.
    player()->addComponent(Koro::ComponentTypeID::Talk);
    PointNClickCursorEventHandler handler;
    handler.setActive(true);
    Muser muser(object("barrel"));
    Vanisher vanisher(object("barrel"));

    clickOn(Barrel);
    game().advance(1.0f);
    EXPECT_EQ(object("barrel"), nullptr);
    EXPECT_EQ(handler.getPendingTarget(), nullptr);
    EXPECT_EQ(handler.getHoveredObject(), nullptr);
    EXPECT_EQ(legs.getLookAtTarget(), ObjectName()) << "nothing is left to look at";
    clickOn(Floor);
    game().advance(1.0f);
    expectNear(player()->getPosition(), Floor.ground());
}

TEST_F(CursorHandlerTest, ALevelChangeUnderAnActiveHandlerMovesTheDummyAndForgetsTheOldLevel)
{
    Koro::ActorControllerComponent& legs = giveThePlayerLegs();
    PointNClickCursorEventHandler handler;
    handler.setActive(true);
    clickOn(Barrel);
    object("hook")->fire(CursorEventHandler::EventActiveObjectSelected,
                         Koro::GameObjectEventArgs(object("hook"), object("hook")));
    hover(Crate);
    ASSERT_NE(label("crate"), nullptr);
    GameObject* dummy = handler.getCursorDummy();

    Koro::LevelManager& levels = Koro::LevelManager::getInstance();
    ASSERT_TRUE(levels.setMainLevelName(ObjectName("quay")));
    game().advance(0.5f);
    EXPECT_EQ(label("crate"), nullptr);
    EXPECT_EQ(cursor().getImage(), ObjectName::DEFAULT);
    EXPECT_EQ(handler.getActiveObject(), nullptr);
    EXPECT_EQ(handler.getPendingTarget(), nullptr);
    EXPECT_EQ(legs.getActorState(), Koro::ActorState::Idle);
    EXPECT_EQ(handler.getCursorDummy(), dummy);
    EXPECT_EQ(levels.getMainLevel()->getByName(CursorEventHandler::CursorDummyName, false), dummy);
    EXPECT_EQ(levels.getByName(ObjectName("deck"), true)->getByName(CursorEventHandler::CursorDummyName, false),
              nullptr);

    // Still switched on, in the new level.
    hover(Floor);
    hover(Crate);
    ASSERT_NE(label("bollard"), nullptr);
    EXPECT_EQ(label("bollard")->getText(), "Bollard");
    EventLog events;
    events.listen(object("bollard"));
    clickOn(Crate);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"click bollard", "action hero bollard"}));
}

} // namespace
