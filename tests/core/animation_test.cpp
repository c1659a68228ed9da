#include "KoroAnimableProperty.h"
#include "KoroEventHandler.h"
#include "KoroProperty.h"
#include "Lamp.h"
#include "Recorders.h"
#include "engine/core/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Koro;
using Koro::Testing::LogRecorder;
using testing_support::Lamp;

namespace
{

const ObjectName GameClock("DefaultGameClock");

/// Records the finished animations of the objects it is connected to and runs an optional action on each.
class FinishedRecorder
{
public:
    struct Finish
    {
        Object* object;
        ObjectName property;
    };

    refs::Ptr<Object::Connection> watch(Object& object)
    {
        return connectHandler(object, Object::EventAnimationFinished, this, &FinishedRecorder::onAnimationFinished);
    }

    bool onAnimationFinished(const EventArgs& args)
    {
        const auto& animation = static_cast<const AnimationEventArgs&>(args);
        finishes.push_back({animation.getObject(), animation.getPropertyName()});
        if (action)
            action(animation);
        return false;
    }

    std::vector<Finish> finishes;
    std::function<void(const AnimationEventArgs&)> action;
};

class AnimationTest : public ::testing::Test
{
protected:
    AnimationTest() { connection = recorder.watch(lamp); }

    LogManager logs;
    LogRecorder listener{*logs.getDefaultLog()};
    AnimationManager animations;
    FinishedRecorder recorder;
    Lamp lamp;
    refs::Ptr<Object::Connection> connection;
};

TEST_F(AnimationTest, LinearStepsEndExactlyOnTheTargetWithOneEvent)
{
    ASSERT_NE(lamp.animate("Alpha", 1.0f, 1.0f, AnimationMode::Linear), nullptr);
    EXPECT_TRUE(animations.isAnimating(&lamp, "Alpha"));
    animations.advance(GameClock, 0.25f);
    EXPECT_FLOAT_EQ(lamp.getAlpha(), 0.25f);
    animations.advance(GameClock, 0.5f);
    EXPECT_FLOAT_EQ(lamp.getAlpha(), 0.75f);
    EXPECT_TRUE(recorder.finishes.empty());

    animations.advance(GameClock, 0.5f);
    EXPECT_EQ(lamp.getAlpha(), 1.0f);
    ASSERT_EQ(recorder.finishes.size(), 1u);
    EXPECT_EQ(recorder.finishes[0].object, &lamp);
    EXPECT_EQ(recorder.finishes[0].property, ObjectName("Alpha"));
    EXPECT_EQ(animations.count(), 0u);

    animations.advance(GameClock, 1.0f);
    EXPECT_EQ(recorder.finishes.size(), 1u);
}

TEST_F(AnimationTest, StepsThatDoNotAddUpStillLandOnTheTarget)
{
    lamp.animate("Alpha", 0.7f, 0.3f, AnimationMode::EaseOut);
    for (int frame = 0; frame < 10 && animations.count() > 0; ++frame)
        animations.advance(GameClock, 0.1f);
    EXPECT_EQ(lamp.getAlpha(), 0.7f);
    EXPECT_EQ(recorder.finishes.size(), 1u);
}

TEST_F(AnimationTest, ModesShapeTheWay)
{
    struct Case
    {
        unsigned int mode;
        float atQuarter;
        float atHalf;
    };
    constexpr Case cases[] = {
        {AnimationMode::Linear, 0.25f, 0.5f},
        {AnimationMode::EaseInOut, 0.15625f, 0.5f},
        {AnimationMode::EaseIn, 0.0625f, 0.25f},
        {AnimationMode::EaseOut, 0.4375f, 0.75f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        lamp.setAlpha(0.0f);
        lamp.animate("Alpha", 1.0f, 1.0f, c.mode);
        animations.advance(GameClock, 0.25f);
        EXPECT_FLOAT_EQ(lamp.getAlpha(), c.atQuarter);
        animations.advance(GameClock, 0.25f);
        EXPECT_FLOAT_EQ(lamp.getAlpha(), c.atHalf);
        animations.advance(GameClock, 0.5f);
        EXPECT_EQ(lamp.getAlpha(), 1.0f);
    }
    EXPECT_EQ(recorder.finishes.size(), 4u);
}

TEST_F(AnimationTest, EveryKindOfTarget)
{
    lamp.setLayer(-2);
    ASSERT_NE(lamp.animate("Layer", 4, 1.0f, AnimationMode::Linear), nullptr);
    ASSERT_NE(lamp.animate("Tint", Ogre::ColourValue(1.0f, 0.5f, 0.0f, 1.0f), 1.0f, AnimationMode::Linear), nullptr);
    ASSERT_NE(lamp.animate("Offset", std::string("2 -4"), 1.0f, AnimationMode::Linear), nullptr);
    // A whole number is a fine target for a float: C++ picks the int form for a literal 1.
    ASSERT_NE(lamp.animate("Alpha", 1, 1.0f, AnimationMode::Linear), nullptr);
    EXPECT_EQ(animations.count(), 4u);

    animations.advance(GameClock, 0.5f);
    EXPECT_EQ(lamp.getLayer(), 1);
    EXPECT_EQ(lamp.getTint(), Ogre::ColourValue(0.5f, 0.25f, 0.0f, 1.0f));
    EXPECT_EQ(lamp.getOffset(), Ogre::Vector2(1.0f, -2.0f));
    EXPECT_EQ(lamp.getAlpha(), 0.5f);

    animations.advance(GameClock, 0.5f);
    EXPECT_EQ(lamp.getLayer(), 4);
    EXPECT_EQ(lamp.getOffset(), Ogre::Vector2(2.0f, -4.0f));
    EXPECT_EQ(recorder.finishes.size(), 4u);
}

TEST_F(AnimationTest, NewAnimationReplacesTheRunningOneFromWhereItIs)
{
    lamp.animate("Alpha", 1.0f, 1.0f, AnimationMode::Linear);
    animations.advance(GameClock, 0.5f);
    lamp.animate("Alpha", 0.0f, 1.0f, AnimationMode::Linear);
    EXPECT_EQ(animations.count(), 1u);

    animations.advance(GameClock, 0.5f);
    EXPECT_FLOAT_EQ(lamp.getAlpha(), 0.25f);
    animations.advance(GameClock, 0.5f);
    EXPECT_EQ(lamp.getAlpha(), 0.0f);
    EXPECT_EQ(recorder.finishes.size(), 1u);
}

TEST_F(AnimationTest, ZeroDurationSetsAtOnceAndFinishesAtTheNextStep)
{
    lamp.animate("Alpha", 0.5f, 0.0f, AnimationMode::Linear);
    lamp.animate("Layer", 5, std::nanf(""), AnimationMode::Linear);
    EXPECT_EQ(lamp.getAlpha(), 0.5f);
    EXPECT_EQ(lamp.getLayer(), 5);
    EXPECT_TRUE(recorder.finishes.empty());
    animations.advance(GameClock, 0.0f);
    EXPECT_EQ(recorder.finishes.size(), 2u);
    EXPECT_EQ(animations.count(), 0u);
}

TEST_F(AnimationTest, AnimationsRunOnTheirObjectsClock)
{
    const ObjectName menuClock("DefaultClock");
    Lamp menuLamp("menuLamp");
    menuLamp.setAnimationClock(menuClock);
    lamp.animate("Alpha", 1.0f, 1.0f, AnimationMode::Linear);
    menuLamp.animate("Alpha", 1.0f, 1.0f, AnimationMode::Linear);

    animations.advance(menuClock, 0.5f);
    EXPECT_EQ(lamp.getAlpha(), 0.0f);
    EXPECT_EQ(menuLamp.getAlpha(), 0.5f);
}

TEST_F(AnimationTest, StoppingEndsWithoutEventAndKeepsTheValue)
{
    lamp.animate("Alpha", 1.0f, 1.0f, AnimationMode::Linear);
    animations.advance(GameClock, 0.5f);
    EXPECT_TRUE(lamp.stopAnimatingProperty("Alpha"));
    EXPECT_FALSE(lamp.stopAnimatingProperty("Alpha"));
    EXPECT_FALSE(lamp.stopAnimatingProperty("Visible"));
    animations.advance(GameClock, 1.0f);
    EXPECT_EQ(lamp.getAlpha(), 0.5f);
    EXPECT_TRUE(recorder.finishes.empty());

    {
        Lamp shortLived("shortLived");
        shortLived.animate("Alpha", 1.0f, 1.0f, AnimationMode::Linear);
        lamp.animate("Alpha", 1.0f, 1.0f, AnimationMode::Linear);
        EXPECT_EQ(animations.count(), 2u);
    }
    EXPECT_EQ(animations.count(), 1u);
    EXPECT_TRUE(animations.isAnimating(&lamp, "Alpha"));
}

TEST_F(AnimationTest, RefusedAnimationsAreReported)
{
    struct Case
    {
        const char* property;
        Ogre::Any target;
        unsigned int level;
        const char* reason;
    };
    const Case cases[] = {
        {"Missing", Ogre::Any(1.0f), LogLevel::Warning, "unknown property 'Missing' of object 'lamp'"},
        {"Visible", Ogre::Any(false), LogLevel::Warning, "'Visible' of object 'lamp': it is not animable"},
        {"Alpha", Ogre::Any(Ogre::Vector2(1.0f, 1.0f)), LogLevel::Warning, "'Alpha' of object 'lamp' of type"},
        {"Alpha", Ogre::Any(), LogLevel::Warning, "'Alpha' of object 'lamp' of type"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reason);
        listener.messages.clear();
        EXPECT_EQ(lamp.animate(c.property, c.target, 1.0f, AnimationMode::Linear), nullptr);
        EXPECT_TRUE(listener.logged(c.level, c.reason));
    }
    EXPECT_EQ(lamp.animate("Visible", std::string("false"), 1.0f, AnimationMode::Linear), nullptr);
    EXPECT_EQ(lamp.animate("Alpha", Rotate(), 1.0f, AnimationMode::Linear), nullptr);
    EXPECT_EQ(animations.count(), 0u);
    EXPECT_EQ(lamp.getAlpha(), 0.0f);
}

TEST(AnimationWithoutManagerTest, AnimateReportsAnErrorAndReturnsNull)
{
    LogManager logs;
    LogRecorder listener(*logs.getDefaultLog());
    Lamp lamp;
    EXPECT_EQ(lamp.animate("Alpha", 1.0f, 1.0f, AnimationMode::Linear), nullptr);
    EXPECT_FALSE(lamp.stopAnimatingProperty("Alpha"));
    ASSERT_EQ(listener.messages.size(), 1u);
    EXPECT_EQ(listener.messages[0].level, LogLevel::Error);
    EXPECT_EQ(lamp.getAlpha(), 0.0f);
}

TEST_F(AnimationTest, HandlerMayChainANewAnimationOfTheSameProperty)
{
    recorder.action = [this](const AnimationEventArgs&)
    {
        if (recorder.finishes.size() == 1)
            lamp.animate("Alpha", 0.0f, 1.0f, AnimationMode::Linear);
    };
    lamp.animate("Alpha", 1.0f, 0.5f, AnimationMode::Linear);
    // The rest of this step does not reach the animation that the handler started.
    animations.advance(GameClock, 0.75f);
    EXPECT_EQ(lamp.getAlpha(), 1.0f);
    EXPECT_TRUE(animations.isAnimating(&lamp, "Alpha"));

    animations.advance(GameClock, 0.5f);
    EXPECT_EQ(lamp.getAlpha(), 0.5f);
    animations.advance(GameClock, 0.5f);
    EXPECT_EQ(recorder.finishes.size(), 2u);
    EXPECT_EQ(animations.count(), 0u);
}

TEST_F(AnimationTest, HandlerMayDestroyTheObjectWhileItsOtherAnimationsAreDue)
{
    Lamp* doomed = new Lamp("doomed");
    Lamp bystander("bystander");
    refs::Ptr<Object::Connection> doomedConnection = recorder.watch(*doomed);
    refs::Ptr<Object::Connection> bystanderConnection = recorder.watch(bystander);
    recorder.action = [doomed](const AnimationEventArgs& args)
    {
        if (args.getObject() == doomed)
            Object::destroy(doomed);
    };
    doomed->animate("Alpha", 1.0f, 0.5f, AnimationMode::Linear);
    doomed->animate("Layer", 3, 0.5f, AnimationMode::Linear);
    bystander.animate("Alpha", 1.0f, 0.5f, AnimationMode::Linear);

    animations.advance(GameClock, 1.0f);
    ASSERT_EQ(recorder.finishes.size(), 2u);
    EXPECT_EQ(recorder.finishes[0].property, ObjectName("Alpha"));
    EXPECT_EQ(recorder.finishes[1].object, &bystander);
    EXPECT_EQ(bystander.getAlpha(), 1.0f);
    EXPECT_EQ(animations.count(), 0u);
    animations.advance(GameClock, 1.0f);
    EXPECT_EQ(recorder.finishes.size(), 2u);
}

TEST_F(AnimationTest, HandlerMayRunANestedFrame)
{
    Lamp other("other");
    Lamp third("third");
    refs::Ptr<Object::Connection> otherConnection = recorder.watch(other);
    recorder.action = [this](const AnimationEventArgs& args)
    {
        if (args.getObject() == &lamp)
            animations.advance(GameClock, 0.5f);
    };
    lamp.animate("Alpha", 1.0f, 0.5f, AnimationMode::Linear);
    other.animate("Alpha", 1.0f, 0.5f, AnimationMode::Linear);
    third.animate("Alpha", 1.0f, 2.0f, AnimationMode::Linear);

    // The nested frame finishes the second animation, which the outer one must not finish again, and moves the
    // third, which the outer one then moves on.
    animations.advance(GameClock, 0.5f);
    ASSERT_EQ(recorder.finishes.size(), 2u);
    EXPECT_EQ(recorder.finishes[1].object, &other);
    EXPECT_FLOAT_EQ(third.getAlpha(), 0.5f);
    EXPECT_EQ(animations.count(), 1u);
}

TEST_F(AnimationTest, HandlerMayStopAnotherAnimationDueInTheSameStep)
{
    Lamp other("other");
    recorder.action = [&other](const AnimationEventArgs&) { other.stopAnimatingProperty("Alpha"); };
    lamp.animate("Alpha", 1.0f, 0.5f, AnimationMode::Linear);
    other.animate("Alpha", 1.0f, 1.0f, AnimationMode::Linear);
    animations.advance(GameClock, 0.5f);
    EXPECT_EQ(other.getAlpha(), 0.0f);
    EXPECT_EQ(animations.count(), 0u);
}

TEST_F(AnimationTest, SetterMayStopItsOwnAnimation)
{
    lamp.onAlphaWritten = [this] { lamp.stopAnimatingProperty("Alpha"); };
    lamp.animate("Alpha", 1.0f, 1.0f, AnimationMode::Linear);
    animations.advance(GameClock, 0.5f);
    EXPECT_EQ(lamp.alphaWrites, 1);
    EXPECT_EQ(animations.count(), 0u);

    // Stopped by the write of the target itself: the animation ends without reaching it as far as events go.
    lamp.onAlphaWritten = [this]
    {
        if (lamp.getAlpha() == 1.0f)
            lamp.stopAnimatingProperty("Alpha");
    };
    lamp.animate("Alpha", 1.0f, 0.5f, AnimationMode::Linear);
    animations.advance(GameClock, 0.5f);
    EXPECT_EQ(lamp.getAlpha(), 1.0f);
    EXPECT_EQ(animations.count(), 0u);

    // Written at once by a zero duration, and stopped by that very write.
    lamp.onAlphaWritten = [this] { lamp.stopAnimatingProperty("Alpha"); };
    EXPECT_EQ(lamp.animate("Alpha", 0.25f, 0.0f, AnimationMode::Linear), nullptr);
    EXPECT_EQ(lamp.getAlpha(), 0.25f);
    animations.advance(GameClock, 0.5f);
    EXPECT_TRUE(recorder.finishes.empty());
}

} // namespace
