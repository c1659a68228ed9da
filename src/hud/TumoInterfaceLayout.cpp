#include "TumoSharedNames.h"
#include "hud/TumoInterface.h"

#include "TumoApplicationModule.h"

#include "KoroStringConverter.h"
#include "engine/core/Math.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Application.h"
#include "engine/scene/LevelManager.h"

#include <OgreColourValue.h>

namespace Tumo
{

namespace
{

constexpr float ReferenceWidth = 1280.0f;
constexpr float ReferenceHeight = 960.0f;
/// Scales below this stand for the scale of the window size.
constexpr float MinimumScale = 0.001f;
/// Margins beside the reference area up to this (in reference pixels) stay without side borders.
constexpr float BorderlessMargin = 100.0f;

constexpr int InterfaceLayer = 49;
constexpr const char* InterfaceFont = "ElectedOffice-20";
constexpr const char* BackgroundImage = "menu.png";

const Koro::ObjectName BackgroundName("Tumo/Interface/Background");
const Koro::ObjectName MenuTextName("Tumo/Interface/Menu/Text");
const Koro::ObjectName TimerName("Tumo/Interface/Timer/Value");
const Koro::ObjectName HintTextName("Tumo/Interface/Hint/Text");
const Koro::ObjectName HintCountName("Tumo/Interface/HintCount/Text");
const Koro::ObjectName MapTextName("Tumo/Interface/Map/Text");
constexpr const char* TextIconPrefix = "Tumo/Interface/TextIcon/";

const Koro::ObjectName MenuTextId("ID_GUI_MENU");
const Koro::ObjectName HintTextId("ID_GUI_HINTS");
const Koro::ObjectName MapTextId("ID_GUI_MAP");

/// A window of the bar, in reference pixels of the 1280 x 960 area.
struct ReferenceRect
{
    float x;
    float y;
    float width;
    float height;
};

constexpr ReferenceRect BackgroundRect{0.0f, 792.0f, 1280.0f, 168.0f};
constexpr ReferenceRect MenuRect{42.0f, 903.0f, 80.0f, 30.0f};
/// The map level shows the menu button alone, a little further in.
constexpr ReferenceRect MapLevelMenuRect{52.0f, 898.0f, 80.0f, 30.0f};
constexpr ReferenceRect TimerRect{52.0f, 818.0f, 60.0f, 30.0f};
constexpr ReferenceRect HintRect{200.0f, 903.0f, 80.0f, 30.0f};
constexpr ReferenceRect HintCountRect{180.0f, 860.0f, 60.0f, 30.0f};
constexpr ReferenceRect MapRect{1176.0f, 901.0f, 75.0f, 30.0f};

/// The list's grid: two columns and three rows, as fractions of the reference area.
constexpr unsigned int TextIconColumns = 2;
constexpr float TextIconWidthFraction = 0.17625f;
constexpr float TextIconHeightFraction = 0.03525f;
constexpr float TextIconLeftFraction = 0.249f;
constexpr float TextIconTopFraction = 0.85555f;

Koro::UVector2 pixels(float x, float y)
{
    return {{0.0f, x}, {0.0f, y}};
}

void place(Koro::GUIWindow* window, float scale, const ReferenceRect& rect)
{
    window->setPosition(pixels(scale * rect.x + g_GuiOffset.x.pixels, scale * rect.y + g_GuiOffset.y.pixels));
    window->setSize(pixels(scale * rect.width, scale * rect.height));
}

void centreText(Koro::GUIWindow* window)
{
    window->setHorizontalAlignment(Koro::GUIWindow::HorzCentred);
    window->setVerticalAlignment(Koro::GUIWindow::VertCentred);
}

void hideIfSet(Koro::GUIWindow* window)
{
    if (window)
        window->hide();
}

} // namespace

float Interface::windowScale()
{
    const Koro::Rect2D size = Koro::Application::getInstance().getWindowSize();
    // A minimised window has no size; what is laid out meanwhile keeps the screen layout's scale.
    if (size.width == 0 || size.height == 0)
        return g_GuiScale;
    return Koro::Math::getMin(static_cast<float>(size.width) / ReferenceWidth,
                              static_cast<float>(size.height) / ReferenceHeight);
}

float Interface::layoutScale(float scale)
{
    return scale < MinimumScale ? windowScale() : scale;
}

void Interface::configureText(Koro::GUIWindow* window, bool fill)
{
    window->setAlwaysOnTop(true);
    window->moveToFront();
    window->setLayer(InterfaceLayer);
    window->setFont(InterfaceFont);
    if (fill)
        window->setFillEnabled(false);
    window->setFrameEnabled(false);
    window->setTextColour(Ogre::ColourValue::Black);
}

Interface::ConnectionPtr Interface::connectClick(Koro::GUIWindow* window,
                                                 bool (Interface::*handler)(const Koro::EventArgs&))
{
    return Koro::connectHandler(*window, Koro::GUIWindow::EventMouseClick, this, handler);
}

void Interface::init(float scale)
{
    Koro::GUIWindowManager& windows = Koro::GUIWindowManager::getInstance();
    const float ox = g_GuiOffset.x.pixels;

    Koro::GUIWindow* borders[] = {windows.requestImageElement(LeftBorderName),
                                  windows.requestImageElement(RightBorderName)};
    for (Koro::GUIWindow* border : borders)
    {
        border->hide();
        if (ox > BorderlessMargin * g_GuiScale)
            border->setVisible(visible);
    }

    const float s = layoutScale(scale);
    auto textElement = [&windows](const Koro::ObjectName& name) { return windows.requestTextElement(name, false); };
    auto button = [&](const Koro::ObjectName& name, const Koro::ObjectName& textId, const ReferenceRect& rect)
    {
        Koro::GUIWindow* window = textElement(name);
        configureText(window, true);
        window->setEnabled(true);
        window->setText(getLocalizedText(textId), true);
        place(window, s, rect);
        centreText(window);
        window->setVisible(visible);
        return window;
    };
    auto counter = [&](const Koro::ObjectName& name, const ReferenceRect& rect)
    {
        Koro::GUIWindow* window = textElement(name);
        configureText(window, true);
        window->setEnabled(false);
        place(window, s, rect);
        centreText(window);
        window->setVisible(visible);
        return window;
    };

    if (mainLevelNameIsMap())
    {
        for (Koro::GUIWindow* window : {backgroundWindow, hintImageWindow, hintImage2Window, hintTextWindow,
                                        hintCountWindow, timerWindow, mapTextWindow})
            hideIfSet(window);
        for (unsigned int slot = 0; slot < InventorySlots; ++slot)
        {
            hideIfSet(inventoryImageWindows[slot]);
            hideIfSet(inventoryTextWindows[slot]);
        }
        for (Koro::GUIWindow* window : textIconWindows)
            hideIfSet(window);
        for (Koro::GUIWindow* window :
             {cursorItemWindow, putBackPanelWindow, inventoryHintWindow, inventoryHintBackgroundWindow})
            hideIfSet(window);

        menuTextWindow = button(MenuTextName, MenuTextId, MapLevelMenuRect);
        menuClickConnection = refs::null;
        menuClickConnection = connectClick(menuTextWindow, &Interface::onMenuClicked);
        return;
    }

    backgroundWindow = windows.requestImageElement(BackgroundName);
    backgroundWindow->setAlwaysOnTop(true);
    backgroundWindow->moveToFront();
    backgroundWindow->setLayer(InterfaceLayer);
    backgroundWindow->setImage(BackgroundImage);
    place(backgroundWindow, s, BackgroundRect);
    backgroundWindow->setFillEnabled(false);
    backgroundWindow->setFrameEnabled(false);
    backgroundWindow->setVisible(visible);
    backgroundWindow->setEnabled(false);

    menuTextWindow = button(MenuTextName, MenuTextId, MenuRect);
    menuClickConnection = refs::null;
    menuClickConnection = connectClick(menuTextWindow, &Interface::onMenuClicked);

    // Each product is formed from the scaled reference side, as the grid was designed.
    const float width = s * ReferenceWidth * TextIconWidthFraction;
    const float height = s * ReferenceHeight * TextIconHeightFraction;
    for (unsigned int line = 0; line < TextIconLines; ++line)
    {
        Koro::GUIWindow* window =
            textElement(Koro::ObjectName(TextIconPrefix + Koro::toString(static_cast<int>(line))));
        textIconWindows[line] = window;
        configureText(window, false);
        window->setSize(pixels(width, height));
        window->hide();
        window->setEnabled(false);
        const float column = static_cast<float>(line % TextIconColumns);
        const float row = static_cast<float>(line / TextIconColumns);
        window->setPosition(pixels(s * ReferenceWidth * TextIconLeftFraction + column * width + ox,
                                   s * ReferenceHeight * TextIconTopFraction + row * height + g_GuiOffset.y.pixels));
    }

    timerWindow = counter(TimerName, TimerRect);
    setTimerValue(timer);

    hintTextWindow = button(HintTextName, HintTextId, HintRect);
    hintClickConnection = refs::null;
    hintClickConnection = connectClick(hintTextWindow, &Interface::onHintRequested);

    hintCountWindow = counter(HintCountName, HintCountRect);
    setHintCount(hintCount);

    mapTextWindow = button(MapTextName, MapTextId, MapRect);
    mapClickConnection = refs::null;
    mapClickConnection = connectClick(mapTextWindow, &Interface::onMapClicked);

    updateInventoryDisplay(s);
    updateTextIconEntryDisplay();

    mouseClickedConnection = refs::null;
    mouseClickedConnection = Koro::connectHandler(
        Koro::InputSystem::getInstance(), Koro::InputSystem::EventMouseClicked, this, &Interface::onMouseClicked);
    setCursorItemName(cursorItemName);
}

bool Interface::mainLevelNameIsMap()
{
    Koro::LevelManager* levels = Koro::LevelManager::getInstancePtr();
    return levels && levels->getMainLevelName() == MapLevelName;
}

} // namespace Tumo
