// Every screen of the sample at the window sizes players use: each text shown fits its element at a readable size,
// lies in the window and covers no other text.

#include "hud/SamplePlay.h"
#include "hud/TumoInterface.h"
#include "hud/TumoMultiChoicePresenter.h"
#include "menu/TumoMenuLayoutManager.h"
#include "support/FrameProbe.h"
#include "support/GameFixture.h"

#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/input/KeyCodes.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/GameState.h"
#include "engine/runtime/Task.h"
#include "engine/scene/LevelManager.h"
#include "engine/story/Conversation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Koro::GUIWindowManager;
using Koro::ObjectName;
using Koro::PixelRect;
using Koro::Testing::FrameProbe;

constexpr float Step = 0.05f;
/// Long enough for a menu's fades, a level's loading screen and the message over a new level.
constexpr float SettleSeconds = 1.5f;
constexpr float WaitLimitSeconds = 30.0f;
/// A text shrunk below this share of the size it was designed for no longer reads as the same text.
constexpr float SmallestShareOfDesignedSize = 0.75f;
/// Texts fainter than this are fading and not read.
constexpr float ReadableAlpha = 0.1f;
/// A picture or fill at least this opaque hides the text behind it.
constexpr float OpaqueAlpha = 0.9f;
/// The maker's logo on the first splash screen, and the loading screen's elements.
const char* const SplashLogo = "mondu_logo_color.dds";
const char* const LoadingText = "load_text";
const char* const LoadingPicture = "load_image";
/// Glyphs sit on whole pixels: a pixel of rounding is no overlap.
constexpr float Tolerance = 1.0f;

using Shown = GUIWindowManager::ShownElement;

std::string describe(const Shown& text)
{
    return text.window->getDynamicName().toString() + " \"" + text.window->getText() + "\"";
}

bool inside(const PixelRect& inner, const PixelRect& outer)
{
    return inner.left >= outer.left - Tolerance && inner.top >= outer.top - Tolerance &&
           inner.right <= outer.right + Tolerance && inner.bottom <= outer.bottom + Tolerance;
}

bool overlap(const PixelRect& a, const PixelRect& b)
{
    return a.left < b.right - Tolerance && b.left < a.right - Tolerance && a.top < b.bottom - Tolerance &&
           b.top < a.bottom - Tolerance;
}

bool bounded(const PixelRect& rect)
{
    return rect.right > rect.left && rect.bottom > rect.top;
}

/// Drawn whole, at the end of its fade-in: the element as the drawing shows it, or null.
const Shown* fullyShown(const std::vector<Shown>& shown, const char* name)
{
    const auto found =
        std::find_if(shown.begin(), shown.end(),
                     [&](const Shown& element) { return element.window->getDynamicName() == ObjectName(name); });
    return found != shown.end() && found->alpha >= 1.0f ? &*found : nullptr;
}

class ScreenTextsTest : public Koro::Testing::GameFixture, public ::testing::WithParamInterface<Koro::Rect2D>
{
protected:
    void TearDown() override
    {
        probe.reset();
        GameFixture::TearDown();
    }

    /// Checks the splash screen's logo and the loading screen the first time each shows whole.
    void watchFrames()
    {
        const std::vector<Shown> shown = GUIWindowManager::getInstance().getShownElements();
        if (const Shown* logo = fullyShown(shown, SplashLogo); logo && !splashSeen)
        {
            splashSeen = true;
            EXPECT_TRUE(inside(logo->rect, windowRect())) << SplashLogo;
        }
        if (!loadingSeen && fullyShown(shown, LoadingText) && fullyShown(shown, LoadingPicture))
        {
            loadingSeen = true;
            checkTexts("loading screen", {LoadingText});
        }
    }

    PixelRect windowRect() const
    {
        return PixelRect(0.0f, 0.0f, static_cast<float>(GetParam().width), static_cast<float>(GetParam().height));
    }

    std::unique_ptr<FrameProbe> probe;
    bool splashSeen = false;
    bool loadingSeen = false;

    struct Screen
    {
        const char* name;
        /// Elements whose texts the player must be able to read there.
        std::vector<const char*> read;
        /// Brings the game from the screen before to this one.
        std::function<void()> reach;
    };

    static Tumo::MenuLayoutManager& menus() { return Tumo::MenuLayoutManager::getInstance(); }
    static Tumo::Interface& hud() { return Tumo::Interface::getInstance(); }

    void advanceUntil(const std::function<bool()>& done, const char* what)
    {
        Tumo::Testing::advanceUntil(game(), Step, WaitLimitSeconds, done, what);
    }

    /// Runs the menu function a button runs and waits for the layout it shows.
    void showMenu(const char* function, const char* name)
    {
        menus().executeEventFunction(function);
        advanceUntil([&] { return menus().getCurrentMenuName() == name && !menus().isBusy(); }, name);
        game().advance(SettleSeconds);
    }

    static std::string topState() { return Koro::GameStateManager::getInstance().getTopGameStateName().toString(); }

    void waitForLevel(const char* level)
    {
        advanceUntil(
            [&] {
                return Koro::LevelManager::getInstance().getMainLevelName() == ObjectName(level) &&
                       topState() == "Main";
            },
            level);
        game().advance(SettleSeconds);
    }

    void enterLevel(const char* level)
    {
        ASSERT_TRUE(Koro::LevelManager::getInstance().setMainLevelName(ObjectName(level))) << level;
        waitForLevel(level);
    }

    /// The middle of the element as last laid out, in window pixels.
    static std::pair<int, int> middleOf(const Koro::GUIWindow* element)
    {
        for (const Shown& shown : GUIWindowManager::getInstance().getShownElements())
            if (shown.window == element)
                return {static_cast<int>(0.5f * (shown.rect.left + shown.rect.right)),
                        static_cast<int>(0.5f * (shown.rect.top + shown.rect.bottom))};
        ADD_FAILURE() << "not shown: " << (element ? element->getDynamicName().toString() : "none");
        return {0, 0};
    }

    void clickWindow(const char* name)
    {
        const auto [x, y] = middleOf(game().element(name));
        game().click(x, y);
        game().advance(SettleSeconds);
    }

    void hoverWindow(const Koro::GUIWindow* element)
    {
        const auto [x, y] = middleOf(element);
        game().move(x, y);
        game().advance(SettleSeconds);
    }

    /// Checks the texts the window shows now; a text that an element drawn in front of it hides is not read.
    void checkTexts(const char* screen, const std::vector<const char*>& required = {})
    {
        GUIWindowManager& gui = GUIWindowManager::getInstance();
        const PixelRect window = windowRect();
        const std::vector<Shown> shown = gui.getShownElements();
        std::vector<const Shown*> read;
        for (auto it = shown.begin(); it != shown.end(); ++it)
        {
            if (!it->text || it->text->lineCount == 0 || it->alpha < ReadableAlpha)
                continue;
            const bool hidden = std::any_of(std::next(it), shown.end(),
                                            [&](const Shown& front) {
                                                return front.paints && front.alpha >= OpaqueAlpha &&
                                                       inside(it->text->bounds, front.rect);
                                            });
            if (!hidden)
                read.push_back(&*it);
        }
        ASSERT_FALSE(read.empty()) << screen << ": no text shows";
        for (const char* name : required)
            EXPECT_TRUE(std::any_of(read.begin(), read.end(),
                                    [&](const Shown* text)
                                    { return text->window->getDynamicName() == ObjectName(name); }))
                << screen << ": " << name << " cannot be read";
        for (const Shown* text : read)
        {
            SCOPED_TRACE(std::string(screen) + ": " + describe(*text));
            EXPECT_TRUE(text->text->fits);
            if (bounded(text->rect))
            {
                EXPECT_TRUE(inside(text->text->bounds, text->rect));
            }
            EXPECT_TRUE(inside(text->text->bounds, window));
            const float designed =
                static_cast<float>(gui.getFontCache().getPixelSize(ObjectName(text->font))) * gui.getTextScale();
            EXPECT_GE(static_cast<float>(text->text->pixelSize), SmallestShareOfDesignedSize * designed)
                << "shrunk from " << designed;
        }
        for (std::size_t a = 0; a < read.size(); ++a)
            for (std::size_t b = a + 1; b < read.size(); ++b)
                EXPECT_FALSE(overlap(read[a]->text->bounds, read[b]->text->bounds))
                    << screen << ": " << describe(*read[a]) << " covers " << describe(*read[b]);
    }
};

TEST_P(ScreenTextsTest, EveryTextFitsItsElementAndCoversNoOther)
{
    Koro::Testing::GameOptions options;
    options.windowSize = GetParam();
    options.step = Step;
    options.settings = {{"game_mode", "Default"}, {"starting_level", "intro"}};
    options.install = [this](Koro::Application& application)
    {
        application.loadPlugin(Koro::Testing::gamePluginPath().string());
        probe = std::make_unique<FrameProbe>([this] { watchFrames(); });
        Koro::TaskManager::getInstance().add(probe->getName(), probe.get());
    };
    boot(options);

    const Screen screens[] = {
        {"title menu",
         {"iNewGame", "iEndGame"},
         [&] { advanceUntil([&] { return menus().getCurrentMenuName() == "MenuStart"; }, "title"); }},
        {"options",
         {"iTitle", "iResolution", "iHelp"},
         [&] { showMenu("showOptionsMenu(MenuOptions)", "MenuOptions"); }},
        {"credits", {"iCredits", "iBack"}, [&] { showMenu("showMenu(MenuCredits)", "MenuCredits"); }},
        {"load", {"iTitle", "iFileLoad"}, [&] { showMenu("showLoadMenu(MenuLoad)", "MenuLoad"); }},
        {"quit question", {"iQuestion", "iExitYes"}, [&] { showMenu("showMenu(MenuExit)", "MenuExit"); }},
        {"new game question",
         {"iQuestion", "iNewGameNo"},
         [&] { showMenu("showMenu(MenuNewGameConfirm)", "MenuNewGameConfirm"); }},
        {"restart notice",
         {"iQuestion", "iGameRestartInfoOk"},
         [&] { showMenu("showMenu(MenuOptionsRestartInfo)", "MenuOptionsRestartInfo"); }},
        {"difficulty",
         {"iDifficultyEasy", "iDifficultyDescription"},
         [&]
         {
             showMenu("showMenu(MenuDifficulty)", "MenuDifficulty");
             game().move(0, 0);
             hoverWindow(game().element("iDifficultyEasy"));
         }},
        {"dock",
         {"Tumo/Interface/TextIcon/0", "Tumo/Interface/Timer/Value", "Tumo/Interface/Hint/Text"},
         [&]
         {
             clickWindow("iDifficultyMedium");
             waitForLevel("dock");
         }},
        {"inventory hint",
         {"Tumo/Inventory/Hint", "Tumo/Interface/Inventory/Text/0"},
         [&]
         {
             Tumo::Testing::clickObject(game(), GetParam(), Step, "key");
             game().advance(SettleSeconds);
             hoverWindow(hud().inventoryImageWindows[0]);
         }},
        {"conversation bubble",
         {"Koro/Conversation/Text"},
         [&]
         {
             game().move(0, 0);
             Tumo::Testing::clickObject(game(), GetParam(), Step, "dockhand");
             game().advance(SettleSeconds);
         }},
        {"conversation choices",
         {"dock_talk/multichoice_0", "dock_talk/multichoice_3"},
         [&]
         {
             advanceUntil([] { return !Tumo::MultiChoicePresenter::getInstance().getChoiceWindows().empty(); },
                          "the choices");
             game().advance(SettleSeconds);
         }},
        {"in-game menu",
         {"iResume", "isSave"},
         [&]
         {
             // The last choice says good night.
             game().pressKey(Koro::KeyCode::Up);
             game().pressKey(Koro::KeyCode::Return);
             advanceUntil([] { return !Koro::ConversationManager::getInstance().isRunning(); }, "the talk's end");
             game().advance(SettleSeconds);
             game().pressKey(Koro::KeyCode::Escape);
             advanceUntil([&] { return menus().getCurrentMenuName() == "MenuIngame" && !menus().isBusy(); },
                          "the in-game menu");
             game().advance(SettleSeconds);
         }},
        {"save", {"iTitle", "iFileSave"}, [&] { showMenu("showSaveMenu(MenuSave)", "MenuSave"); }},
        {"overwrite question",
         {"iQuestion", "iFileOverwriteYes"},
         [&] { showMenu("showMenu(MenuFileOverwrite)", "MenuFileOverwrite"); }},
        {"delete question",
         {"iQuestion", "iFileDeleteYes"},
         [&] { showMenu("showMenu(MenuFileDelete)", "MenuFileDelete"); }},
        {"map",
         {"Tumo/Interface/Menu/Text"},
         [&]
         {
             menus().closeMenu();
             advanceUntil([] { return topState() == "Main"; }, "play");
             enterLevel("map");
         }},
        {"wreck", {"Tumo/Interface/TextIcon/0", "Tumo/Interface/Timer/Value"}, [&] { enterLevel("shipwreck"); }},
        {"chart puzzle",
         {"Tumo/Interface/Timer/Value", "Tumo/Interface/Inventory/Text/0"},
         [&]
         {
             enterLevel("chart_puzzle");
             Tumo::Testing::clickObject(game(), GetParam(), Step, "item_jigsaw_chart_nw");
             game().advance(SettleSeconds);
         }},
        {"ending", {"Koro/MessageText"}, [&] { enterLevel("ending"); }},
    };
    EXPECT_TRUE(splashSeen);
    for (const Screen& screen : screens)
    {
        screen.reach();
        if (HasFatalFailure())
            return;
        checkTexts(screen.name, screen.read);
    }
    EXPECT_TRUE(loadingSeen);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ScreenTextsTest,
                         ::testing::Values(Koro::Rect2D{1024, 768}, Koro::Rect2D{1280, 1024}, Koro::Rect2D{1920, 1080}),
                         [](const ::testing::TestParamInfo<Koro::Rect2D>& info)
                         { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

} // namespace
