// Random play: thousands of a player's inputs, drawn towards what the screen shows (the GUI's elements and the
// level's pictures), with the clock run on by varied amounts, the window resized, minimised and left, and now and
// then a jump to another level as the map makes one. Afterwards the game must still answer: the menu opens, and a
// game started there is saved and loaded whole. Each case is seeded on its own, prints its seed and replays it from
// TUMO_TEST_SEED; a failure names the seed, the number of inputs made and the last of them.

#include "TumoApplicationModule.h"
#include "app/TumoGameStateNames.h"
#include "hud/TumoInterface.h"
#include "menu/TumoMenuLayoutManager.h"
#include "save/SavedGameText.h"
#include "sprites/TumoSpriteInteractionComponent.h"
#include "support/GameFixture.h"

#include "KoroAssert.h"
#include "KoroStringConverter.h"
#include "engine/core/GameObject.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/input/KeyCodes.h"
#include "engine/platform/Window.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/GameState.h"
#include "engine/runtime/Settings.h"
#include "engine/scene/Level.h"
#include "engine/scene/LevelManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace
{

namespace KeyCode = Koro::KeyCode;
using Koro::MouseEventArgs;
using Koro::ObjectName;
using Koro::PlatformEventType;
using Koro::Testing::GameOptions;
using Koro::Testing::GameSession;

constexpr Koro::Rect2D StartWindowSize{640, 480};
constexpr float Step = 0.05f;
/// The inputs of one case; the cases together make the run.
constexpr unsigned int InputsPerCase = 2500;
/// How many of the latest inputs a failure lists.
constexpr std::size_t RecentInputCount = 16;
/// Escape presses, or waits, allowed to reach the menu from wherever play ended.
constexpr int MenuAttempts = 12;
/// Longer than the stop-watch's cool-down after an Escape press, and than any fade.
constexpr float MenuAttemptSeconds = 2.5f;
constexpr float SettleSeconds = 1.5f;
/// A change of level, the loading screen included, ends within this.
constexpr float LevelChangeSeconds = 20.0f;
constexpr const char* CheckSaveName = "savegame_7.sav";
const ObjectName SpriteComponentType("SpriteInteraction");

/// The elements whose click ends the process as the player wants it to: random play keeps its presses off them.
constexpr const char* ProcessEndingElements[] = {"iExitYes"};

/// The sample's levels, as its level list gives them.
constexpr const char* Levels[] = {"intro", "map", "dock", "shipwreck", "chart_puzzle", "ending"};

struct StartingPoint
{
    const char* name;
    const char* gameMode;
    const char* level;
};

/// Cases are named by their starting point.
void PrintTo(const StartingPoint& point, std::ostream* out)
{
    *out << point.name;
}

/// Where each case begins; every case then goes where its inputs take it.
constexpr StartingPoint StartingPoints[] = {
    {"TitleMenu", "Default", "intro"},      {"Dock", "None", "dock"},      {"Wreck", "None", "shipwreck"},
    {"Chart", "None", "chart_puzzle"},      {"Map", "None", "map"},        {"Ending", "None", "ending"},
    {"TitleMenuAgain", "Default", "intro"}, {"DockAgain", "None", "dock"},
};

constexpr unsigned int Keys[] = {
    KeyCode::Escape, KeyCode::Return, KeyCode::Up, KeyCode::Down, KeyCode::Left, KeyCode::Right,
    KeyCode::Space,  KeyCode::Tab,    KeyCode::A,  KeyCode::H,    KeyCode::M,    KeyCode::S,
    KeyCode::Q,      KeyCode::Digit1, KeyCode::F1, KeyCode::F5,   KeyCode::F10,  KeyCode::Backspace,
};

constexpr Koro::Rect2D WindowSizes[] = {{640, 480}, {800, 600}, {512, 384}, {960, 540}, {720, 540}};

enum class Input
{
    Move,
    ClickElement,
    ClickObject,
    ClickAnywhere,
    RightClickObject,
    DoubleClick,
    Drag,
    Wheel,
    Key,
    Resize,
    JumpToLevel,
    LeaveWindow,
    Minimise,
};

struct Weighted
{
    Input input;
    unsigned int weight;
};

/// What a player does most, most often; what the screen shows is clicked more than the space between.
constexpr Weighted InputWeights[] = {
    {Input::Move, 18},
    {Input::ClickElement, 24},
    {Input::ClickObject, 16},
    {Input::ClickAnywhere, 8},
    {Input::RightClickObject, 3},
    {Input::DoubleClick, 5},
    {Input::Drag, 4},
    {Input::Wheel, 4},
    {Input::Key, 12},
    {Input::Resize, 1},
    {Input::JumpToLevel, 1},
    {Input::LeaveWindow, 2},
    {Input::Minimise, 1},
};

struct Pause
{
    unsigned int weight;
    float shortest;
    float longest;
};

/// How long the clock runs on after an input, beyond the input's own frame: mostly not at all, at times long
/// enough for a fade, now and then long enough for timers and conversations to go on.
constexpr Pause Pauses[] = {{60, 0.0f, 0.0f}, {28, Step, 3 * Step}, {10, 0.2f, 0.8f}, {2, 1.0f, 3.0f}};

unsigned int chooseSeed(unsigned int caseIndex)
{
    if (const char* given = std::getenv("TUMO_TEST_SEED"))
        return static_cast<unsigned int>(std::strtoul(given, nullptr, 10));
    return std::random_device()() + caseIndex;
}

/// What the process reports when it ends in the middle of play: a sanitizer's report, or an exit of the game's.
struct Progress
{
    unsigned int seed = 0;
    unsigned int inputs = 0;
    bool playing = false;
    std::deque<std::string> recent;

    std::string describe() const
    {
        std::ostringstream text;
        text << "seed " << seed << " (TUMO_TEST_SEED repeats it), after " << inputs << " inputs; the last:";
        for (const std::string& input : recent)
            text << "\n  " << input;
        return text.str();
    }
};

Progress g_progress;

void reportProgress()
{
    if (g_progress.playing)
        std::fprintf(stderr, "Random play ended the process: %s\n", g_progress.describe().c_str());
}

void failOnExit()
{
    if (!g_progress.playing)
        return;
    reportProgress();
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

unsigned int g_failedAssertions = 0;
std::string g_lastFailedAssertion;

bool countFailedAssertion(int condition, const char*, const std::string& message, int line, const std::string& file,
                          const std::string&, bool*)
{
    if (!condition)
    {
        ++g_failedAssertions;
        g_lastFailedAssertion = file + ":" + std::to_string(line) + " " + message;
    }
    return true;
}

template <class Table> const auto& pickWeighted(std::mt19937& random, const Table& table)
{
    unsigned int total = 0;
    for (const auto& entry : table)
        total += entry.weight;
    unsigned int roll = std::uniform_int_distribution<unsigned int>(0, total - 1)(random);
    for (const auto& entry : table)
    {
        if (roll < entry.weight)
            return entry;
        roll -= entry.weight;
    }
    return *std::begin(table);
}

template <class T, std::size_t N> const T& pickOne(std::mt19937& random, const T (&table)[N])
{
    return table[std::uniform_int_distribution<std::size_t>(0, N - 1)(random)];
}

struct Point
{
    int x;
    int y;
};

class RandomPlay : public Koro::Testing::GameFixture, public ::testing::WithParamInterface<StartingPoint>
{
protected:
    void SetUp() override
    {
        m_previousAssertHandler = Koro::setAssertHandler(countFailedAssertion);
        std::atexit(failOnExit);
#if defined(__SANITIZE_ADDRESS__)
        __sanitizer_set_death_callback(reportProgress);
#endif
    }

    void TearDown() override
    {
        g_progress.playing = false;
        GameFixture::TearDown();
        Koro::setAssertHandler(m_previousAssertHandler);
    }

    Koro::Rect2D windowSize()
    {
        return game().application().getWindow()->getSize();
    }

    Point anywhere()
    {
        const Koro::Rect2D size = windowSize();
        return {std::uniform_int_distribution<int>(0, static_cast<int>(size.width) - 1)(m_random),
                std::uniform_int_distribution<int>(0, static_cast<int>(size.height) - 1)(m_random)};
    }

    /// A point of a shown element that lies in the window; anywhere when nothing is shown.
    Point onAnElement()
    {
        const Koro::Rect2D size = windowSize();
        const auto width = static_cast<float>(size.width);
        const auto height = static_cast<float>(size.height);
        std::vector<Koro::PixelRect> targets;
        for (const Koro::GUIWindow* element : Koro::GUIWindowManager::getInstance().getDrawnElements())
        {
            const Koro::PixelRect& rect = element->getScreenRect();
            const Koro::PixelRect inside(std::max(rect.left, 0.0f), std::max(rect.top, 0.0f),
                                         std::min(rect.right, width), std::min(rect.bottom, height));
            if (element->isEnabled() && !inside.isEmpty())
                targets.push_back(inside);
        }
        if (targets.empty())
            return anywhere();
        const Koro::PixelRect& rect =
            targets[std::uniform_int_distribution<std::size_t>(0, targets.size() - 1)(m_random)];
        return {static_cast<int>(std::uniform_real_distribution<float>(rect.left, rect.right)(m_random)),
                static_cast<int>(std::uniform_real_distribution<float>(rect.top, rect.bottom)(m_random))};
    }

    /// The centre of an active picture of the main level; anywhere while there is none.
    Point onAnObject()
    {
        Koro::Level* level = Koro::LevelManager::getInstance().getMainLevel();
        if (!level || Koro::LevelManager::getInstance().isChangingMainLevel())
            return anywhere();
        std::vector<Koro::UVector2> centres;
        for (Koro::GameObject* object : level->getGameObjectsHaving(SpriteComponentType))
        {
            if (!object->isActive())
                continue;
            const refs::Ptr<Tumo::SpriteInteractionComponent> sprite =
                object->getComponent<Tumo::SpriteInteractionComponent>(false);
            if (sprite.isValid())
                centres.push_back(sprite->getSpriteCenter());
        }
        if (centres.empty())
            return anywhere();
        const Koro::UVector2& centre =
            centres[std::uniform_int_distribution<std::size_t>(0, centres.size() - 1)(m_random)];
        const Koro::Rect2D size = windowSize();
        return {static_cast<int>(centre.x.asAbsolute(static_cast<float>(size.width))),
                static_cast<int>(centre.y.asAbsolute(static_cast<float>(size.height)))};
    }

    /// The element a press there would go to.
    static Koro::GUIWindow* pickAt(const Point& point)
    {
        Koro::USize position;
        position.x.pixels = static_cast<float>(point.x);
        position.y.pixels = static_cast<float>(point.y);
        return Koro::GUIWindowManager::getInstance().pick(position);
    }

    /// Whether a press there could reach an element that ends the process: one shown there, whether or not it
    /// takes the mouse yet, since a fade that ends in the press's frame enables it.
    static bool endsTheProcess(const Point& point)
    {
        const auto x = static_cast<float>(point.x);
        const auto y = static_cast<float>(point.y);
        for (const Koro::GUIWindow* element : Koro::GUIWindowManager::getInstance().getDrawnElements())
        {
            const Koro::PixelRect& rect = element->getScreenRect();
            if (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom)
                continue;
            for (const Koro::GUIWindow* inside = element; inside; inside = inside->getParent())
                for (const char* name : ProcessEndingElements)
                    if (inside->getName() == ObjectName(name))
                        return true;
        }
        return false;
    }

    unsigned int anyButton()
    {
        return m_random() % 2 ? MouseEventArgs::Left : MouseEventArgs::Right;
    }

    void pushWindowEvent(SDL_WindowEventID event)
    {
        SDL_Event record{};
        record.type = SDL_WINDOWEVENT;
        record.window.windowID = game().application().getWindow()->_getSdlWindowId();
        record.window.event = static_cast<Uint8>(event);
        SDL_PushEvent(&record);
    }

    bool isInPlay() const
    {
        const Koro::GameStateManager& states = Koro::GameStateManager::getInstance();
        return states.getTopGameStateName() == Tumo::GameStateNames::Main &&
               !Koro::LevelManager::getInstance().isChangingMainLevel();
    }

    /// Notes an input before it is made, so that a failure inside it lists it last.
    static void note(const std::string& input)
    {
        g_progress.recent.push_back(input);
        if (g_progress.recent.size() > RecentInputCount)
            g_progress.recent.pop_front();
    }

    static std::string at(const Point& point)
    {
        std::string text = std::to_string(point.x);
        text += ',';
        text += std::to_string(point.y);
        if (const Koro::GUIWindow* element = pickAt(point))
        {
            text += " on ";
            text += element->getName().toString();
        }
        return text;
    }

    void makeInput(Input input)
    {
        GameSession& session = game();
        switch (input)
        {
        case Input::Move:
        {
            const Point to = m_random() % 2 ? anywhere() : onAnElement();
            note("move to " + at(to));
            session.move(to.x, to.y);
            break;
        }
        case Input::ClickElement:
        case Input::ClickObject:
        case Input::ClickAnywhere:
        case Input::RightClickObject:
        case Input::DoubleClick:
        {
            const Point on = input == Input::ClickElement    ? onAnElement()
                             : input == Input::ClickAnywhere ? anywhere()
                             : input == Input::DoubleClick   ? (m_random() % 2 ? onAnElement() : onAnObject())
                                                             : onAnObject();
            const unsigned int button = input == Input::RightClickObject ? MouseEventArgs::Right
                                        : input == Input::ClickAnywhere  ? anyButton()
                                                                         : MouseEventArgs::Left;
            if (endsTheProcess(on))
            {
                note("move, not a press, to " + at(on));
                session.move(on.x, on.y);
                break;
            }
            note((input == Input::DoubleClick ? "double click " : "click ") + std::to_string(button) + " at " + at(on));
            if (input == Input::DoubleClick)
                session.doubleClick(on.x, on.y, button);
            else
                session.click(on.x, on.y, button);
            break;
        }
        case Input::Drag:
        {
            const Point from = m_random() % 2 ? onAnObject() : onAnElement();
            const Point to = m_random() % 2 ? anywhere() : onAnElement();
            const unsigned int button = anyButton();
            if (endsTheProcess(from))
            {
                note("no drag from " + at(from));
                break;
            }
            note("drag " + std::to_string(button) + " from " + at(from) + " to " + at(to));
            session.press(from.x, from.y, button);
            session.move((from.x + to.x) / 2, (from.y + to.y) / 2);
            session.release(to.x, to.y, button);
            break;
        }
        case Input::Wheel:
        {
            const Point on = onAnElement();
            const int steps = std::uniform_int_distribution<int>(-3, 3)(m_random);
            note("wheel " + std::to_string(steps) + " at " + at(on));
            session.wheel(on.x, on.y, steps);
            break;
        }
        case Input::Key:
        {
            const unsigned int key = pickOne(m_random, Keys);
            note("key " + std::to_string(key));
            session.pressKey(key);
            break;
        }
        case Input::Resize:
        {
            const Koro::Rect2D size = pickOne(m_random, WindowSizes);
            const bool bySetting = m_random() % 2;
            note("window " + Koro::toString(size) + (bySetting ? " by the setting" : " by the window system"));
            // The options' way, or the window system's, as a player dragging the frame.
            if (bySetting)
                session.application().getSettingsManager()->set("window_size", Koro::toString(size), true);
            else
                SDL_SetWindowSize(session.application().getWindow()->_getSdlWindow(), static_cast<int>(size.width),
                                  static_cast<int>(size.height));
            session.advance(Step);
            break;
        }
        case Input::JumpToLevel:
        {
            if (!isInPlay())
            {
                note("no jump outside play");
                break;
            }
            const char* level = pickOne(m_random, Levels);
            note(std::string("jump to ") + level);
            Koro::LevelManager::getInstance().setMainLevelName(ObjectName(level));
            session.advance(Step);
            break;
        }
        case Input::LeaveWindow:
        {
            // Sometimes with a button held over the switch, released in the other window.
            const Point on = onAnElement();
            const bool holding = m_random() % 2 && !endsTheProcess(on);
            note("focus away and back" + (holding ? " holding a button at " + at(on) : std::string()));
            if (holding)
                session.press(on.x, on.y);
            session.windowRecord(PlatformEventType::FocusLost);
            if (holding)
                session.release(on.x, on.y);
            session.advance(std::uniform_real_distribution<float>(Step, 1.0f)(m_random));
            session.windowRecord(PlatformEventType::FocusGained);
            break;
        }
        case Input::Minimise:
        {
            note("minimised and restored");
            pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
            session.advance(std::uniform_real_distribution<float>(Step, 1.0f)(m_random));
            pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
            session.advance(Step);
            break;
        }
        }
    }

    void pause()
    {
        const Pause& pause = pickWeighted(m_random, Pauses);
        if (pause.longest > 0.0f)
            game().advance(std::uniform_real_distribution<float>(pause.shortest, pause.longest)(m_random));
    }

    /// Escape, or waiting out a level change, until the menu state is on top with a screen shown.
    bool reachMenu()
    {
        for (int attempt = 0; attempt < MenuAttempts; ++attempt)
        {
            const Tumo::MenuLayoutManager& menus = Tumo::MenuLayoutManager::getInstance();
            if (Koro::GameStateManager::getInstance().getTopGameStateName() == Tumo::GameStateNames::Menu &&
                menus.hasCurrentMenu() && !menus.isBusy())
                return true;
            if (!Koro::LevelManager::getInstance().isChangingMainLevel())
                game().pressKey(KeyCode::Escape);
            game().advance(MenuAttemptSeconds);
        }
        return false;
    }

    /// Whether the player is in the game rather than in the menu or a change of level: in play or in a talk.
    static bool isPlaying()
    {
        const ObjectName top = Koro::GameStateManager::getInstance().getTopGameStateName();
        return top.isValid() && top != Tumo::GameStateNames::Menu && top != Tumo::GameStateNames::LevelChange &&
               !Koro::LevelManager::getInstance().isChangingMainLevel();
    }

    void waitForPlayOn(const char* level)
    {
        for (float waited = 0.0f; waited < LevelChangeSeconds && !(isPlaying() && mainLevel() == level);
             waited += SettleSeconds)
            game().advance(SettleSeconds);
    }

    /// The game's warnings and errors, and the game states from the bottom, for a failure's message.
    std::string warnings()
    {
        std::istringstream log(game().logText());
        std::string text = "states:";
        for (const auto& state : *Koro::GameStateManager::getInstance().getGameStateStack())
        {
            text += ' ';
            text += state->getName().toString();
        }
        text += "\n";
        for (std::string line; std::getline(log, line);)
            if (line.rfind("WARNING", 0) == 0 || line.rfind("ERROR", 0) == 0)
                text += line + "\n";
        return text;
    }

    static std::string mainLevel()
    {
        return Koro::LevelManager::getInstance().getMainLevelName().toString();
    }

    std::mt19937 m_random;

private:
    Koro::AssertHandler m_previousAssertHandler = nullptr;
};

TEST_P(RandomPlay, ThousandsOfInputsLeaveAGameThatStillOpensItsMenuAndSavesAndLoads)
{
    const StartingPoint& start = GetParam();
    const auto caseIndex = static_cast<unsigned int>(std::find_if(std::begin(StartingPoints), std::end(StartingPoints),
                                                                  [&start](const StartingPoint& point)
                                                                  { return std::string(point.name) == start.name; }) -
                                                     std::begin(StartingPoints));
    g_progress.seed = chooseSeed(caseIndex);
    std::cout << "random play from " << start.name << ": seed " << g_progress.seed << " (TUMO_TEST_SEED repeats it)"
              << std::endl;
    m_random.seed(g_progress.seed);

    GameOptions options;
    options.windowSize = StartWindowSize;
    options.step = Step;
    options.settings = {{"game_mode", start.gameMode}, {"starting_level", start.level}};
    boot(options);
    game().advance(SettleSeconds);

    g_progress.playing = true;
    for (g_progress.inputs = 0; g_progress.inputs < InputsPerCase; ++g_progress.inputs)
    {
        makeInput(pickWeighted(m_random, InputWeights).input);
        pause();
        ASSERT_TRUE(game().isRunning()) << g_progress.describe();
        ASSERT_EQ(g_failedAssertions, 0u) << g_lastFailedAssertion << "; " << g_progress.describe();
    }
    g_progress.playing = false;
    std::cout << "random play from " << start.name << ": " << g_progress.inputs << " inputs, ended on " << mainLevel()
              << " in state " << Koro::GameStateManager::getInstance().getTopGameStateName().toString() << std::endl;

    // A game started from the menu, saved, changed and loaded comes back as it was saved. The change stays on the
    // level, since a load that changes the level runs frames, and the clock with them.
    ASSERT_TRUE(reachMenu()) << "the menu did not open; " << g_progress.describe() << "\n" << warnings();
    // A game of the timed kind, since without time limits the display keeps no timer for a save.
    Tumo::TumoApplicationModule& module =
        *Tumo::TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule());
    module.setRelaxMode(false);
    Tumo::MenuLayoutManager::getInstance().executeEventFunction("startNewGame");
    waitForPlayOn("dock");
    ASSERT_TRUE(isPlaying()) << "no new game on the dock; " << g_progress.describe() << "\n" << warnings();
    ASSERT_EQ(mainLevel(), "dock");
    ASSERT_TRUE(module.saveGame(CheckSaveName));
    const std::string saved = Koro::Testing::describeGame();
    Tumo::Interface& hud = Tumo::Interface::getInstance();
    hud.setHintCount(hud.getHintCount() + 1);
    ASSERT_NE(Koro::Testing::describeGame(), saved);
    ASSERT_TRUE(module.loadGame(CheckSaveName));
    EXPECT_EQ(Koro::Testing::describeGame(), saved);
    EXPECT_EQ(g_failedAssertions, 0u) << g_lastFailedAssertion;
}

INSTANTIATE_TEST_SUITE_P(From, RandomPlay, ::testing::ValuesIn(StartingPoints),
                         [](const ::testing::TestParamInfo<StartingPoint>& info) { return info.param.name; });

} // namespace
