#pragma once
/// The keyboard, the mouse and the game pads, as events of one object.
///
/// The application owns the one `InputSystem`; game code reaches it through `Singleton<InputSystem>` and connects
/// to its events. Once per frame the application drains the platform's queue and hands the records to
/// `processFrame` together with the GUI, and tells it the window size at start (later sizes arrive as records).
/// Within a frame:
/// - Moves merge into one, and a button or wheel record first moves the pointer to its own position. A move fires
///   `EventMouseMoved` first and reaches the GUI afterwards: that event's handlers enable the sprites the GUI picks.
/// - Press, release, click, double click and wheel reach the GUI first and fire afterwards, so that a click's
///   handlers on the element run while what they rely on (an item in hand) is still there.
/// - A release of a held button is followed by its click. A press of the same button within 0.4 s and 4 pixels of
///   the one before is followed by a double click, so that a double click reads press, release, click, press,
///   double click, release, click. A third press starts anew.
/// - Keys fire as `KeyCode`s and pad buttons as `PadButton` masks; auto-repeat and untranslated codes are dropped.
///
/// While keys and buttons are discarded (a level change) presses, clicks, keys, pad buttons and wheel steps are
/// dropped and moves go on; a release of something pressed earlier still fires, without a click, so that no handler
/// keeps a button down. Losing the focus, or being minimised, releases every held button, key and pad button the
/// same way: their real release goes to another window.
///
/// `processFrame` may run again from inside one of its handlers (a frame run from a click handler); each call needs
/// its records unchanged until it returns.

#include "KoroSingleton.h"
#include "engine/core/Coordinates.h"
#include "engine/core/Object.h"
#include "engine/input/GuiRouter.h"
#include "engine/input/InputEventArgs.h"
#include "engine/input/KeyCodes.h"
#include "engine/platform/Platform.h"

#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Koro
{

class InputSystem : public Singleton<InputSystem>, public Object
{
public:
    /// `KeyEventArgs`.
    static const ObjectName EventKeyPressed;
    static const ObjectName EventKeyReleased;
    /// `MouseEventArgs` with the position.
    static const ObjectName EventMouseMoved;
    /// `MouseEventArgs` with the position and the button.
    static const ObjectName EventMousePressed;
    static const ObjectName EventMouseReleased;
    static const ObjectName EventMouseClicked;
    static const ObjectName EventMouseDoubleClicked;
    /// `MouseEventArgs` with the position and the wheel change.
    static const ObjectName EventMouseWheelMoved;
    /// `X360ControllerEventArgs`.
    static const ObjectName EventX360ControllerButtonPressed;
    static const ObjectName EventX360ControllerButtonReleased;

    static constexpr std::uint32_t DoubleClickMilliseconds = 400;
    static constexpr int DoubleClickPixels = 4;

    InputSystem();
    ~InputSystem() override;

    /// The size that turns pixel positions into fractions of the window.
    void setWindowSize(const Rect2D& size) { m_windowSize = size; }
    const Rect2D& getWindowSize() const { return m_windowSize; }

    void processFrame(std::span<const PlatformEvent> events, GuiRouter& gui);

    void setDiscardKeysAndButtons(bool discard) { m_discard = discard; }
    bool isDiscardingKeysAndButtons() const { return m_discard; }

private:
    struct PixelPosition
    {
        int x = 0;
        int y = 0;
        bool operator==(const PixelPosition&) const = default;
    };
    struct Press
    {
        unsigned int button;
        std::uint32_t time;
        PixelPosition position;
    };
    struct HeldPadButtons
    {
        int device;
        unsigned int mask;
    };

    static constexpr unsigned int MouseButtonCount = 3;

    USize toUSize(const PixelPosition& position) const;
    MouseEventArgs mouseArgs(const PixelPosition& position, unsigned int button = MouseEventArgs::NoButton,
                             int wheelChange = 0);
    void moveTo(const PixelPosition& position, GuiRouter& gui);
    /// True when the record leads to events in the current state.
    bool acceptsPointerRecord(const PlatformEvent& event) const;
    void pressButton(const PlatformEvent& event, GuiRouter& gui);
    void releaseButton(const PlatformEvent& event, GuiRouter& gui);
    void moveWheel(const PlatformEvent& event, GuiRouter& gui);
    void pressKey(const PlatformEvent& event);
    void releaseKey(const PlatformEvent& event);
    void pressPadButton(const PlatformEvent& event);
    void releasePadButton(const PlatformEvent& event);
    void releaseEverything(GuiRouter& gui);

    Rect2D m_windowSize;
    bool m_discard = false;
    /// Where the last move sent the pointer; none before the first.
    std::optional<PixelPosition> m_pointer;
    std::bitset<MouseButtonCount> m_heldButtons;
    std::bitset<KeyCode::Count> m_heldKeys;
    std::vector<HeldPadButtons> m_heldPadButtons;
    /// The press a double click would pair with.
    std::optional<Press> m_lastPress;
};

} // namespace Koro
