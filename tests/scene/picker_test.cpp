// The object picker: which object of the main level lies under a point of the screen, and the events of a change.

#include "KoroEventHandler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/gui/Cursor.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/LevelManager.h"
#include "engine/scene/ObjectPickerTask.h"
#include "engine/scene/SceneComponents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Koro::GameObject;
using Koro::ObjectName;
using Koro::ObjectPickerTask;

class PickerTest : public ::testing::Test
{
public:
    bool onEntered(const Koro::EventArgs& args) { return note("entered ", args); }
    bool onLeft(const Koro::EventArgs& args) { return note("left ", args); }

protected:
    PickerTest()
    {
        Koro::registerSceneComponents(provider);
        level = levels.create(ObjectName("deck"), Koro::LevelManager::LevelTypeName);
        level->setLoadingFromFile(false);
        EXPECT_TRUE(levels.setMainLevel(level));
        // The camera looks down on the origin: a screen fraction f shows the ground at (f - 0.5) times the span.
        make("camera", Ogre::Vector3::ZERO, false)->addComponent(Koro::ComponentTypeID::Camera);
    }

    GameObject* make(const char* name, const Ogre::Vector3& position, bool interactive = true)
    {
        GameObject* object = level->create(ObjectName(name), Koro::GameObjectManager::GameObjectTypeName);
        object->setPosition(position);
        if (interactive)
            object->addComponent(Koro::ComponentTypeID::Interaction);
        return object;
    }

    /// The screen fraction that shows a ground point.
    static Ogre::Vector2 screenOf(float x, float z)
    {
        return {x / Koro::Level::PickedGroundSpan.x + 0.5f, z / Koro::Level::PickedGroundSpan.y + 0.5f};
    }

    static std::string nameOf(const GameObject* object) { return object ? object->getNameAsString() : "none"; }

    bool note(const char* what, const Koro::EventArgs& args)
    {
        const auto& objectArgs = Koro::ObjectEventArgs::toSelfType(args);
        EXPECT_EQ(objectArgs.getObject(), objectArgs.getSecondObject());
        events.push_back(what + nameOf(dynamic_cast<GameObject*>(objectArgs.getSecondObject())));
        return false;
    }

    Koro::LogManager logs;
    Koro::ComponentProvider provider;
    Koro::LevelManager levels;
    Koro::Level* level = nullptr;
    ObjectPickerTask picker;
    std::vector<std::string> events;
};

TEST_F(PickerTest, TheNearestUsableObjectWithinReachOfTheGroundPointIsPicked)
{
    make("crate", {100.0f, 0.0f, 100.0f});
    make("barrel", {130.0f, 0.0f, 100.0f});
    make("prop", {-200.0f, 0.0f, 0.0f}, false);
    make("hidden", {0.0f, 0.0f, 200.0f})->setQueryFlags(0x1);
    make("asleep", {-200.0f, 0.0f, 200.0f})->setActive(false);
    picker.setQueryMask(0x4);

    struct Case
    {
        Ogre::Vector2 at;
        const char* expected;
    };
    const float reach = ObjectPickerTask::PickRadius;
    const Case cases[] = {
        {screenOf(100.0f, 100.0f), "crate"},
        {screenOf(112.0f, 100.0f), "crate"},
        {screenOf(118.0f, 100.0f), "barrel"},
        {screenOf(100.0f - reach + 1.0f, 100.0f), "crate"},
        {screenOf(100.0f - reach - 1.0f, 100.0f), "none"},
        // Objects the player cannot use, that the mask leaves out or that are inactive are not under the pointer.
        {screenOf(-200.0f, 0.0f), "none"},
        {screenOf(0.0f, 200.0f), "none"},
        {screenOf(-200.0f, 200.0f), "none"},
        // Off the screen the ground point is the origin's stand-in, which picks nothing.
        {Ogre::Vector2(1.5f, 0.5f), "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nameOf(picker.findObjectAt(c.at)), c.expected) << c.at;

    picker.setQueryMask(ObjectPickerTask::AllQueryFlags);
    EXPECT_EQ(nameOf(picker.findObjectAt(screenOf(0.0f, 200.0f))), "hidden");
    level->getCameraStack().clear();
    EXPECT_EQ(picker.findObjectAt(screenOf(100.0f, 100.0f)), nullptr);
}

TEST_F(PickerTest, ObjectsAreCandidatesWhileTheyHaveAnInteractionComponentAndTiesGoToTheLastName)
{
    GameObject* gull = make("gull", {0.0f, 0.0f, -200.0f}, false);
    EXPECT_EQ(picker.findObjectAt(screenOf(0.0f, -200.0f)), nullptr);
    gull->addComponent(Koro::ComponentTypeID::Interaction);
    EXPECT_EQ(picker.findObjectAt(screenOf(0.0f, -200.0f)), gull);
    gull->removeComponent(Koro::ComponentTypeID::Interaction);
    EXPECT_EQ(picker.findObjectAt(screenOf(0.0f, -200.0f)), nullptr);

    // Two objects in one place: the one later in the level's order of names is picked, whichever came first.
    for (const auto& [first, second] : {std::pair("port", "starboard"), std::pair("starboard", "port")})
    {
        GameObject* a = make(first, {200.0f, 0.0f, -20.0f});
        GameObject* b = make(second, {200.0f, 0.0f, -20.0f});
        const ObjectName later = std::max(ObjectName(first), ObjectName(second), level->getObjectMap().key_comp());
        EXPECT_EQ(nameOf(picker.findObjectAt(screenOf(200.0f, -20.0f))), later.toString()) << first << second;
        level->destroyObject(a);
        level->destroyObject(b);
    }
}

TEST_F(PickerTest, AChangeFiresLeftThenEnteredAndAnObjectThatGoesIsForgottenSilently)
{
    GameObject* crate = make("crate", {100.0f, 0.0f, 100.0f});
    make("barrel", {-100.0f, 0.0f, -100.0f});
    Koro::Cursor cursor(nullptr, nullptr);
    const auto entered = Koro::Object::Connect(ObjectPickerTask::EventGameObjectEntered,
                                               Koro::createEventHandler(this, &PickerTest::onEntered));
    const auto left = Koro::Object::Connect(ObjectPickerTask::EventGameObjectLeft,
                                            Koro::createEventHandler(this, &PickerTest::onLeft));
    const auto pointAt = [&cursor](const Ogre::Vector2& at) {
        cursor._setPosition(Koro::USize({at.x, 0.0f}, {at.y, 0.0f}));
    };

    // Only a picker that follows the cursor picks on its updates.
    pointAt(screenOf(100.0f, 100.0f));
    picker.update(0.1f);
    EXPECT_TRUE(events.empty());
    picker.setUseCursorPosition(true);
    picker.update(0.1f);
    picker.update(0.1f);
    EXPECT_EQ(picker.getCurrentObject(), crate);
    pointAt(screenOf(-100.0f, -100.0f));
    picker.update(0.1f);
    pointAt(screenOf(0.0f, 0.0f));
    picker.update(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"entered crate", "left crate", "entered barrel", "left barrel"}));
    EXPECT_EQ(picker.getCurrentObject(), nullptr);

    events.clear();
    pointAt(screenOf(100.0f, 100.0f));
    picker.update(0.1f);
    Koro::Object::destroy(crate);
    EXPECT_EQ(picker.getCurrentObject(), nullptr);
    picker.update(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"entered crate"}));
}

} // namespace
