#include "KoroComponentFactory.h"
#include "KoroEventHandler.h"
#include "core/Recorders.h"
#include "engine/core/Coordinates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/ActorControllerComponent.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/InteractionComponent.h"
#include "engine/scene/LevelDesc.h"
#include "engine/scene/LevelManager.h"
#include "engine/scene/ObjectInventoryComponent.h"
#include "engine/scene/PlayerActionComponent.h"
#include "engine/scene/SceneComponents.h"
#include "support/GameSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Koro::GameObject;
using Koro::ObjectName;
namespace TypeID = Koro::ComponentTypeID;

class ComponentsTest : public ::testing::Test
{
protected:
    ComponentsTest() : log(*logs.getDefaultLog()) { Koro::registerSceneComponents(provider); }

    Koro::LogManager logs;
    Koro::Testing::LogRecorder log;
    Koro::ComponentProvider provider;
};

/// Notes each use it hears, as "where: what who object", in a list it may share, and answers as told.
class ActionRecorder
{
public:
    ActionRecorder(std::vector<std::string>& events, std::string where, bool takes)
        : events(events), where(std::move(where)), takes(takes)
    {
    }

    bool onPerformed(const Koro::EventArgs& args)
    {
        const auto& action = Koro::ObjectEventArgs::toSelfType(args);
        events.push_back(where + ": performed " + nameOf(action.getObject()) + " " + nameOf(action.getSecondObject()));
        return takes;
    }
    bool onCombined(const Koro::EventArgs& args)
    {
        const auto& action = Koro::ObjectsCombinedEventArgs::toSelfType(args);
        events.push_back(where + ": combined " + nameOf(action.getObject()) + " " + nameOf(action.getSecondObject()) +
                         " " + nameOf(action.getCombinedObject()));
        return takes;
    }

private:
    std::vector<std::string>& events;
    std::string where;
    bool takes;

    static std::string nameOf(const Koro::Object* object) { return object ? object->getNameAsString() : "null"; }
};

TEST_F(ComponentsTest, TriggeringAnActionFiresOnTheMasterWithOrWithoutASlave)
{
    struct Case
    {
        const char* what;
        bool withSlave;
        unsigned int actionFlags;
        bool ignored;
        bool ignoreFlags;
        bool componentTakesIt;
        bool triggered;
        std::vector<std::string> events;
    };
    const unsigned int all = Koro::PlayerActionComponent::AllActionFlags;
    // The master's interaction component fires; its game object hears what the component's listeners leave.
    const Case cases[] = {
        {"with a slave",
         true,
         all,
         false,
         false,
         false,
         true,
         {"component: combined hero door key", "object: combined hero door key"}},
        {"without a slave",
         false,
         all,
         false,
         false,
         false,
         true,
         {"component: performed hero door", "object: performed hero door"}},
        {"taken by a listener of the component",
         false,
         all,
         false,
         false,
         true,
         true,
         {"component: performed hero door"}},
        {"taken by a listener of the component, with a slave",
         true,
         all,
         false,
         false,
         true,
         true,
         {"component: combined hero door key"}},
        {"flags that do not meet", false, 2, false, false, false, false, {}},
        {"an ignored master", true, all, true, false, false, false, {}},
        {"flags ignored",
         false,
         2,
         true,
         true,
         false,
         true,
         {"component: performed hero door", "object: performed hero door"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObject hero("hero");
        GameObject door("door");
        GameObject key("key");
        auto action = refs::staticPtrCast<Koro::PlayerActionComponent>(hero.addComponent(TypeID::PlayerAction));
        door.addComponent(TypeID::Interaction);
        key.addComponent(TypeID::Interaction);
        ASSERT_TRUE(action.isValid());
        EXPECT_FALSE(action->_triggerAction(true));

        std::vector<std::string> events;
        ActionRecorder onComponent(events, "component", c.componentTakesIt);
        ActionRecorder onObject(events, "object", false);
        Koro::InteractionComponent& interaction = *door.getInteractionComponent().lock();
        auto connections = {
            Koro::connectHandler(interaction, Koro::InteractionComponent::EventActionPerformed, &onComponent,
                                 &ActionRecorder::onPerformed),
            Koro::connectHandler(interaction, Koro::InteractionComponent::EventObjectsCombined, &onComponent,
                                 &ActionRecorder::onCombined),
            Koro::connectHandler(door, Koro::InteractionComponent::EventActionPerformed, &onObject,
                                 &ActionRecorder::onPerformed),
            Koro::connectHandler(door, Koro::InteractionComponent::EventObjectsCombined, &onObject,
                                 &ActionRecorder::onCombined),
        };
        action->setActionFlags(c.actionFlags);
        door.getInteractionComponent()->setIgnored(c.ignored);
        action->setMasterObject(&door);
        action->setSlaveObject(c.withSlave ? &key : nullptr);

        EXPECT_EQ(action->_triggerAction(c.ignoreFlags), c.triggered);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(action->getLastInteractorName(), c.triggered ? ObjectName("door") : ObjectName());
        EXPECT_EQ(action->getLastInteractor().get(), c.triggered ? door.getInteractionComponent().get() : nullptr);
    }
}

TEST_F(ComponentsTest, OnlyTheEventsOfAUseGoOnFromTheInteractionComponentToItsObject)
{
    GameObject door("door");
    door.addComponent(TypeID::Interaction);
    Koro::InteractionComponent& interaction = *door.getInteractionComponent().lock();
    std::vector<std::string> events;
    ActionRecorder onObject(events, "object", false);
    const ObjectName other("EventOther");
    interaction.addEvent(other);
    const auto connections = {
        Koro::connectHandler(door, Koro::InteractionComponent::EventActionPerformed, &onObject,
                             &ActionRecorder::onPerformed),
        Koro::connectHandler(door, other, &onObject, &ActionRecorder::onPerformed),
    };
    EXPECT_FALSE(interaction.fire(other, Koro::ObjectEventArgs(&door, &door)));
    EXPECT_FALSE(
        interaction.fire(Koro::InteractionComponent::EventActionPerformed, Koro::ObjectEventArgs(&door, &door)));
    EXPECT_EQ(events, std::vector<std::string>{"object: performed door door"});
}

TEST_F(ComponentsTest, APlayerHasEveryActionFlagAndAnObjectInteractionFlagOne)
{
    GameObject hero("hero");
    for (unsigned int id : {TypeID::SceneNode, TypeID::PlayerAction, TypeID::ObjectInventory})
        EXPECT_TRUE(hero.addComponent(id).isValid());
    hero.setBool("PlayerActionComponentIsTicking", false);
    auto action = hero.getComponent<Koro::PlayerActionComponent>(false);
    EXPECT_FALSE(action->isTicking());
    EXPECT_EQ(action->getActionFlags(), ~0u);

    GameObject door("door");
    door.addComponent(TypeID::Interaction);
    EXPECT_EQ(door.getInteractionComponent()->getInteractionFlags(), 1u);

    // Naming the last interactor by property finds it by name in the levels.
    Koro::LevelManager levels;
    Koro::Level* level = levels.create("hall", Koro::LevelManager::LevelTypeName);
    level->add("door", &door);
    hero.setAny("LastInteractorName", Ogre::Any(ObjectName("door")));
    EXPECT_EQ(action->getLastInteractor().get(), door.getInteractionComponent().get());
    level->remove("door");
}

TEST_F(ComponentsTest, TheCameraKeepsWhatItIsGivenThroughItsObjectAndItsDescription)
{
    struct Case
    {
        const char* property;
        Ogre::Any value;
        const char* text;
    };
    const Case cases[] = {
        {"Player", Ogre::Any(ObjectName("hero")), "hero"},
        {"DesiredPitch", Ogre::Any(Ogre::Degree(-10)), "-10"},
        {"DesiredDistance", Ogre::Any(700.0f), "700"},
        {"SensitivityMotion", Ogre::Any(0.0f), "0"},
        {"SensitivityRotation", Ogre::Any(Ogre::Vector2(0.0f, 0.0f)), "0 0"},
        {"NearClipDistance", Ogre::Any(20.0f), "20"},
        {"ShadowDistance", Ogre::Any(10000.0f), "10000"},
        {"InputConnected", Ogre::Any(true), "true"},
        {"WorldCollisionEnabled", Ogre::Any(false), "false"},
        {"CameraControllerType", Ogre::Any(std::string("ManualYaw")), "ManualYaw"},
        {"MovementCameraDependent", Ogre::Any(false), "false"},
        {"Position", Ogre::Any(Ogre::Vector3(1, 2, 3)), "1 2 3"},
    };
    GameObject camera("gameCamera");
    for (unsigned int id :
         {TypeID::SceneNode, TypeID::Camera, TypeID::FollowCameraController, TypeID::FollowCameraInput})
        camera.addComponent(id);
    for (const Case& c : cases)
        camera.setAny(c.property, c.value);

    refs::Ptr<Koro::ObjectDesc> desc = camera.createDesc();
    camera.saveToObjectDesc(*desc);
    GameObject copy(static_cast<const Koro::GameObjectDesc&>(*desc));
    copy.load();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.property);
        EXPECT_TRUE(camera.hasObjectProperty(c.property));
        EXPECT_EQ(camera.get(c.property), c.text);
        EXPECT_EQ(copy.get(c.property), c.text);
    }
    EXPECT_EQ(Ogre::any_cast<Ogre::Degree>(copy.getAny("DesiredPitch")), Ogre::Degree(-10));

    // A name no component holds changes nothing and says so; a value of the wrong type is refused.
    EXPECT_FALSE(camera.hasObjectProperty("EditInputConnected"));
    camera.setBool("EditInputConnected", true);
    EXPECT_TRUE(log.logged(Koro::LogLevel::Warning, "EditInputConnected"));
    EXPECT_THROW(camera.setAny("DesiredDistance", Ogre::Any(std::string("far"))), std::bad_cast);
    EXPECT_EQ(camera.get("DesiredDistance"), "700");
}

TEST_F(ComponentsTest, AnActorWalksStraightToItsTargetAndSaysHowTheWalkEnded)
{
    GameObject hero("hero");
    auto actor = refs::dynamicPtrCast<Koro::ActorControllerComponent>(hero.addComponent(TypeID::ActorController));
    ASSERT_TRUE(actor.isValid());
    EXPECT_EQ(hero.getComponent<Koro::ActorControllerComponent>(false), actor);
    EXPECT_GT(actor->getWalkSpeed(), 0.0f);
    EXPECT_GT(actor->getRunSpeed(), actor->getWalkSpeed());
    std::vector<std::string> ends;
    struct Ends
    {
        bool onReached(const Koro::EventArgs& args) { return note("reached", args); }
        bool onCanceled(const Koro::EventArgs& args) { return note("canceled", args); }
        bool note(const char* how, const Koro::EventArgs& args)
        {
            heard->push_back(std::string(how) + " by " + args.getObject()->getNameAsString());
            return false;
        }
        std::vector<std::string>* heard;
    } recorder{&ends};
    auto connections = {
        Koro::connectHandler(*actor, Koro::ActorControllerComponent::EventTargetPositionReached, &recorder,
                             &Ends::onReached),
        Koro::connectHandler(*actor, Koro::ActorControllerComponent::EventTargetMovementCanceled, &recorder,
                             &Ends::onCanceled),
    };

    // 500 units at 100 a second: on the line after each step, exactly there at the end, turned as asked.
    hero.setPosition(Ogre::Vector3(0, 0, 0));
    const Ogre::Vector3 target(300, 0, 400);
    const Koro::Rotate facing(Ogre::Degree(90), Ogre::Degree(0), Ogre::Degree(0));
    actor->moveTo(target, facing, 100.0f);
    EXPECT_EQ(actor->getActorState(), Koro::ActorState::Walking);
    for (int second = 1; second <= 4; ++second)
    {
        hero.update(1.0f);
        EXPECT_TRUE(hero.getPosition().positionEquals(target * (second / 5.0f), 1e-3f)) << second;
    }
    EXPECT_TRUE(ends.empty());
    hero.update(1.5f);
    EXPECT_EQ(hero.getPosition(), target);
    EXPECT_EQ(hero.getRotation(), facing);
    EXPECT_EQ(actor->getActorState(), Koro::ActorState::Idle);
    hero.update(1.0f);
    EXPECT_EQ(ends, std::vector<std::string>{"reached by hero"});

    // Stopped on the way, it stands where it is; only a stop that asks for it says so.
    ends.clear();
    for (bool notify : {true, false})
    {
        actor->moveTo(Ogre::Vector3::ZERO, 100.0f);
        hero.update(1.0f);
        actor->stop(notify, true);
        EXPECT_EQ(actor->getActorState(), Koro::ActorState::Idle);
        const Ogre::Vector3 stoppedAt = hero.getPosition();
        hero.update(1.0f);
        EXPECT_EQ(hero.getPosition(), stoppedAt);
        EXPECT_EQ(hero.getRotation(), facing);
    }
    EXPECT_EQ(ends, std::vector<std::string>{"canceled by hero"});

    // A pose the game holds; walking is only ever asked for with a target, and never at no speed.
    actor->setActorState(Koro::ActorState::Posed);
    actor->setActorState(Koro::ActorState::Walking);
    actor->moveTo(target, 0.0f);
    EXPECT_EQ(actor->getActorState(), Koro::ActorState::Posed);
    EXPECT_TRUE(log.logged(Koro::LogLevel::Warning, "speed"));
    GameObject door("door");
    actor->lookAt(&door);
    EXPECT_EQ(hero.get("LookAtTarget"), "door");
    actor->setLookAtTarget(ObjectName::EMPTY);
    EXPECT_FALSE(actor->getLookAtTarget().isValid());
}

/// Notes what it hears and whether its owner was still known when it died.
class Witness : public Koro::Component
{
public:
    static ObjectName getComponentTypeName() { return "Witness"; }
    static unsigned int getComponentTypeID() { return 201; }
    static inline std::vector<std::string> heard;

    explicit Witness(const Koro::ComponentDesc& desc) : Component(desc) {}
    ~Witness() override { heard.push_back(std::string("died ") + (getGameObject() ? "owned" : "alone")); }
    void onComponentAddedToOwner(Component* component) override
    {
        heard.push_back("added " + component->getTypeName().toString());
    }
    void onComponentRemovedFromOwner(Component* component) override
    {
        heard.push_back("removed " + component->getTypeName().toString());
    }
};

TEST_F(ComponentsTest, AComponentHearsItsOwnersComponentsAndDiesKnowingItsOwner)
{
    provider.registerFactory(new Koro::ComponentFactory<Witness>);
    Witness::heard.clear();
    {
        GameObject owner("owner");
        owner.addComponent(201);
        owner.addComponent(TypeID::SceneNode);
        EXPECT_TRUE(owner.getComponentByID(201, false)->isInitialized());
    }
    EXPECT_EQ(Witness::heard, (std::vector<std::string>{"added Witness", "added SceneNode", "removed SceneNode",
                                                        "removed Witness", "died owned"}));

    // One held elsewhere outlives its owner and forgets it.
    Witness::heard.clear();
    refs::Ptr<Koro::Component> kept;
    {
        GameObject owner("owner");
        kept = owner.addComponent(201);
    }
    EXPECT_EQ(kept->getGameObject(), nullptr);
    EXPECT_FALSE(kept->isInitialized());
    kept = refs::null;
    EXPECT_EQ(Witness::heard, (std::vector<std::string>{"added Witness", "removed Witness", "died alone"}));
}

TEST_F(ComponentsTest, AnInventoryHoldsItemsByNameAndTellsWhoeverListens)
{
    Koro::LevelManager levels;
    Koro::Level* level = levels.create("hall", Koro::LevelManager::LevelTypeName);
    GameObject* lamp = level->create("lamp", "GameObject");
    GameObject hero("hero");
    auto inventory = refs::staticPtrCast<Koro::ObjectInventoryComponent>(hero.addComponent(TypeID::ObjectInventory));

    struct Removals
    {
        bool onRemoved(const Koro::EventArgs& args)
        {
            const GameObject* item = Koro::GameObjectEventArgs::toSelfType(args).getGameObject();
            names.push_back(item ? item->getNameAsString() : "gone");
            return false;
        }
        std::vector<std::string> names;
    } removals;
    refs::Ptr<Koro::Object::Connection> connection =
        Koro::Object::Connect(Koro::ObjectInventoryComponent::EventItemRemovedFromObjectInventory,
                              Koro::createEventHandler(&removals, &Removals::onRemoved));

    EXPECT_TRUE(inventory->addItem("lamp"));
    EXPECT_FALSE(inventory->addItem("lamp"));
    EXPECT_TRUE(inventory->addItem("coin"));
    EXPECT_EQ(inventory->getItemObject("lamp"), lamp);
    EXPECT_EQ(inventory->getItemObject("coin"), nullptr);
    EXPECT_EQ(inventory->getItemObject("rock"), nullptr);
    inventory->clearInventory();
    EXPECT_TRUE(inventory->getItemNames().empty());
    EXPECT_EQ(removals.names, (std::vector<std::string>{"gone", "lamp"}));
}

TEST_F(ComponentsTest, GameObjectsAreCollectedFromDescriptionFilesWithTheirComponentsOwnFields)
{
    const Koro::Testing::ScratchDirectory scratch;
    const std::filesystem::path& folder = scratch.path();
    const std::string single = (folder / "one.xml").string();
    const std::string several = (folder / "many.xml").string();
    const auto interaction = [](const char* name)
    {
        return std::string("<Component type=\"Interaction\"><Properties><Property name=\"m_DescName\" value=\"") +
               name + "\"/></Properties></Component>";
    };
    std::ofstream(single) << "<GameObject name=\"chest\">" << interaction("ID_CHEST") << "</GameObject>";
    std::ofstream(several) << "<Level><GameObject name=\"table\"><GameObject name=\"cup\">" << interaction("ID_CUP")
                           << "</GameObject></GameObject></Level>";

    Koro::LevelDesc desc;
    EXPECT_TRUE(desc.addGameObjectsFromXmlFile(single, nullptr));
    EXPECT_TRUE(desc.addGameObjectsFromXmlFile(several, nullptr));
    EXPECT_FALSE(desc.addGameObjectsFromXmlFile((folder / "absent.xml").string(), nullptr));

    ASSERT_EQ(desc.getGameObjectDescs().size(), 2u);
    const auto descriptiveName = [](const Koro::GameObjectDesc& object)
    {
        const auto* component =
            dynamic_cast<const Koro::InteractionComponentDesc*>(object.findComponentDesc("Interaction").get());
        return component ? component->getDescriptiveName() : ObjectName("not an interaction description");
    };
    EXPECT_EQ(descriptiveName(*desc.getGameObjectDescs()[0]), ObjectName("ID_CHEST"));
    const Koro::GameObjectDesc& table = *desc.getGameObjectDescs()[1];
    ASSERT_EQ(table.getChildren().size(), 1u);
    EXPECT_EQ(descriptiveName(*table.getChildren()[0]), ObjectName("ID_CUP"));
}

} // namespace
