#include "KoroEventHandler.h"
#include "engine/input/InputSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <list>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using Koro::InputSystem;
using Koro::MouseEventArgs;
using Koro::PlatformEvent;
using Type = Koro::PlatformEventType;
using Log = std::vector<std::string>;

// The platform's codes for the keys and pad buttons used below: USB HID usages, and the pad's button order.
namespace Hid
{
constexpr int A = 4;
constexpr int D = 7;
constexpr int S = 22;
constexpr int W = 26;
constexpr int Digit1 = 30;
constexpr int Digit0 = 39;
constexpr int Return = 40;
constexpr int Escape = 41;
constexpr int Space = 44;
constexpr int F1 = 58;
constexpr int F12 = 69;
constexpr int Right = 79;
constexpr int Left = 80;
constexpr int Down = 81;
constexpr int Up = 82;
constexpr int NumpadEnter = 88;
constexpr int RightControl = 228;
constexpr int KeypadDoubleZero = 176;
} // namespace Hid

namespace Pad
{
constexpr int A = 0;
constexpr int B = 1;
constexpr int X = 2;
constexpr int Y = 3;
constexpr int Back = 4;
constexpr int Guide = 5;
constexpr int Start = 6;
constexpr int LeftShoulder = 9;
constexpr int RightShoulder = 10;
constexpr int DPadUp = 11;
constexpr int DPadDown = 12;
constexpr int DPadLeft = 13;
constexpr int DPadRight = 14;
} // namespace Pad

PlatformEvent record(Type type, std::uint32_t time = 0)
{
    PlatformEvent event;
    event.type = type;
    event.timestamp = time;
    return event;
}

PlatformEvent move(int x, int y)
{
    PlatformEvent event = record(Type::MouseMove);
    event.x = x;
    event.y = y;
    return event;
}

PlatformEvent button(Type type, int which, int x, int y, std::uint32_t time)
{
    PlatformEvent event = record(type, time);
    event.code = which;
    event.x = x;
    event.y = y;
    return event;
}

PlatformEvent press(int which, int x, int y, std::uint32_t time = 0)
{
    return button(Type::MouseButtonDown, which, x, y, time);
}

PlatformEvent release(int which, int x, int y, std::uint32_t time = 0)
{
    return button(Type::MouseButtonUp, which, x, y, time);
}

PlatformEvent wheel(int steps, int x, int y)
{
    PlatformEvent event = record(Type::MouseWheel);
    event.relY = steps;
    event.x = x;
    event.y = y;
    return event;
}

PlatformEvent key(Type type, int code, bool repeat = false)
{
    PlatformEvent event = record(type);
    event.code = code;
    event.repeat = repeat;
    return event;
}

PlatformEvent pad(Type type, int code, int device = 0)
{
    PlatformEvent event = record(type);
    event.code = code;
    event.device = device;
    return event;
}

PlatformEvent resized(int width, int height)
{
    PlatformEvent event = record(Type::Resized);
    event.x = width;
    event.y = height;
    return event;
}

/// A move as its pixels and its fractions of the window, a button event as its button, a wheel step as its change.
std::string describe(const Koro::EventArgs& args)
{
    std::ostringstream text;
    if (const auto* mouse = dynamic_cast<const MouseEventArgs*>(&args))
    {
        const Koro::USize& position = mouse->getPosition();
        if (mouse->getButton() != MouseEventArgs::NoButton)
            text << mouse->getButton();
        else if (mouse->getWheelChange() != 0)
            text << mouse->getWheelChange();
        else
            text << position.absX() << ',' << position.absY() << ' ' << position.relX() << ',' << position.relY();
    }
    else if (const auto* keyArgs = dynamic_cast<const Koro::KeyEventArgs*>(&args))
        text << keyArgs->getKey();
    else if (const auto* padArgs = dynamic_cast<const Koro::X360ControllerEventArgs*>(&args))
        text << padArgs->getButton();
    return text.str();
}

class RecordingRouter : public Koro::GuiRouter
{
public:
    explicit RecordingRouter(Log& log) : m_log(log) {}

    void onPointerPosition(const MouseEventArgs& args) override { position = args.getPosition(); }
    bool onPointerMoved(const MouseEventArgs& args) override { return note("gui move ", args); }
    bool onPointerButton(const MouseEventArgs& args, bool down) override
    {
        return note(down ? "gui down " : "gui up ", args);
    }
    bool onPointerClick(const MouseEventArgs& args) override { return note("gui click ", args); }
    bool onPointerDoubleClick(const MouseEventArgs& args) override { return note("gui double ", args); }
    bool onWheel(const MouseEventArgs& args) override { return note("gui wheel ", args); }

    /// What every call answers: whether an element took the event.
    bool take = false;
    /// The last position announced before a move.
    Koro::USize position;

private:
    bool note(const char* what, const MouseEventArgs& args)
    {
        m_log.push_back(what + describe(args));
        return take;
    }

    Log& m_log;
};

/// One handler of one event of the input system; notes the event in the log and may act inside the call.
struct Recorder
{
    bool onEvent(const Koro::EventArgs& args)
    {
        EXPECT_EQ(args.getObject(), InputSystem::getInstancePtr());
        log->push_back(label + " " + describe(args));
        if (action)
            action();
        return false;
    }

    Log* log = nullptr;
    std::string label;
    std::function<void()> action;
};

class Input : public ::testing::Test
{
protected:
    Input()
    {
        input.setWindowSize({800, 600});
        const std::pair<const Koro::ObjectName*, const char*> events[] = {
            {&InputSystem::EventMouseMoved, "sys moved"},
            {&InputSystem::EventMousePressed, "sys pressed"},
            {&InputSystem::EventMouseReleased, "sys released"},
            {&InputSystem::EventMouseClicked, "sys clicked"},
            {&InputSystem::EventMouseDoubleClicked, "sys double"},
            {&InputSystem::EventMouseWheelMoved, "sys wheel"},
            {&InputSystem::EventKeyPressed, "sys key down"},
            {&InputSystem::EventKeyReleased, "sys key up"},
            {&InputSystem::EventX360ControllerButtonPressed, "sys pad down"},
            {&InputSystem::EventX360ControllerButtonReleased, "sys pad up"},
        };
        for (const auto& [event, label] : events)
        {
            Recorder& recorder = recorders.emplace_back();
            recorder.log = &log;
            recorder.label = label;
            connections.push_back(Koro::connectHandler(input, *event, &recorder, &Recorder::onEvent));
        }
    }

    void frame(const std::vector<PlatformEvent>& events)
    {
        log.clear();
        input.processFrame(events, gui);
    }

    Recorder& recorder(const std::string& label)
    {
        for (Recorder& each : recorders)
            if (each.label == label)
                return each;
        throw std::invalid_argument(label);
    }

    Log log;
    InputSystem input;
    RecordingRouter gui{log};
    std::list<Recorder> recorders;
    std::vector<refs::Ptr<Koro::Object::Connection>> connections;
};

constexpr int LeftButton = Koro::MouseButton::Left;
constexpr int RightButton = Koro::MouseButton::Right;

TEST(KeyTable, TranslatesPlatformKeysToScanCodes)
{
    struct Case
    {
        int platformKey;
        unsigned int key;
    };
    const Case cases[] = {
        {Hid::Escape, 1},
        {Hid::W, 17},
        {Hid::Return, 28},
        {Hid::A, 30},
        {Hid::S, 31},
        {Hid::D, 32},
        {Hid::Space, 57},
        {Hid::Up, 200},
        {Hid::Left, 203},
        {Hid::Right, 205},
        {Hid::Down, 208},
        {Hid::Digit1, 2},
        {Hid::Digit0, 11},
        {Hid::F1, 59},
        {Hid::F12, 88},
        {Hid::NumpadEnter, 156},
        {Hid::RightControl, 157},
        // Keys without a scan code, and codes no key has.
        {Hid::KeypadDoubleZero, 0},
        {0, 0},
        {-1, 0},
        {512, 0},
        {100000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Koro::translateKey(c.platformKey), c.key) << "platform key " << c.platformKey;
}

TEST(PadTable, TranslatesPlatformButtonsToMasks)
{
    struct Case
    {
        int platformButton;
        unsigned int mask;
    };
    const Case cases[] = {
        {Pad::A, 0x1000},
        {Pad::B, 0x2000},
        {Pad::X, 0x4000},
        {Pad::Y, 0x8000},
        {Pad::DPadUp, 0x0001},
        {Pad::DPadDown, 0x0002},
        {Pad::DPadLeft, 0x0004},
        {Pad::DPadRight, 0x0008},
        {Pad::Start, 0x0010},
        {Pad::Back, 0x0020},
        {Pad::LeftShoulder, 0x0100},
        {Pad::RightShoulder, 0x0200},
        {Pad::Guide, 0},
        {-1, 0},
        {99, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Koro::translatePadButton(c.platformButton), c.mask) << "platform button " << c.platformButton;
}

TEST_F(Input, KeysAndPadButtonsFireOncePerPressWithTheirCodes)
{
    frame({key(Type::KeyDown, Hid::Escape), key(Type::KeyDown, Hid::Escape, true), key(Type::KeyUp, Hid::Escape),
           key(Type::KeyUp, Hid::W), key(Type::KeyDown, Hid::KeypadDoubleZero), pad(Type::ControllerButtonDown, Pad::A),
           pad(Type::ControllerButtonDown, Pad::Guide), pad(Type::ControllerButtonUp, Pad::A),
           pad(Type::ControllerButtonUp, Pad::A)});

    EXPECT_EQ(log, (Log{"sys key down 1", "sys key up 1", "sys pad down 4096", "sys pad up 4096"}));
}

TEST_F(Input, MovesMergeIntoOnePerFrame)
{
    frame({move(10, 20), move(30, 40), move(400, 300)});
    EXPECT_EQ(log, (Log{"sys moved 400,300 0.5,0.5", "gui move 400,300 0.5,0.5"}));

    // Back where the last move left the pointer, and a frame without moves: nothing to tell.
    frame({move(5, 5), move(400, 300)});
    EXPECT_TRUE(log.empty());
    frame({});
    EXPECT_TRUE(log.empty());

    frame({resized(1600, 1200), move(400, 900)});
    EXPECT_EQ(log, (Log{"sys moved 400,900 0.25,0.75", "gui move 400,900 0.25,0.75"}));
}

TEST_F(Input, TheCursorHasTheNewPositionWhenTheMoveHandlersRun)
{
    Koro::USize seen;
    recorder("sys moved").action = [&] { seen = gui.position; };
    frame({move(200, 150)});
    EXPECT_EQ(seen.absX(), 200);
    EXPECT_EQ(seen.absY(), 150);
}

TEST_F(Input, EveryButtonRecordFollowsAMoveToItsPosition)
{
    frame({move(10, 10), press(LeftButton, 50, 60, 0), move(70, 80), release(LeftButton, 70, 80, 100)});

    EXPECT_EQ(log, (Log{"sys moved 50,60 0.0625,0.1", "gui move 50,60 0.0625,0.1", "gui down 0", "sys pressed 0",
                        "sys moved 70,80 0.0875,0.133333", "gui move 70,80 0.0875,0.133333", "gui up 0",
                        "sys released 0", "gui click 0", "sys clicked 0"}));
}

TEST_F(Input, DoubleClickReadsPressReleaseClickPressDoubleClickReleaseClick)
{
    frame({press(LeftButton, 100, 100, 0), release(LeftButton, 100, 100, 80), press(LeftButton, 100, 100, 300),
           release(LeftButton, 100, 100, 380)});

    EXPECT_EQ(log,
              (Log{"sys moved 100,100 0.125,0.166667", "gui move 100,100 0.125,0.166667", "gui down 0", "sys pressed 0",
                   "gui up 0", "sys released 0", "gui click 0", "sys clicked 0", "gui down 0", "sys pressed 0",
                   "gui double 0", "sys double 0", "gui up 0", "sys released 0", "gui click 0", "sys clicked 0"}));
}

TEST_F(Input, DoubleClickNeedsTheSameButtonWithinItsTimeAndDistance)
{
    struct Case
    {
        const char* name;
        int secondButton;
        std::uint32_t delay;
        int dx;
        int dy;
        bool doubleClick;
    };
    const Case cases[] = {
        {"at the time limit", LeftButton, 400, 0, 0, true},      {"too late", LeftButton, 401, 0, 0, false},
        {"at the distance limit", LeftButton, 100, 0, -4, true}, {"too far", LeftButton, 100, 3, 3, false},
        {"other button", RightButton, 100, 0, 0, false},
    };
    constexpr std::uint32_t CaseSpacing = 10000;
    constexpr int X = 200;
    constexpr int Y = 200;
    std::uint32_t start = 0;
    for (const Case& c : cases)
    {
        start += CaseSpacing;
        const std::uint32_t then = start + c.delay;
        frame({press(LeftButton, X, Y, start), release(LeftButton, X, Y, start),
               press(c.secondButton, X + c.dx, Y + c.dy, then), release(c.secondButton, X + c.dx, Y + c.dy, then)});
        EXPECT_EQ(std::count(log.begin(), log.end(), "sys double 0"), c.doubleClick ? 1 : 0) << c.name;
    }

    // A third quick press starts a new pair instead of making a second double click.
    start += CaseSpacing;
    frame({press(LeftButton, X, Y, start), release(LeftButton, X, Y, start), press(LeftButton, X, Y, start + 100),
           release(LeftButton, X, Y, start + 100), press(LeftButton, X, Y, start + 200)});
    EXPECT_EQ(std::count(log.begin(), log.end(), "sys double 0"), 1);
}

TEST_F(Input, ElementsHearButtonsAndTheWheelFirstAndNeverSwallowThem)
{
    frame({move(300, 300)});
    gui.take = true;

    frame(
        {press(RightButton, 300, 300, 0), release(RightButton, 300, 300, 50), wheel(1, 300, 300), wheel(-2, 300, 300)});
    EXPECT_EQ(log, (Log{"gui down 1", "sys pressed 1", "gui up 1", "sys released 1", "gui click 1", "sys clicked 1",
                        "gui wheel 1", "sys wheel 1", "gui wheel -2", "sys wheel -2"}));

    // A sideways scroll has no vertical steps and is not a wheel change.
    PlatformEvent sideways = wheel(0, 300, 300);
    sideways.relX = 1;
    frame({sideways});
    EXPECT_TRUE(log.empty());
}

TEST_F(Input, LevelChangeDropsKeysAndButtonsButNotMoves)
{
    frame({press(LeftButton, 10, 10), key(Type::KeyDown, Hid::W)});
    input.setDiscardKeysAndButtons(true);

    // Releases of what was held before still arrive, without a click, so that nobody keeps a button down.
    frame({key(Type::KeyDown, Hid::Escape), pad(Type::ControllerButtonDown, Pad::A), press(RightButton, 10, 10),
           release(RightButton, 10, 10), wheel(1, 10, 10), release(LeftButton, 10, 10), key(Type::KeyUp, Hid::W),
           move(400, 150)});
    EXPECT_EQ(log, (Log{"gui up 0", "sys released 0", "sys key up 17", "sys moved 400,150 0.5,0.25",
                        "gui move 400,150 0.5,0.25"}));

    input.setDiscardKeysAndButtons(false);
    frame({key(Type::KeyUp, Hid::Escape), pad(Type::ControllerButtonUp, Pad::A), key(Type::KeyDown, Hid::Escape)});
    EXPECT_EQ(log, (Log{"sys key down 1"}));
}

TEST_F(Input, LosingTheFocusOrMinimisingReleasesEverythingHeld)
{
    struct Case
    {
        Type away;
        Type back;
    };
    const Case cases[] = {{Type::FocusLost, Type::FocusGained}, {Type::Minimised, Type::Restored}};
    // Far enough apart that no press of one case pairs with one of another as a double click.
    constexpr std::uint32_t CaseSpacing = 10000;
    std::uint32_t start = 0;
    for (const Case& c : cases)
    {
        start += CaseSpacing;
        frame({press(LeftButton, 20, 30, start), key(Type::KeyDown, Hid::W), pad(Type::ControllerButtonDown, Pad::A),
               pad(Type::ControllerButtonDown, Pad::X, 1)});

        // The real releases come late, from another window's time; the next press pairs with nothing.
        frame({record(c.away), release(LeftButton, 20, 30, start + 10), key(Type::KeyUp, Hid::W),
               pad(Type::ControllerButtonUp, Pad::A), record(c.back), press(LeftButton, 20, 30, start + 50)});
        EXPECT_EQ(log, (Log{"gui up 0", "sys released 0", "sys key up 17", "sys pad up 4096", "sys pad up 16384",
                            "gui down 0", "sys pressed 0"}))
            << static_cast<int>(c.away);
        frame({release(LeftButton, 20, 30, start + 60)});
    }
}

TEST_F(Input, AFrameRunFromAClickHandlerLeavesTheOuterFrameGoing)
{
    bool nested = false;
    recorder("sys clicked").action = [this, &nested]
    {
        if (nested)
            return;
        nested = true;
        const std::vector<PlatformEvent> inner = {key(Type::KeyDown, Hid::Escape), press(LeftButton, 60, 60, 20)};
        input.processFrame(inner, gui);
    };

    frame({press(LeftButton, 60, 60, 0), release(LeftButton, 60, 60, 10), key(Type::KeyDown, Hid::Return),
           release(LeftButton, 60, 60, 30)});

    EXPECT_EQ(log, (Log{"sys moved 60,60 0.075,0.1", "gui move 60,60 0.075,0.1", "gui down 0", "sys pressed 0",
                        "gui up 0", "sys released 0", "gui click 0", "sys clicked 0", "sys key down 1", "gui down 0",
                        "sys pressed 0", "gui double 0", "sys double 0", "sys key down 28", "gui up 0",
                        "sys released 0", "gui click 0", "sys clicked 0"}));
}

} // namespace
