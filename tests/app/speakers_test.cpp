// The speakers' pictures at the sides of the reference area: where the layout puts them at several window sizes,
// their slides in and out, the alignment switch, the side of the next bubble, and the script functions.

#include "GameDirectory.h"
#include "TumoApplicationModule.h"
#include "hud/TumoMultiChoicePresenter.h"
#include "support/GameFixture.h"
#include "support/Pictures.h"

#include "engine/gui/GUIWindow.h"
#include "engine/runtime/Application.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using Tumo::TumoApplicationModule;

constexpr float Step = 0.05f;
/// A picture of 400 x 600 pixels, and one whose texture does not exist.
const char* const TallPicture = "tall.png";
const char* const MissingPicture = "absent.png";

class SpeakersTest : public Koro::Testing::GameFixture
{
protected:
    void SetUp() override
    {
        Koro::Testing::writeTextFile(directory.path() / "media" / TallPicture,
                                     Koro::Testing::encodePng(Koro::Testing::patternPicture(400, 600)));
        Koro::Testing::GameOptions options =
            directory.options({{"game_mode", "None"}, {"starting_level", "stage"}, {"fullscreen", "false"}});
        options.windowSize = {1280, 960};
        options.step = Step;
        boot(options);
        game().advance(Step);
        module = TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule());
        ASSERT_NE(module, nullptr);
    }

    void resize(const Koro::Rect2D& size)
    {
        game().application().setWindowSize(size);
        game().advance(Step);
        ASSERT_EQ(game().application().getWindowSize().width, size.width);
        ASSERT_EQ(game().application().getWindowSize().height, size.height);
    }

    Koro::GUIWindow* left() { return game().element("Tumo/SpeakerImage/Left"); }
    Koro::GUIWindow* right() { return game().element("Tumo/SpeakerImage/Right"); }
    static Tumo::MultiChoicePresenter& presenter() { return Tumo::MultiChoicePresenter::getInstance(); }

    Tumo::Testing::GameDirectory directory{{"stage"}};
    TumoApplicationModule* module = nullptr;
};

TEST_F(SpeakersTest, PicturesStandOnTheBottomLineScaledWithTheWindow)
{
    module->setLeftSpeakerImage(TallPicture, true);
    module->setRightSpeakerImage(MissingPicture, true);
    module->fadeInLeftSpeakerImage(0.0f);
    game().advance(Step);
    // The unknown picture keeps the size a side starts with.
    EXPECT_EQ(module->getRightSpeaker().width, 350.0f);
    EXPECT_EQ(module->getRightSpeaker().height, 800.0f);

    struct Case
    {
        Koro::Rect2D window;
        float leftX, leftY, leftWidth, leftHeight;
        float rightX, rightY;
    };
    // The bottom line lies 168 reference pixels above the area's bottom, scaled by the window's height alone.
    const Case cases[] = {
        {{1280, 960}, 0.0f, 192.0f, 400.0f, 600.0f, 1280.0f, -8.0f},
        {{1920, 1080}, 240.0f, 216.0f, 450.0f, 675.0f, 1680.0f, -9.0f},
        {{1280, 1024}, 0.0f, 32.0f + 204.8f, 400.0f, 600.0f, 1280.0f, 32.0f - 8.0f * 1024.0f / 960.0f},
    };
    for (const Case& c : cases)
    {
        resize(c.window);
        SCOPED_TRACE(std::to_string(c.window.width) + "x" + std::to_string(c.window.height));
        EXPECT_NEAR(left()->getPosition().x.pixels, c.leftX, 1e-3f);
        EXPECT_NEAR(left()->getPosition().y.pixels, c.leftY, 1e-3f);
        EXPECT_NEAR(left()->getSize().x.pixels, c.leftWidth, 1e-3f);
        EXPECT_NEAR(left()->getSize().y.pixels, c.leftHeight, 1e-3f);
        EXPECT_NEAR(right()->getPosition().x.pixels, c.rightX, 1e-3f);
        EXPECT_NEAR(right()->getPosition().y.pixels, c.rightY, 1e-3f);
        EXPECT_EQ(left()->getPosition().x.relative, 0.0f);
        EXPECT_EQ(right()->getPosition().y.relative, 0.0f);
    }
}

TEST_F(SpeakersTest, SlidesGoBetweenTheEdgeAndTheAreaAndIgnoreRepeats)
{
    // No picture, no window: a slide does nothing.
    module->fadeInLeftSpeakerImage(1.0f);
    EXPECT_EQ(left(), nullptr);

    module->setRightSpeakerImage(TallPicture, false);
    module->fadeOutRightSpeakerImage(1.0f);
    game().advance(Step);
    EXPECT_EQ(right()->getPosition().x.pixels, 1280.0f);

    module->fadeInRightSpeakerImage(1.0f);
    game().advance(0.5f);
    const float halfway = right()->getPosition().x.pixels;
    EXPECT_LT(halfway, 1280.0f);
    EXPECT_GT(halfway, 880.0f);
    // A second slide in, while sliding in, neither restarts nor stops it.
    module->fadeInRightSpeakerImage(1.0f);
    EXPECT_EQ(right()->getPosition().x.pixels, halfway);
    game().advance(0.6f);
    EXPECT_EQ(right()->getPosition().x.pixels, 880.0f);
    EXPECT_EQ(right()->getPosition().y.pixels, 192.0f);
    EXPECT_TRUE(module->getRightSpeaker().slidIn);

    module->fadeOutRightSpeakerImage(0.5f);
    game().advance(0.6f);
    EXPECT_EQ(right()->getPosition().x.pixels, 1280.0f);
    EXPECT_TRUE(right()->isVisible());
    EXPECT_FALSE(module->getRightSpeaker().slidIn);
}

TEST_F(SpeakersTest, TopAlignmentWaitsForTheLayoutAndSlidesKeepTheOldOffset)
{
    module->setLeftSpeakerImage(TallPicture, false);
    module->fadeInLeftSpeakerImage(0.0f);
    game().advance(Step);
    EXPECT_EQ(left()->getPosition().y.pixels, 192.0f);

    module->setLeftSpeakerAlignmentTop(true);
    EXPECT_EQ(left()->getPosition().y.pixels, 192.0f);
    module->updateScreenLayout();
    EXPECT_EQ(left()->getPosition().y.pixels, 0.0f);

    module->fadeOutLeftSpeakerImage(0.0f);
    game().advance(Step);
    EXPECT_EQ(left()->getPosition().x.pixels, -400.0f);
    EXPECT_EQ(left()->getPosition().y.pixels, 192.0f);
}

TEST_F(SpeakersTest, ScriptsChoosePicturesSlidesAndTheNextBubble)
{
    Koro::Application& application = game().application();
    // The picture's name comes back to the script.
    application.executeScriptLine("SpeakerProbe = TumoApp:setLeftSpeakerImage('tall.png')");
    EXPECT_TRUE(presenter().isNextBubbleLeft());
    application.executeScriptLine("TumoApp:setRightSpeakerImage(SpeakerProbe)");
    EXPECT_EQ(module->getRightSpeakerImageName(), TallPicture);
    EXPECT_FALSE(presenter().isNextBubbleLeft());
    application.executeScriptLine("TumoApp:setLeftSpeakerImage(SpeakerProbe, false)");
    EXPECT_FALSE(presenter().isNextBubbleLeft());

    struct Line
    {
        const char* script;
        bool nextLeft;
        bool thought;
    };
    const Line lines[] = {
        {"TumoApp:setNextBubbleIsLeft()", true, false},          {"TumoApp:setNextBubbleIsRight()", false, false},
        {"TumoApp:setNextBubbleIsRight(false)", true, false},    {"TumoApp:setThoughtBubblesActive(true)", true, true},
        {"TumoApp:setThoughtBubblesActive(false)", true, false},
    };
    for (const Line& line : lines)
    {
        application.executeScriptLine(line.script);
        EXPECT_EQ(presenter().isNextBubbleLeft(), line.nextLeft) << line.script;
        EXPECT_EQ(presenter().isNextBubbleThought(), line.thought) << line.script;
    }

    // A slide without a time takes a second.
    application.executeScriptLine("TumoApp:fadeInLeftSpeakerImage()");
    game().advance(0.5f);
    EXPECT_LT(left()->getPosition().x.pixels, 0.0f);
    game().advance(0.6f);
    EXPECT_EQ(left()->getPosition().x.pixels, 0.0f);
    application.executeScriptLine("TumoApp:setLeftSpeakerAlignmentTop()");
    module->updateScreenLayout();
    EXPECT_EQ(left()->getPosition().y.pixels, 0.0f);
}

} // namespace
