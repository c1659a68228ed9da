// The GUI on a real window: what the elements show is read back pixel by pixel, and the mouse arrives as the window
// system's records through the input system.

#include "KoroEventHandler.h"
#include "core/Recorders.h"
#include "engine/gui/Cursor.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/gui/PixelBuffer.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"
#include "engine/runtime/GameState.h"
#include "engine/runtime/Task.h"
#include "support/GameFixture.h"
#include "support/Pictures.h"

#include <OgreHardwarePixelBuffer.h>
#include <OgreResourceGroupManager.h>
#include <OgreTextureManager.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Koro;

namespace
{

constexpr unsigned int Width = 640;
constexpr unsigned int Height = 480;
constexpr float Step = 0.05f;
constexpr const char* MediaGroup = "TestMedia";
constexpr const char* FontFolder = "/usr/share/fonts/truetype/dejavu";
/// At a window half the reference area's size, text is drawn at half its font's size.
constexpr const char* Fonts = R"(<Fonts>
    <Font name="Body" file="DejaVuSans.ttf" size="40"/>
    <Font name="Title" file="DejaVuSans-Bold.ttf" size="48"/>
</Fonts>)";
constexpr std::uint32_t Black = 0x000000FF;
constexpr std::uint32_t White = 0xFFFFFFFF;
constexpr std::uint8_t InkThreshold = 64;

std::uint32_t packed(const Ogre::ColourValue& colour)
{
    const auto byte = [](float channel) { return static_cast<std::uint32_t>(channel * 255.0f + 0.5f); };
    return byte(colour.r) << 24 | byte(colour.g) << 16 | byte(colour.b) << 8 | 0xFF;
}

/// The smallest rectangle of the pixels brighter than the black background, or an empty one.
PixelRect inkBounds(const PixelBuffer& frame, const PixelRect& within = PixelRect(0, 0, Width, Height))
{
    PixelRect ink(1e9f, 1e9f, -1e9f, -1e9f);
    for (unsigned int y = static_cast<unsigned int>(within.top); y < static_cast<unsigned int>(within.bottom); ++y)
        for (unsigned int x = static_cast<unsigned int>(within.left); x < static_cast<unsigned int>(within.right); ++x)
            if (frame.at(x, y)[0] > InkThreshold)
                ink = PixelRect(std::min(ink.left, float(x)), std::min(ink.top, float(y)),
                                std::max(ink.right, float(x + 1)), std::max(ink.bottom, float(y + 1)));
    return ink;
}

/// A state that only carries a drawing layer.
class PlainState : public GameState
{
public:
    explicit PlainState(const TaskDesc& desc) : GameState(desc) {}
};

/// Records "sender:label" for each event it hears, and runs an action afterwards.
class Probe
{
public:
    Probe(std::vector<std::string>& record, std::string label) : m_record(record), m_label(std::move(label)) {}

    bool heard(const EventArgs& args)
    {
        const Object* sender = args.getObject();
        std::string entry = (sender ? sender->getName().toString() : "?") + ":" + m_label;
        if (const auto* mouse = dynamic_cast<const MouseEventArgs*>(&args);
            mouse && mouse->getButton() != MouseEventArgs::NoButton)
            entry += "/" + std::to_string(mouse->getButton());
        m_record.push_back(entry);
        if (action)
            action();
        return false;
    }

    std::function<void()> action;

private:
    std::vector<std::string>& m_record;
    std::string m_label;
};

class GuiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tasks.setFixedStep(Step);
        GameStateManager::registerObjectFactory(new GameStateManager::SpecializedFactory<PlainState>("PlainState"));
        m_platform = std::make_unique<Platform>();
        WindowSettings settings;
        settings.width = Width;
        settings.height = Height;
        settings.vsync = false;
        m_window = std::make_unique<Window>(*m_platform, settings);
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(FontFolder, "FileSystem", "TestFonts");
        Testing::writeTextFile(m_media.path() / GUIWindowManager::FontDefinitionFile, Fonts);
        publish();
        m_gui = std::make_unique<GUIWindowManager>(*m_window);
        m_input.setWindowSize(m_window->getSize());
    }

    void TearDown() override
    {
        m_gui.reset();
        m_window.reset();
        m_platform.reset();
    }

    void writePicture(const std::string& name, const PixelBuffer& picture)
    {
        Testing::writeTextFile(m_media.path() / name, Testing::encodePng(picture));
    }

    /// Makes the files written so far visible: a folder's files are listed when it is added.
    void publish()
    {
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        if (groups.resourceGroupExists(MediaGroup))
            groups.removeResourceLocation(m_media.path().string(), MediaGroup);
        groups.addResourceLocation(m_media.path().string(), "FileSystem", MediaGroup);
    }

    GUIWindow& tile(const std::string& name, float x, float y, float w, float h,
                    const Ogre::ColourValue& colour = Ogre::ColourValue::White)
    {
        GUIWindow& window = *m_gui->requestImageElement(name);
        window.setPosition(UVector2({0.0f, x}, {0.0f, y}));
        window.setSize(UVector2({0.0f, w}, {0.0f, h}));
        window.setFillEnabled(true);
        window.setColour(colour);
        return window;
    }

    void frames(float seconds)
    {
        for (float t = 0.0f; t < seconds - Step / 2; t += Step)
            m_tasks.updateTasksOnce();
    }

    PixelBuffer shot()
    {
        PixelBuffer frame;
        m_gui->readPixels(frame);
        return frame;
    }

    // The mouse, as the window system reports it.
    void send(std::vector<PlatformEvent> events)
    {
        for (PlatformEvent& event : events)
            event.timestamp = m_milliseconds += 10;
        m_input.processFrame(events, *m_gui);
    }
    static PlatformEvent pointer(PlatformEventType type, int x, int y, int button = MouseButton::Left)
    {
        PlatformEvent event;
        event.type = type;
        event.x = x;
        event.y = y;
        event.code = button;
        return event;
    }
    void move(int x, int y) { send({pointer(PlatformEventType::MouseMove, x, y)}); }
    /// Never paired with the click before into a double click.
    void click(int x, int y, int button = MouseButton::Left)
    {
        m_milliseconds += InputSystem::DoubleClickMilliseconds;
        send({pointer(PlatformEventType::MouseButtonDown, x, y, button),
              pointer(PlatformEventType::MouseButtonUp, x, y, button)});
    }

    /// Records the element's mouse events.
    Probe& listen(Object& source, const ObjectName& event, const std::string& label)
    {
        m_probes.push_back(std::make_unique<Probe>(m_heard, label));
        connectHandler(source, event, m_probes.back().get(), &Probe::heard, 0, false);
        return *m_probes.back();
    }
    void listenToMouse(GUIWindow& window)
    {
        const struct
        {
            const ObjectName& event;
            const char* label;
        } events[] = {
            {GUIWindow::EventMouseEnters, "enters"},    {GUIWindow::EventMouseLeaves, "leaves"},
            {GUIWindow::EventMousePress, "press"},      {GUIWindow::EventMouseRelease, "release"},
            {GUIWindow::EventMouseClick, "click"},      {GUIWindow::EventMouseClickLeft, "left"},
            {GUIWindow::EventMouseClickRight, "right"}, {GUIWindow::EventMouseDoubleClick, "double"},
            {GUIWindow::EventMouseWheelUp, "wheel up"}, {GUIWindow::EventMouseWheelDown, "wheel down"},
        };
        for (const auto& e : events)
            listen(window, e.event, e.label);
    }
    std::vector<std::string> heard()
    {
        std::vector<std::string> result;
        result.swap(m_heard);
        return result;
    }

    LogManager m_logs;
    Koro::Testing::LogRecorder m_log{*m_logs.getDefaultLog()};
    TaskManager m_tasks;
    GameStateManager m_states;
    InputSystem m_input;
    Testing::ScratchDirectory m_media;
    std::unique_ptr<Platform> m_platform;
    std::unique_ptr<Window> m_window;
    std::unique_ptr<GUIWindowManager> m_gui;
    std::vector<std::unique_ptr<Probe>> m_probes;
    std::vector<std::string> m_heard;
    std::uint32_t m_milliseconds = 0;
};

using Events = std::vector<std::string>;

} // namespace

TEST_F(GuiTest, ElementsDrawInTheRowsOfTheDrawingOrder)
{
    // Expected back to front. Overlapping tiles, each 20 pixels right of the one behind it: where two overlap, the
    // one in front shows, and that for every neighbour proves the whole order.
    struct Case
    {
        const char* name;
        int layer; ///< NoLayer for none
        bool onTop;
    };
    constexpr int NoLayer = 1000;
    const Case cases[] = {
        {"row 1, made last", 49, false},
        {"row 1, made first, to the front", 49, false},
        {"row 2, layer 1", 1, true},
        {"row 2, layer 33", 33, true},
        {"row 3", GUIWindowManager::BorderLayer, true},
        {"row 4", 51, false},
        {"row 5, not on top", NoLayer, false},
        {"row 5, on top", NoLayer, true},
        {"row 6", GUIWindowManager::CarriedLayer, true},
    };
    constexpr std::size_t Count = std::size(cases);
    // Made in an order that differs from the drawing order in every row.
    constexpr std::size_t CreationOrder[] = {7, 1, 0, 3, 2, 8, 5, 4, 6};
    constexpr float Left = 10, Top = 10, Side = 40, Offset = 20;
    std::vector<Ogre::ColourValue> colours;
    for (std::size_t i = 0; i < Count; ++i)
        colours.emplace_back(0.1f + 0.1f * i, 1.0f - 0.1f * i, i % 2 ? 0.2f : 0.8f);
    std::vector<GUIWindow*> windows(Count);
    for (std::size_t i : CreationOrder)
    {
        const Case& c = cases[i];
        GUIWindow& window = tile(c.name, Left + Offset * i, Top, Side, Side, colours[i]);
        if (c.layer != NoLayer)
            window.setLayer(c.layer);
        window.setAlwaysOnTop(c.onTop);
        windows[i] = &window;
    }
    windows[1]->moveToFront();
    // With z-ordering off an element keeps its place.
    windows[0]->setZOrderingEnabled(false);
    windows[0]->moveToFront();

    const auto overlap = [&](std::size_t i) { return static_cast<unsigned int>(Left + Offset * i + Side * 0.75f); };
    const auto ownPart = [&](std::size_t i) { return static_cast<unsigned int>(Left + Offset * i + Side * 0.25f); };
    constexpr unsigned int ProbeY = Top + Side / 2;
    PixelBuffer frame = shot();
    for (std::size_t i = 0; i + 2 < Count; ++i)
        EXPECT_EQ(frame.pixel(overlap(i), ProbeY), packed(colours[i + 1]))
            << cases[i + 1].name << " over " << cases[i].name;
    // Layer 64 only while a state that carries it is on the stack.
    EXPECT_EQ(frame.pixel(overlap(Count - 2), ProbeY), packed(colours[Count - 2]));
    EXPECT_EQ(frame.pixel(overlap(Count - 1), ProbeY), Black);

    GameState* loading = m_states.create("Loading", "PlainState");
    loading->setCarriedLayer(GUIWindowManager::CarriedLayer);
    ASSERT_TRUE(m_states.pushGameStateName("Loading", true));
    frame = shot();
    EXPECT_EQ(frame.pixel(overlap(Count - 2), ProbeY), packed(colours[Count - 1]));
    m_states.popGameState(true);
    EXPECT_EQ(shot().pixel(overlap(Count - 1), ProbeY), Black);
    ASSERT_TRUE(m_states.pushGameStateName("Loading", true));

    // The plate covers every element, and the message text lies over the plate.
    m_states.setBackgroundPlateAlpha(1.0f);
    frame = shot();
    for (std::size_t i = 0; i < Count; ++i)
        EXPECT_EQ(frame.pixel(ownPart(i), ProbeY), Black) << cases[i].name;
    m_gui->showText("Saved", 1.0f);
    const PixelRect band(Width * 0.1f, Height * 0.8f, Width * 0.9f, Height * 0.9f);
    const PixelRect ink = inkBounds(shot());
    EXPECT_GE(ink.left, band.left);
    EXPECT_LE(ink.right, band.right);
    EXPECT_GE(ink.top, band.top);
    EXPECT_LE(ink.bottom, band.bottom);
    frames(1.0f + Step);
    EXPECT_TRUE(inkBounds(shot()).isEmpty());
}

TEST_F(GuiTest, ADisplaysTextStartsOnTopAndSettingALayerMovesToItsFront)
{
    // A text, then a picture on top over the same square, made after it and moved to the front; then the text is set
    // on its layer once more. Which colour shows tells which lies in front.
    struct Case
    {
        const char* name;
        bool menuText;
        enum
        {
            Untouched,
            NotOnTop,
            ZOrderingOff
        } text;
        int textLayer;
        int pictureLayer;
        bool setAgain;
        bool textInFront;
    };
    const Case cases[] = {
        {"a display's text starts on top", false, Case::Untouched, 49, 49, true, true},
        {"without being set again the picture moved last is in front", false, Case::Untouched, 49, 49, false, false},
        {"a menu's text starts as any element", true, Case::Untouched, 49, 49, true, false},
        {"taken off the top", false, Case::NotOnTop, 49, 49, true, false},
        {"z-ordering off keeps its place", false, Case::ZOrderingOff, 49, 49, true, false},
        {"a lower layer stays under", false, Case::Untouched, 33, 49, true, false},
        {"a high layer too", true, Case::Untouched, 51, 51, true, true},
    };
    const Ogre::ColourValue TextColour(0.2f, 0.8f, 0.4f);
    const Ogre::ColourValue PictureColour(0.9f, 0.3f, 0.1f);
    constexpr float Left = 10, Top = 10, Side = 40;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GUIWindow& text = *m_gui->requestTextElement("text", c.menuText);
        text.setPosition(UVector2({0.0f, Left}, {0.0f, Top}));
        text.setSize(UVector2({0.0f, Side}, {0.0f, Side}));
        text.setFillEnabled(true);
        text.setColour(TextColour);
        text.setLayer(c.textLayer);
        if (c.text == Case::NotOnTop)
            text.setAlwaysOnTop(false);
        GUIWindow& picture = tile("picture", Left, Top, Side, Side, PictureColour);
        picture.setAlwaysOnTop(true);
        picture.setLayer(c.pictureLayer);
        picture.moveToFront();
        if (c.text == Case::ZOrderingOff)
            text.setZOrderingEnabled(false);
        if (c.setAgain)
            text.setLayer(c.textLayer);

        EXPECT_EQ(shot().pixel(Left + Side / 2, Top + Side / 2), packed(c.textInFront ? TextColour : PictureColour));
        m_gui->freeTextElement("text");
        m_gui->freeImageElement("picture");
    }
}

TEST_F(GuiTest, TheMouseGoesToTheFrontmostEnabledElementInOrder)
{
    GUIWindow& back = tile("back", 100, 100, 200, 200);
    GUIWindow& front = tile("front", 150, 150, 50, 50);
    // In front of both, yet disabled: the mouse passes through to what lies behind.
    GUIWindow& glass = tile("glass", 100, 100, 200, 60);
    glass.setEnabled(false);
    for (GUIWindow* window : {&back, &front, &glass})
        listenToMouse(*window);
    listen(m_input, InputSystem::EventMouseClicked, "input click");

    move(10, 10);
    EXPECT_EQ(heard(), Events{});
    move(120, 120);
    EXPECT_EQ(heard(), Events{"back:enters"});
    move(160, 160);
    EXPECT_EQ(heard(), (Events{"back:leaves", "front:enters"}));

    // The element hears its click before the input system does.
    click(170, 170);
    EXPECT_EQ(heard(), (Events{"front:press/0", "front:release/0", "front:click/0", "front:left/0",
                               "InputSystem:input click/0"}));
    click(170, 170, MouseButton::Right);
    EXPECT_EQ(heard(), (Events{"front:press/1", "front:release/1", "front:click/1", "front:right/1",
                               "InputSystem:input click/1"}));
    m_milliseconds += InputSystem::DoubleClickMilliseconds;

    send({pointer(PlatformEventType::MouseButtonDown, 170, 170), pointer(PlatformEventType::MouseButtonUp, 170, 170),
          pointer(PlatformEventType::MouseButtonDown, 170, 170), pointer(PlatformEventType::MouseButtonUp, 170, 170)});
    EXPECT_EQ(heard(), (Events{"front:press/0", "front:release/0", "front:click/0", "front:left/0",
                               "InputSystem:input click/0", "front:press/0", "front:double/0", "front:release/0",
                               "front:click/0", "front:left/0", "InputSystem:input click/0"}));

    PlatformEvent wheel = pointer(PlatformEventType::MouseWheel, 170, 170);
    wheel.relY = 1;
    PlatformEvent wheelBack = wheel;
    wheelBack.relY = -1;
    send({wheel, wheelBack});
    EXPECT_EQ(heard(), (Events{"front:wheel up", "front:wheel down"}));

    // Pressed on one element and released on another is no click.
    send({pointer(PlatformEventType::MouseButtonDown, 170, 170), pointer(PlatformEventType::MouseButtonUp, 250, 250)});
    EXPECT_EQ(heard(),
              (Events{"front:press/0", "front:leaves", "back:enters", "back:release/0", "InputSystem:input click/0"}));

    // Elements that change under a resting pointer renew the pick within the frame.
    move(170, 170);
    heard();
    front.hide();
    frames(Step);
    EXPECT_EQ(heard(), (Events{"front:leaves", "back:enters"}));
    move(120, 120);
    back.setEnabled(false);
    glass.setEnabled(true);
    frames(Step);
    EXPECT_EQ(heard(), (Events{"back:leaves", "glass:enters"}));
    EXPECT_EQ(m_gui->getElementUnderPointer(), &glass);
    EXPECT_EQ(Cursor::getInstance().getPosition().absX(), 120);
    EXPECT_FLOAT_EQ(Cursor::getInstance().getPosition().relY(), 120.0f / Height);

    // So do the states that start and stop carrying a layer, which tell no element.
    GUIWindow& loading = tile("loading", 100, 100, 50, 50);
    loading.setLayer(GUIWindowManager::CarriedLayer);
    listenToMouse(loading);
    frames(Step);
    EXPECT_EQ(heard(), Events{});
    m_states.create("Loading", "PlainState")->setCarriedLayer(GUIWindowManager::CarriedLayer);
    ASSERT_TRUE(m_states.pushGameStateName("Loading", true));
    frames(Step);
    EXPECT_EQ(heard(), (Events{"glass:leaves", "loading:enters"}));
    m_states.popGameState(true);
    frames(Step);
    EXPECT_EQ(heard(), (Events{"loading:leaves", "glass:enters"}));
}

TEST_F(GuiTest, ElementsAreHandedOutByNameAndStartPlain)
{
    GUIWindow* image = m_gui->requestImageElement("panel");
    EXPECT_EQ(m_gui->requestImageElement("panel"), image);
    EXPECT_EQ(m_gui->requestTextElement("panel", false), image);
    EXPECT_EQ(m_gui->getByName("panel", false), image);
    EXPECT_EQ(m_gui->getByName("nothing", false), nullptr);
    EXPECT_THROW(m_gui->getByName("nothing", true), UnknownObjectException);
    EXPECT_EQ(m_gui->create("background", GUIWindow::ImageElementType)->getTypeName(), GUIWindow::ImageElementType);
    EXPECT_EQ(m_gui->requestTextElement("label", true)->getTypeName(), GUIWindow::TextElementType);
    EXPECT_THROW(m_gui->create("other", "GUIButton"), Exception);
    GUIWindow* unnamed = m_gui->requestImageElement(ObjectName::EMPTY);
    EXPECT_TRUE(unnamed->getDynamicName().isValid());
    EXPECT_EQ(m_gui->getByName(unnamed->getDynamicName(), false), unnamed);

    EXPECT_TRUE(image->isVisible());
    EXPECT_TRUE(image->isEnabled());
    EXPECT_EQ(image->getAlpha(), 1.0f);
    EXPECT_EQ(image->getSize(), UVector2());
    EXPECT_TRUE(image->getImage().empty());
    EXPECT_FALSE(image->isFillEnabled());
    EXPECT_FALSE(image->isFrameEnabled());
    EXPECT_EQ(image->getColour(), Ogre::ColourValue::Black);
    EXPECT_EQ(image->getHorizontalAlignment(), GUIWindow::WordWrap + GUIWindow::LeftAligned);
    for (const char* property : {"Alpha", "Color", "TextColor", "PositionAsVector4", "SizeAsVector4", "InheritsAlpha"})
        EXPECT_TRUE(image->hasObjectProperty(property)) << property;

    // A position names the pivot's place and reads back as it was set.
    image->setPosition(UVector2({0.5f, 0.0f}, {0.5f, 0.0f}));
    image->setSize(UVector2({0.0f, 100.0f}, {0.0f, 50.0f}));
    image->setFillEnabled(true);
    image->setColour(Ogre::ColourValue::White);
    image->centrePivot();
    EXPECT_EQ(image->getPosition(), UVector2({0.5f, 0.0f}, {0.5f, 0.0f}));
    const PixelBuffer frame = shot();
    EXPECT_EQ(frame.pixel(Width / 2 - 50, Height / 2 - 25), White);
    EXPECT_EQ(frame.pixel(Width / 2 + 49, Height / 2 + 24), White);
    EXPECT_EQ(frame.pixel(Width / 2 + 50, Height / 2), Black);

    m_gui->freeImageElement("panel");
    m_gui->freeTextElement("unknown");
    EXPECT_EQ(m_gui->getByName("panel", false), nullptr);
    EXPECT_EQ(shot().pixel(Width / 2, Height / 2), Black);
    EXPECT_NE(m_gui->requestImageElement("panel")->getSize(), UVector2({0.0f, 100.0f}, {0.0f, 50.0f}));
}

TEST_F(GuiTest, AHandlerMayFreeTheElementThatFires)
{
    GUIWindow& behind = tile("behind", 0, 0, 300, 300);
    GUIWindow& button = tile("button", 50, 50, 100, 100);
    GUIWindow& trap = tile("trap", 400, 50, 100, 100);
    for (GUIWindow* window : {&behind, &button, &trap})
        listenToMouse(*window);
    listen(button, GUIWindow::EventMouseClick, "frees itself").action = [this] { m_gui->freeImageElement("button"); };
    listen(trap, GUIWindow::EventMouseEnters, "frees itself").action = [this] { m_gui->destroy("trap"); };

    move(100, 100);
    heard();
    click(100, 100);
    // Nothing reaches the freed element after the handler that freed it.
    EXPECT_EQ(heard(), (Events{"button:press/0", "button:release/0", "button:click/0", "button:frees itself/0"}));
    EXPECT_EQ(m_gui->getByName("button", false), nullptr);
    frames(Step);
    EXPECT_EQ(heard(), Events{"behind:enters"});
    click(100, 100);
    EXPECT_EQ(heard(), (Events{"behind:press/0", "behind:release/0", "behind:click/0", "behind:left/0"}));

    move(450, 100);
    EXPECT_EQ(heard(), (Events{"behind:leaves", "trap:enters", "trap:frees itself"}));
    move(460, 110);
    click(460, 110);
    EXPECT_EQ(heard(), Events{});
    EXPECT_EQ(shot().pixel(450, 100), Black);
}

TEST_F(GuiTest, TextIsAlignedWrappedAndScaledWithTheWindow)
{
    const PixelRect box(100, 100, 500, 300);
    GUIWindow& text = *m_gui->requestTextElement("text", true);
    text.setPosition(UVector2({0.0f, box.left}, {0.0f, box.top}));
    text.setSize(UVector2({0.0f, box.right - box.left}, {0.0f, box.bottom - box.top}));
    text.setFont("Body");
    // At half the reference area's size, 40 pixels become 20.
    constexpr float LineHeight = 24.0f;
    constexpr float SideBearing = 3.0f;
    const float middleX = (box.left + box.right) / 2;
    const float middleY = (box.top + box.bottom) / 2;

    struct Case
    {
        unsigned int horizontal;
        unsigned int vertical;
        std::function<void(const PixelRect&)> check;
    };
    const Case cases[] = {
        {GUIWindow::LeftAligned, GUIWindow::TopAligned,
         [&](const PixelRect& ink)
         {
             EXPECT_NEAR(ink.left, box.left, SideBearing);
             EXPECT_GE(ink.top, box.top);
             EXPECT_LT(ink.bottom, box.top + LineHeight);
         }},
        {GUIWindow::RightAligned, GUIWindow::VertCentred,
         [&](const PixelRect& ink)
         {
             EXPECT_NEAR(ink.right, box.right, SideBearing);
             EXPECT_NEAR((ink.top + ink.bottom) / 2, middleY, LineHeight / 2);
         }},
        {GUIWindow::HorzCentred, GUIWindow::BottomAligned,
         [&](const PixelRect& ink)
         {
             EXPECT_NEAR((ink.left + ink.right) / 2, middleX, SideBearing);
             EXPECT_LE(ink.bottom, box.bottom);
             EXPECT_GT(ink.top, box.bottom - LineHeight);
         }},
    };
    text.setText("Hello, Koro!");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.horizontal);
        text.setHorizontalAlignment(c.horizontal);
        text.setVerticalAlignment(c.vertical);
        const PixelRect ink = inkBounds(shot());
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GT(ink.bottom - ink.top, LineHeight / 2);
        EXPECT_LT(ink.bottom - ink.top, LineHeight);
        c.check(ink);
    }

    // Wrapped, the lines stay inside the box; justified, every line but the last reaches both sides.
    text.setText("The quick brown fox jumps over the lazy dog, and then it jumps over the lazy dog once more, "
                 "as quick brown foxes do");
    text.setVerticalAlignment(GUIWindow::TopAligned);
    for (unsigned int alignment :
         {GUIWindow::WordWrap + GUIWindow::LeftAligned, GUIWindow::WordWrap + GUIWindow::HorzJustified})
    {
        SCOPED_TRACE(alignment);
        text.setHorizontalAlignment(alignment);
        const PixelBuffer frame = shot();
        const PixelRect ink = inkBounds(frame);
        EXPECT_GE(ink.left, box.left - 1);
        EXPECT_LE(ink.right, box.right + 1);
        EXPECT_GT(ink.bottom - ink.top, 2 * LineHeight);
        const PixelRect firstLine = inkBounds(frame, PixelRect(0, box.top, Width, box.top + LineHeight));
        if (alignment == GUIWindow::WordWrap + GUIWindow::HorzJustified)
            EXPECT_NEAR(firstLine.right, box.right, SideBearing);
        else
            EXPECT_LT(firstLine.right, box.right - SideBearing);
    }

    // Too much for a short box: the text shrinks until it fits.
    text.setSize(UVector2({0.0f, box.right - box.left}, {0.0f, LineHeight * 2}));
    text.setHorizontalAlignment(GUIWindow::WordWrap + GUIWindow::LeftAligned);
    const PixelRect shrunk = inkBounds(shot());
    EXPECT_GE(shrunk.top, box.top);
    EXPECT_LE(shrunk.bottom, box.top + LineHeight * 2 + 1);

    // An unknown font falls back to a defined one, with one error.
    text.setFont("Missing-12");
    EXPECT_FALSE(inkBounds(shot()).isEmpty());
    EXPECT_TRUE(m_log.logged(LogLevel::Error, "Missing-12"));
}

TEST_F(GuiTest, APicturesTextureHoldsItsFilesPixels)
{
    // A small picture, drawn from a shared page, and a large one with a texture of its own.
    const struct
    {
        const char* name;
        unsigned int width, height, x, y;
    } pictures[] = {{"small.png", 48, 32, 10, 10}, {"large.png", 300, 260, 100, 100}};
    for (const auto& p : pictures)
        writePicture(p.name, Testing::patternPicture(p.width, p.height));
    publish();
    for (const auto& p : pictures)
    {
        GUIWindow& window = *m_gui->requestImageElement(p.name);
        window.setImage(p.name);
        window.setPixelPosition(Ogre::Vector2(p.x, p.y));
        window.setSize(UVector2({0.0f, float(p.width)}, {0.0f, float(p.height)}));
    }

    const PixelBuffer frame = shot();
    for (const auto& p : pictures)
    {
        SCOPED_TRACE(p.name);
        const PixelBuffer file = Testing::patternPicture(p.width, p.height);
        // Looked up by name alone, as callers do; locked the way they read an alpha mask.
        Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().getByName(p.name);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->getWidth(), p.width);
        EXPECT_EQ(texture->getSrcHeight(), p.height);
        const Ogre::HardwarePixelBufferSharedPtr buffer = texture->getBuffer(0, 0);
        buffer->lock(Ogre::HardwareBuffer::HBL_NORMAL);
        const Ogre::PixelBox& locked = buffer->getCurrentLock();
        ASSERT_EQ(locked.format, Ogre::PF_A8R8G8B8);
        unsigned int wrong = 0;
        for (unsigned int y = 0; y < p.height; ++y)
            for (unsigned int x = 0; x < p.width; ++x)
            {
                const std::uint32_t argb =
                    static_cast<const std::uint32_t*>(static_cast<const void*>(locked.data))[y * locked.rowPitch + x];
                const std::uint32_t rgba = argb << 8 | argb >> 24;
                wrong += rgba != file.pixel(x, y);
                wrong += frame.pixel(p.x + x, p.y + y) != file.pixel(x, y);
            }
        buffer->unlock();
        EXPECT_EQ(wrong, 0u);
    }

    // A texture goes when nothing shows it any more.
    for (const auto& p : pictures)
        m_gui->freeImageElement(p.name);
    for (const auto& p : pictures)
        EXPECT_FALSE(Ogre::TextureManager::getSingleton().getByName(p.name)) << p.name;
}

TEST_F(GuiTest, AChildIsPlacedShownAndDrawnWithItsParent)
{
    const Ogre::ColourValue Red(1, 0, 0), Green(0, 1, 0), Blue(0, 0, 1);
    GUIWindow& parent = tile("parent", 100, 80, 200, 160, Red);
    parent.setFrameEnabled(true);
    // Made after the parent and before the child: the child is drawn with its parent, so this lies over it.
    tile("cover", 0, 0, 175, Height, Blue);
    GUIWindow& child = *m_gui->requestImageElement("child");
    child.setParent(&parent);
    child.setPosition(Ogre::Vector2(0.25f, 0.25f));
    child.setSize(Ogre::Vector2(0.5f, 0.5f));
    child.setFillEnabled(true);
    child.setColour(Green);
    child.setFrameEnabled(true);
    child.moveToFront();

    struct Expected
    {
        unsigned int x, y;
        std::uint32_t expected;
    };
    const auto expectPixels = [this](std::initializer_list<Expected> probes)
    {
        const PixelBuffer frame = shot();
        for (const Expected& p : probes)
            EXPECT_EQ(frame.pixel(p.x, p.y), p.expected) << std::hex << "at " << std::dec << p.x << "," << p.y;
    };
    // The child's frame lies inside the parent's.
    expectPixels({{160, 160, packed(Blue)},
                  {200, 160, packed(Green)},
                  {200, 120, White},
                  {249, 160, White},
                  {200, 199, White},
                  {250, 160, packed(Red)},
                  {299, 160, White},
                  {200, 239, White},
                  {280, 100, packed(Red)}});

    // Moved with its parent, also by the parent's pivot, which leaves the position as set.
    parent.setPosition(UVector2({0.0f, 400.0f}, {0.0f, 300.0f}));
    parent.centrePivot();
    EXPECT_EQ(parent.getPosition(), UVector2({0.0f, 400.0f}, {0.0f, 300.0f}));
    expectPixels({{200, 160, Black},
                  {400, 300, packed(Green)},
                  {350, 300, White},
                  {349, 300, packed(Red)},
                  {300, 240, White},
                  {499, 300, White}});

    // Its alpha is multiplied by the parent's unless told otherwise: half green over half red.
    parent.setAlpha(0.5f);
    EXPECT_NEAR(shot().at(400, 300)[1], 128, 2);
    child.setBool("InheritsAlpha", false);
    EXPECT_EQ(shot().pixel(400, 300) >> 16 & 0xFF, 255u);

    parent.hide();
    expectPixels({{400, 300, Black}});
    EXPECT_TRUE(child.isVisible());
}

TEST_F(GuiTest, PropertiesAnimateThroughTheEngine)
{
    GUIWindow& window = tile("window", 0, 0, 100, 100);
    listen(window, Object::EventAnimationFinished, "finished");
    ASSERT_TRUE(window.animate("SizeAsVector4", Ogre::Vector4(0.5f, 0.0f, 0.0f, 200.0f), 1.0f, 0));
    ASSERT_TRUE(window.animate("Alpha", 0.5f, 1.0f, 0));
    frames(0.5f);
    EXPECT_NEAR(window.getSize().x.relative, 0.25f, 0.05f);
    EXPECT_NEAR(window.getSize().x.pixels, 50.0f, 5.0f);
    frames(0.5f + Step);
    EXPECT_EQ(window.getSize(), UVector2({0.5f, 0.0f}, {0.0f, 200.0f}));
    EXPECT_EQ(heard(), (Events{"window:finished", "window:finished"}));
    const PixelBuffer frame = shot();
    EXPECT_NEAR(frame.at(Width / 2 - 1, 199)[0], 128, 2);
    EXPECT_EQ(frame.pixel(Width / 2, 100), Black);
    EXPECT_EQ(frame.pixel(10, 200), Black);
}

TEST_F(GuiTest, TheCompanyLogoComesAndGoesByItself)
{
    constexpr unsigned int Side = 64;
    writePicture("logo.png", Testing::patternPicture(Side, Side));
    publish();
    GUIWindow* logo = m_gui->showCompanyLogo("logo.png", false, 2.0f);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(m_gui->getByName("logo.png", false), logo);
    frames(1.0f);
    // Centred at its own size, on black.
    const PixelBuffer picture = Testing::patternPicture(Side, Side);
    const PixelBuffer frame = shot();
    const unsigned int left = (Width - Side) / 2, top = (Height - Side) / 2;
    for (unsigned int at : {0u, Side / 2, Side - 1})
        EXPECT_EQ(frame.pixel(left + at, top + at), picture.pixel(at, at));
    EXPECT_EQ(frame.pixel(left - 1, top), Black);
    frames(1.0f + Step);
    EXPECT_EQ(m_gui->getByName("logo.png", false), nullptr);
    EXPECT_EQ(shot().pixel(Width / 2, Height / 2), Black);

    // Blocking, it runs the frames itself.
    EXPECT_EQ(m_gui->showCompanyLogo("logo.png", true, 0.5f), nullptr);
    EXPECT_EQ(m_gui->getElementCount(), 0u);
}

TEST_F(GuiTest, TheCursorIsTheSystemsPointer)
{
    Cursor& cursor = Cursor::getInstance();
    cursor.hide();
    EXPECT_FALSE(m_window->isCursorVisible());
    cursor.show();
    EXPECT_TRUE(m_window->isCursorVisible());

    writePicture("pointer.png", Testing::patternPicture(16, 16));
    publish();
    cursor.setImage("pointer.png");
    EXPECT_EQ(cursor.getImage(), "pointer.png");
    cursor.setImage(ObjectName::DEFAULT);
    EXPECT_EQ(cursor.getImage(), ObjectName::DEFAULT);
    cursor.setImage("missing.png");
    EXPECT_EQ(cursor.getImage(), ObjectName::DEFAULT);
    EXPECT_TRUE(m_log.logged(LogLevel::Error, "missing.png"));
}
