// The splash screens, the loading screen and the side borders on the booted game, watched frame by frame.

#include "support/FrameProbe.h"
#include "support/GameFixture.h"

#include "TumoApplicationModule.h"
#include "TumoLoadingScreen.h"

#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/GameState.h"
#include "engine/runtime/Task.h"
#include "engine/runtime/Timer.h"
#include "engine/scene/LevelManager.h"

#include <OgreResourceGroupManager.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Koro::Testing;
using Koro::ObjectName;
using Koro::UDim;
using Koro::UVector2;
namespace fs = std::filesystem;

namespace
{

constexpr float Step = 0.1f;
const char* const Levels[] = {"intro", "map", "dock", "shipwreck", "chart_puzzle"};

Koro::GUIWindow* element(const char* name)
{
    Koro::GUIWindowManager* windows = Koro::GUIWindowManager::getInstancePtr();
    return windows ? windows->getByName(ObjectName(name), false) : nullptr;
}

Koro::Clock& gameClock()
{
    return *Koro::Application::getInstance().getClockManager()->getByName(Koro::ClockManager::DefaultGameClock, true);
}

bool levelChangeOnTop()
{
    return Koro::GameStateManager::getInstance().getTopGameStateName() == ObjectName("LevelChange");
}

class Screens : public GameFixture
{
protected:
    void SetUp() override
    {
        // The staged game with a file for each of its levels, which need hold nothing here.
        copyStagedGame(gameFolder());
        for (const char* level : Levels)
        {
            const fs::path file = gameFolder() / "media" / "levels" / level / (std::string(level) + ".level.xml");
            if (!fs::exists(file))
                writeTextFile(file, std::string("<Level name=\"") + level + "\"/>");
        }
    }

    void TearDown() override
    {
        probe.reset();
        GameFixture::TearDown();
    }

    fs::path gameFolder() const { return scratch.path() / "game"; }

    /// Boots the game in the mode with the window size, `look` running in every frame from the first on.
    GameSession& start(
        const char* gameMode, Koro::Rect2D window, std::function<void()> look = [] {})
    {
        GameOptions options;
        options.gameDirectory = gameFolder();
        options.windowSize = window;
        options.step = Step;
        options.settings = {{"game_mode", gameMode}};
        options.install = [this, look](Koro::Application& application)
        {
            application.loadPlugin(gamePluginPath().string());
            probe = std::make_unique<FrameProbe>(look);
            Koro::TaskManager::getInstance().add(probe->getName(), probe.get());
        };
        return boot(options);
    }

    static Tumo::TumoApplicationModule& module()
    {
        return *Tumo::TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule());
    }

    ScratchDirectory scratch;
    std::unique_ptr<FrameProbe> probe;
};

// --- Splash screens -------------------------------------------------------------------------------------------------

struct SplashFrame
{
    double time;
    std::string logo;
    float alpha;
};

TEST_F(Screens, SplashScreensFollowEachOtherAndFadeTheirLogosIn)
{
    struct Screen
    {
        const char* logo;
        const char* background;
        float holdSeconds;
        UVector2 logoSize;
    };
    const Screen screens[] = {
        {"loxa_games_logo.png", "white.dds", 2.0f, {{0.0f, 640.0f}, {0.0f, 320.0f}}},
        {"mondu_logo_color.dds", "a_mondu_splashscreen.dds", 3.0f, {{0.0f, 512.0f}, {0.0f, 512.0f}}},
        {"b_qzt_splashscreen.dds", "white.dds", 3.0f, {{0.0f, 800.0f}, {0.0f, 560.0f}}},
    };
    // A splash picture of no known name is the engine's company logo, at its place in the resource system's order.
    const char* const otherSplash = "c_harbour_splashscreen.dds";
    const fs::path interface = gameFolder() / "media" / "shared" / "textures" / "interface";
    fs::copy_file(interface / "b_qzt_splashscreen.dds", interface / otherSplash);

    std::vector<SplashFrame> frames;
    std::vector<UVector2> makerBackground;
    const auto look = [&]
    {
        if (const Koro::GUIWindow* logo = element(otherSplash))
            frames.push_back({Koro::Timer::getInstance().totalSec(), otherSplash, logo->getAlpha()});
        for (const Screen& screen : screens)
        {
            const Koro::GUIWindow* logo = element(screen.logo);
            if (!logo || !element(screen.background))
                continue;
            frames.push_back({Koro::Timer::getInstance().totalSec(), screen.logo, logo->getAlpha()});
            EXPECT_EQ(logo->getSize(), screen.logoSize) << screen.logo;
            EXPECT_EQ(logo->getPosition(),
                      UVector2({0.5f, -screen.logoSize.x.pixels / 2.0f}, {0.5f, -screen.logoSize.y.pixels / 2.0f}))
                << screen.logo;
        }
        if (const Koro::GUIWindow* back = element("a_mondu_splashscreen.dds"))
            makerBackground = {back->getPosition(), back->getSize()};
    };
    // Narrower than the 4:3 maker picture, which is shown at the window's width, centred.
    start("Default", {1280, 1024}, look);

    std::vector<std::string> order;
    for (const SplashFrame& frame : frames)
    {
        if (order.empty() || order.back() != frame.logo)
            order.push_back(frame.logo);
    }
    std::vector<std::string> expected{screens[0].logo};
    const Ogre::StringVectorPtr found =
        Ogre::ResourceGroupManager::getSingleton().findResourceNames("General", "*_splashscreen.dds", false);
    for (const std::string& name : *found)
        expected.push_back(name == screens[1].background ? screens[1].logo : name);
    EXPECT_EQ(order, expected);
    const auto other =
        std::count_if(frames.begin(), frames.end(), [&](const SplashFrame& f) { return f.logo == otherSplash; });
    EXPECT_NEAR(static_cast<double>(other) * Step, 2.0, 2 * Step) << "the company logo stands for 2 seconds";
    EXPECT_EQ(makerBackground,
              (std::vector<UVector2>{{{0.0f, 0.0f}, {0.03125f, 0.0f}}, {{1.0f, 0.0f}, {0.9375f, 0.0f}}}));

    for (const Screen& screen : screens)
    {
        SCOPED_TRACE(screen.logo);
        std::vector<SplashFrame> shown;
        std::copy_if(frames.begin(), frames.end(), std::back_inserter(shown),
                     [&](const SplashFrame& frame) { return frame.logo == screen.logo; });
        ASSERT_FALSE(shown.empty());
        const double begin = shown.front().time - Step;
        // The hold counts from the screen's start; the fade-out takes 1.1 s more.
        EXPECT_NEAR(shown.back().time - begin, screen.holdSeconds + 1.1, 2 * Step);
        for (const SplashFrame& frame : shown)
        {
            if (frame.time - begin < 0.5 - Step / 2)
            {
                EXPECT_EQ(frame.alpha, 0.0f) << "at " << frame.time - begin;
            }
        }
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const SplashFrame& f) { return f.alpha == 1.0f; }));
        EXPECT_LT(shown.back().alpha, 0.1f);
    }
    for (const Screen& screen : screens)
        EXPECT_EQ(element(screen.background), nullptr) << screen.background;
}

TEST_F(Screens, ASplashScreenWithoutFadeOutStaysAfterAShortHold)
{
    GameSession& game = start("None", {800, 600});
    const double before = Koro::Timer::getInstance().totalSec();
    module().showSplashScreen("loxa_games_logo.png", "white.dds", false, 0.2f);

    // The logo waits half a second whatever the hold, then the call returns at once with both windows up.
    EXPECT_NEAR(Koro::Timer::getInstance().totalSec() - before, 0.5, Step / 2);
    const Koro::GUIWindow* logo = element("loxa_games_logo.png");
    const Koro::GUIWindow* back = element("white.dds");
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(logo->isVisible());
    EXPECT_TRUE(back->isVisible());
    EXPECT_FALSE(back->isEnabled());
    game.advance(1.0f);
    EXPECT_FLOAT_EQ(logo->getAlpha(), 1.0f);
}

// --- Loading screen -------------------------------------------------------------------------------------------------

TEST_F(Screens, AtStartUpTheLoadingScreenShowsAtOnceAndStays)
{
    start("None", {1920, 1080});

    const Koro::GUIWindow* plate = element("load_background");
    const Koro::GUIWindow* picture = element("load_image");
    const Koro::GUIWindow* text = element("load_text");
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(plate->isVisible());
    EXPECT_TRUE(picture->isVisible());
    EXPECT_EQ(picture->getAlpha(), 1.0f);
    EXPECT_EQ(picture->getImage(), "intro.dds");
    EXPECT_EQ(picture->getLayer(), Tumo::DrawingLayer::LoadingScreen);
    // The reference area at the scale 1.125, centred.
    EXPECT_EQ(picture->getSize(), UVector2({0.0f, 1440.0f}, {0.0f, 1080.0f}));
    EXPECT_EQ(picture->getPosition(), UVector2({0.5f, -720.0f}, {0.5f, -540.0f}));
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(text->getAlpha(), 1.0f);
    EXPECT_EQ(text->getText(), "Loading...");
    EXPECT_FALSE(levelChangeOnTop());
    EXPECT_TRUE(gameClock().isRunning());
}

TEST_F(Screens, WhileAGameRunsTheLoadingScreenFadesInAndOut)
{
    struct LoadingFrame
    {
        bool levelChange;
        bool gameClockRunning;
        float plateAlpha;
        float pictureAlpha;
    };
    std::vector<LoadingFrame> frames;
    bool watching = false;
    std::string picture;
    start("None", {1280, 960},
          [&]
          {
              if (!watching)
                  return;
              const Koro::GUIWindow* plate = element("load_background");
              const Koro::GUIWindow* image = element("load_image");
              if (image)
                  picture = image->getImage();
              frames.push_back({levelChangeOnTop(), gameClock().isRunning(), plate ? plate->getAlpha() : -1.0f,
                                image ? image->getAlpha() : -1.0f});
          });
    ASSERT_TRUE(module().isGameRunning());

    watching = true;
    ASSERT_TRUE(Koro::LevelManager::getInstance().setMainLevelName(ObjectName("map")));
    watching = false;

    EXPECT_EQ(picture, "map.dds");
    ASSERT_GE(frames.size(), 20u);
    EXPECT_TRUE(std::all_of(frames.begin(), frames.end(), [](const LoadingFrame& f) { return f.levelChange; }));
    // Black after 0.4 s, the picture over it by the end of the fade-in, both gone by the end.
    EXPECT_EQ(frames[4].plateAlpha, 1.0f);
    const auto fadeInEnd = std::max_element(
        frames.begin(), frames.end(), [](const auto& a, const auto& b) { return a.pictureAlpha < b.pictureAlpha; });
    EXPECT_FLOAT_EQ(fadeInEnd->pictureAlpha, 1.0f);
    EXPECT_FLOAT_EQ(frames.back().plateAlpha, 0.0f);
    EXPECT_FLOAT_EQ(frames.back().pictureAlpha, 0.0f);
    // The new level's game-time tasks get exactly one frame while the screen is up.
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(), [](const LoadingFrame& f) { return f.gameClockRunning; }), 1);

    for (const char* name : {"load_background", "load_image", "load_text"})
        EXPECT_EQ(element(name), nullptr) << name;
    EXPECT_FALSE(levelChangeOnTop());
    EXPECT_TRUE(gameClock().isRunning());
}

TEST_F(Screens, TheLoadingPictureIsTheLevelsOwnWhenThereIsOne)
{
    start("None", {800, 600});
    Koro::LevelManager::getInstance().create(ObjectName("cellar"), Koro::LevelManager::LevelTypeName);
    struct Case
    {
        const char* level;
        const char* picture;
    };
    // A name the level manager does not know keeps the picture before it.
    const Case cases[] = {{"map", "map.dds"},
                          {"nowhere", "map.dds"},
                          {"cellar", Tumo::LevelLoadingPresenter::DefaultImage},
                          {"dock", "dock.dds"}};
    Tumo::LevelLoadingPresenter presenter;
    EXPECT_EQ(presenter.getLoadingImageName(), Tumo::LevelLoadingPresenter::DefaultImage);
    for (const Case& c : cases)
    {
        presenter.setLevel(ObjectName(c.level));
        EXPECT_EQ(presenter.getLoadingImageName(), c.picture) << c.level;
    }
}

// --- Side borders ---------------------------------------------------------------------------------------------------

TEST_F(Screens, SideBordersFillTheMarginsOfAWideWindow)
{
    start("None", {1920, 1080});
    const Koro::GUIWindow* left = element("Tumo/Border/Left");
    const Koro::GUIWindow* right = element("Tumo/Border/Right");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    for (const Koro::GUIWindow* border : {left, right})
    {
        EXPECT_TRUE(border->isVisible());
        EXPECT_FALSE(border->isEnabled());
        EXPECT_EQ(border->getLayer(), Tumo::DrawingLayer::SideBorders);
        EXPECT_EQ(border->getSize(), UVector2({0.0f, 240.0f}, {0.0f, 1080.0f}));
    }
    EXPECT_EQ(left->getPosition(), UVector2({0.0f, 0.0f}, {0.0f, 0.0f}));
    EXPECT_EQ(right->getPosition(), UVector2({1.0f, -240.0f}, {0.0f, 0.0f}));
    EXPECT_EQ(left->getImage(), "background_bar_left.png");
    EXPECT_EQ(right->getImage(), "background_bar_right.png");
}

} // namespace
