#include "ModuleHarness.h"

#include "engine/platform/Platform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Koro::Rect2D;
using Tumo::TumoApplicationModule;
using namespace Tumo::Testing;

namespace
{

TEST(ScreenLayout, CentresTheReferenceAreaAndCoversWideMargins)
{
    struct Case
    {
        Rect2D window;
        float scale, scaleX, scaleY, marginX, marginY;
        bool bordersShown;
    };
    const Case cases[] = {
        {{1280, 960}, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, false},
        {{1024, 768}, 0.8f, 1.0f, 1.0f, 0.0f, 0.0f, false},
        {{1920, 1080}, 1.125f, 0.75f, 1.0f, 240.0f, 0.0f, true},
        {{1280, 1024}, 1.0f, 1.0f, 0.9375f, 0.0f, 32.0f, false},
        // A margin of 60 reference pixels is applied but left uncovered.
        {{1400, 960}, 1.0f, 1280.0f / 1400.0f, 1.0f, 60.0f, 0.0f, false},
        {{1500, 960}, 1.0f, 1280.0f / 1500.0f, 1.0f, 110.0f, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.window.width) + "x" + std::to_string(c.window.height));
        const auto layout = TumoApplicationModule::computeScreenLayout(c.window);
        ASSERT_TRUE(layout.has_value());
        EXPECT_FLOAT_EQ(layout->scale, c.scale);
        EXPECT_FLOAT_EQ(layout->scaleX, c.scaleX);
        EXPECT_FLOAT_EQ(layout->scaleY, c.scaleY);
        EXPECT_EQ(layout->offset.x.relative, 0.0f);
        EXPECT_EQ(layout->offset.y.relative, 0.0f);
        EXPECT_FLOAT_EQ(layout->offset.x.pixels, c.marginX);
        EXPECT_FLOAT_EQ(layout->offset.y.pixels, c.marginY);

        const TumoApplicationModule::SideBorders borders = TumoApplicationModule::computeSideBorders(*layout);
        EXPECT_EQ(borders.shown, c.bordersShown);
        // Each border fills its margin over the reference area's height, the right one ending at the window's edge.
        EXPECT_EQ(borders.size, Koro::UVector2({0.0f, c.marginX}, {0.0f, 960.0f * c.scale}));
        EXPECT_EQ(borders.leftPosition, Koro::UVector2({0.0f, 0.0f}, {0.0f, c.marginY}));
        EXPECT_EQ(borders.rightPosition, Koro::UVector2({1.0f, -c.marginX}, {0.0f, c.marginY}));
        EXPECT_FLOAT_EQ(borders.rightPosition.x.asAbsolute(static_cast<float>(c.window.width)),
                        static_cast<float>(c.window.width) - c.marginX);
    }
}

TEST(ScreenLayout, AWindowWithAZeroSideHasNoLayout)
{
    for (const Rect2D window : {Rect2D(0, 960), Rect2D(1280, 0), Rect2D(0, 0)})
        EXPECT_FALSE(TumoApplicationModule::computeScreenLayout(window).has_value());
}

// --- Video modes ----------------------------------------------------------------------------------------------------

class VideoModes : public ModuleHarness
{
protected:
    void writeUserSettings(const std::string& text) { writeTextFile(user / "settings-user.ini", text); }

    /// The module's own warnings.
    std::vector<std::string> warnings() const
    {
        std::vector<std::string> texts;
        for (const LogRecorder::Message& message : recorder.messages)
        {
            if (message.level == Koro::LogLevel::Warning && message.source.starts_with("Tumo::"))
                texts.push_back(message.text);
        }
        return texts;
    }
};

TEST_F(VideoModes, AWindowedSizeNeedNotBeListed)
{
    writeUserSettings("window_size=1000x700\nfullscreen=false\n");
    start();
    std::vector<std::string> modes{"800x600", "1024x768"};
    module->onVideoModeListCreated(modes);

    EXPECT_EQ(application->getWindowSize(), Rect2D(1000, 700));
    EXPECT_TRUE(warnings().empty());
    EXPECT_TRUE(module->onValidateWindowSize({1280, 960}));
}

TEST_F(VideoModes, FullScreenFallsBackToTheFirstModeAndRefusesLaterResizes)
{
    writeUserSettings("window_size=1000x700\nfullscreen=true\n");
    start();
    std::vector<std::string> modes{"800x600", "1024x768"};
    module->onVideoModeListCreated(modes);

    EXPECT_EQ(application->getWindowSize(), Rect2D(800, 600));
    EXPECT_EQ(warnings(), std::vector<std::string>{"Desired resolution '1000x700' not supported. Falling back to "
                                                   "'800x600'"});
    for (int request = 0; request < 2; ++request)
        EXPECT_FALSE(module->onValidateWindowSize({1024, 768}));
    EXPECT_EQ(warnings().back(), "Ignoring window resize request (1024x768");
    EXPECT_EQ(warnings().size(), 3u);
}

TEST_F(VideoModes, FullScreenKeepsAListedSize)
{
    writeUserSettings("window_size=1024x768\nfullscreen=true\n");
    start();
    std::vector<std::string> modes{"800x600", "1024x768"};
    module->onVideoModeListCreated(modes);

    EXPECT_EQ(application->getWindowSize(), Rect2D(1024, 768));
    EXPECT_TRUE(warnings().empty());
}

TEST_F(VideoModes, AnEmptyListChangesNothing)
{
    writeUserSettings("window_size=1000x700\nfullscreen=true\n");
    start();
    std::vector<std::string> modes;
    module->onVideoModeListCreated(modes);

    EXPECT_EQ(recorder.texts(Koro::LogLevel::Error), std::vector<std::string>{"No supported video modes found!"});
    EXPECT_EQ(application->getWindowSize(), Rect2D(1000, 700));
    EXPECT_TRUE(module->onValidateWindowSize({1280, 960}));
}

TEST_F(VideoModes, AFirstStartTakesTheDesktopSizeWhenListed)
{
    auto platform = std::make_unique<Koro::Platform>();
    const Rect2D desktop = platform->getDesktopSize();
    const std::string desktopMode = std::to_string(desktop.width) + "x" + std::to_string(desktop.height);
    start({{"fullscreen", "true"}});
    std::vector<std::string> modes{"640x480", desktopMode};
    module->onVideoModeListCreated(modes);

    EXPECT_EQ(application->getWindowSize(), desktop);
    EXPECT_TRUE(warnings().empty());
    EXPECT_TRUE(module->onValidateWindowSize({640, 480}));
    stop();
}

} // namespace
