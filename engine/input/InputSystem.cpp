#include "engine/input/InputSystem.h"

#include <algorithm>

namespace Koro
{

const ObjectName InputSystem::EventKeyPressed("EventKeyPressed");
const ObjectName InputSystem::EventKeyReleased("EventKeyReleased");
const ObjectName InputSystem::EventMouseMoved("EventMouseMoved");
const ObjectName InputSystem::EventMousePressed("EventMousePressed");
const ObjectName InputSystem::EventMouseReleased("EventMouseReleased");
const ObjectName InputSystem::EventMouseClicked("EventMouseClicked");
const ObjectName InputSystem::EventMouseDoubleClicked("EventMouseDoubleClicked");
const ObjectName InputSystem::EventMouseWheelMoved("EventMouseWheelMoved");
const ObjectName InputSystem::EventX360ControllerButtonPressed("EventX360ControllerButtonPressed");
const ObjectName InputSystem::EventX360ControllerButtonReleased("EventX360ControllerButtonReleased");

MouseEventArgs::~MouseEventArgs() = default;
KeyEventArgs::~KeyEventArgs() = default;
X360ControllerEventArgs::~X360ControllerEventArgs() = default;
GuiRouter::~GuiRouter() = default;

namespace
{

struct ButtonMapping
{
    int platformButton;
    unsigned int button;
};

constexpr ButtonMapping ButtonMappings[] = {
    {MouseButton::Left, MouseEventArgs::Left},
    {MouseButton::Right, MouseEventArgs::Right},
    {MouseButton::Middle, MouseEventArgs::Middle},
};

/// The engine's number of a platform mouse button; `NoButton` for the extra buttons, which nothing uses.
unsigned int translateMouseButton(int platformButton)
{
    for (const ButtonMapping& mapping : ButtonMappings)
        if (mapping.platformButton == platformButton)
            return mapping.button;
    return MouseEventArgs::NoButton;
}

float fractionOf(int pixels, unsigned int length)
{
    return length == 0 ? 0.0f : static_cast<float>(pixels) / static_cast<float>(length);
}

unsigned int sizeOf(int pixels)
{
    return pixels > 0 ? static_cast<unsigned int>(pixels) : 0u;
}

} // namespace

InputSystem::InputSystem() : Object("InputSystem")
{
    for (const ObjectName* event :
         {&EventKeyPressed, &EventKeyReleased, &EventMouseMoved, &EventMousePressed, &EventMouseReleased,
          &EventMouseClicked, &EventMouseDoubleClicked, &EventMouseWheelMoved, &EventX360ControllerButtonPressed,
          &EventX360ControllerButtonReleased})
        addEvent(*event);
}

InputSystem::~InputSystem() = default;

void InputSystem::processFrame(std::span<const PlatformEvent> events, GuiRouter& gui)
{
    // Local to the call, so that a frame run from inside a handler merges only its own moves.
    std::optional<PixelPosition> pendingMove;
    for (const PlatformEvent& event : events)
    {
        switch (event.type)
        {
        case PlatformEventType::Resized:
            m_windowSize = Rect2D(sizeOf(event.x), sizeOf(event.y));
            break;
        // A minimised window need not lose the focus first, and its releases go elsewhere all the same.
        case PlatformEventType::FocusLost:
        case PlatformEventType::Minimised:
            releaseEverything(gui);
            break;
        case PlatformEventType::MouseMove:
            pendingMove = PixelPosition{event.x, event.y};
            break;
        case PlatformEventType::MouseButtonDown:
        case PlatformEventType::MouseButtonUp:
        case PlatformEventType::MouseWheel:
            if (!acceptsPointerRecord(event))
                break;
            // The record's own position is the latest, so the moves before it are spent.
            pendingMove.reset();
            moveTo({event.x, event.y}, gui);
            if (event.type == PlatformEventType::MouseButtonDown)
                pressButton(event, gui);
            else if (event.type == PlatformEventType::MouseButtonUp)
                releaseButton(event, gui);
            else
                moveWheel(event, gui);
            break;
        case PlatformEventType::KeyDown:
            pressKey(event);
            break;
        case PlatformEventType::KeyUp:
            releaseKey(event);
            break;
        case PlatformEventType::ControllerButtonDown:
            pressPadButton(event);
            break;
        case PlatformEventType::ControllerButtonUp:
            releasePadButton(event);
            break;
        default:
            // The rest of the window system's records are the application's.
            break;
        }
    }
    if (pendingMove)
        moveTo(*pendingMove, gui);
}

USize InputSystem::toUSize(const PixelPosition& position) const
{
    return {{fractionOf(position.x, m_windowSize.width), static_cast<float>(position.x)},
            {fractionOf(position.y, m_windowSize.height), static_cast<float>(position.y)}};
}

MouseEventArgs InputSystem::mouseArgs(const PixelPosition& position, unsigned int button, int wheelChange)
{
    return MouseEventArgs(this, toUSize(position), button, wheelChange);
}

void InputSystem::moveTo(const PixelPosition& position, GuiRouter& gui)
{
    if (m_pointer == position)
        return;
    m_pointer = position;
    const MouseEventArgs args = mouseArgs(position);
    gui.onPointerPosition(args);
    fire(EventMouseMoved, args);
    gui.onPointerMoved(args);
}

bool InputSystem::acceptsPointerRecord(const PlatformEvent& event) const
{
    switch (event.type)
    {
    case PlatformEventType::MouseButtonDown:
    {
        const unsigned int button = translateMouseButton(event.code);
        return !m_discard && button != MouseEventArgs::NoButton && !m_heldButtons.test(button);
    }
    case PlatformEventType::MouseButtonUp:
    {
        const unsigned int button = translateMouseButton(event.code);
        return button != MouseEventArgs::NoButton && m_heldButtons.test(button);
    }
    case PlatformEventType::MouseWheel:
        return !m_discard && event.relY != 0;
    default:
        return false;
    }
}

void InputSystem::pressButton(const PlatformEvent& event, GuiRouter& gui)
{
    const unsigned int button = translateMouseButton(event.code);
    const PixelPosition position{event.x, event.y};
    const auto near = [&position](const PixelPosition& other)
    {
        const long long dx = static_cast<long long>(position.x) - other.x;
        const long long dy = static_cast<long long>(position.y) - other.y;
        return dx * dx + dy * dy <= static_cast<long long>(DoubleClickPixels) * DoubleClickPixels;
    };
    // Unsigned difference, so that the platform clock wrapping round changes nothing.
    const bool isDouble = m_lastPress && m_lastPress->button == button &&
                          event.timestamp - m_lastPress->time <= DoubleClickMilliseconds && near(m_lastPress->position);
    // State first: a handler may run a whole frame before this one goes on.
    m_heldButtons.set(button);
    if (isDouble)
        m_lastPress.reset();
    else
        m_lastPress = Press{button, event.timestamp, position};

    const MouseEventArgs args = mouseArgs(position, button);
    gui.onPointerButton(args, true);
    fire(EventMousePressed, args);
    if (!isDouble)
        return;
    gui.onPointerDoubleClick(args);
    fire(EventMouseDoubleClicked, args);
}

void InputSystem::releaseButton(const PlatformEvent& event, GuiRouter& gui)
{
    const unsigned int button = translateMouseButton(event.code);
    m_heldButtons.reset(button);
    const MouseEventArgs args = mouseArgs({event.x, event.y}, button);
    gui.onPointerButton(args, false);
    fire(EventMouseReleased, args);
    // Read again: a release handler may have started a level change.
    if (m_discard)
        return;
    gui.onPointerClick(args);
    fire(EventMouseClicked, args);
}

void InputSystem::moveWheel(const PlatformEvent& event, GuiRouter& gui)
{
    const MouseEventArgs args = mouseArgs({event.x, event.y}, MouseEventArgs::NoButton, event.relY);
    gui.onWheel(args);
    fire(EventMouseWheelMoved, args);
}

void InputSystem::pressKey(const PlatformEvent& event)
{
    const unsigned int key = translateKey(event.code);
    if (event.repeat || m_discard || key == KeyCode::None || m_heldKeys.test(key))
        return;
    m_heldKeys.set(key);
    fire(EventKeyPressed, KeyEventArgs(this, key));
}

void InputSystem::releaseKey(const PlatformEvent& event)
{
    const unsigned int key = translateKey(event.code);
    if (key == KeyCode::None || !m_heldKeys.test(key))
        return;
    m_heldKeys.reset(key);
    fire(EventKeyReleased, KeyEventArgs(this, key));
}

void InputSystem::pressPadButton(const PlatformEvent& event)
{
    const unsigned int mask = translatePadButton(event.code);
    if (m_discard || mask == PadButton::None)
        return;
    auto held = std::find_if(m_heldPadButtons.begin(), m_heldPadButtons.end(),
                             [&event](const HeldPadButtons& pad) { return pad.device == event.device; });
    if (held == m_heldPadButtons.end())
        held = m_heldPadButtons.insert(m_heldPadButtons.end(), HeldPadButtons{event.device, 0});
    else if (held->mask & mask)
        return;
    held->mask |= mask;
    fire(EventX360ControllerButtonPressed, X360ControllerEventArgs(this, mask));
}

void InputSystem::releasePadButton(const PlatformEvent& event)
{
    const unsigned int mask = translatePadButton(event.code);
    const auto held = std::find_if(m_heldPadButtons.begin(), m_heldPadButtons.end(),
                                   [&event](const HeldPadButtons& pad) { return pad.device == event.device; });
    if (mask == PadButton::None || held == m_heldPadButtons.end() || !(held->mask & mask))
        return;
    held->mask &= ~mask;
    if (held->mask == 0)
        m_heldPadButtons.erase(held);
    fire(EventX360ControllerButtonReleased, X360ControllerEventArgs(this, mask));
}

void InputSystem::releaseEverything(GuiRouter& gui)
{
    m_lastPress.reset();
    const PixelPosition position = m_pointer.value_or(PixelPosition{});
    for (unsigned int button = 0; button < MouseButtonCount; ++button)
    {
        if (!m_heldButtons.test(button))
            continue;
        m_heldButtons.reset(button);
        const MouseEventArgs args = mouseArgs(position, button);
        gui.onPointerButton(args, false);
        fire(EventMouseReleased, args);
    }
    for (unsigned int key = 0; key < KeyCode::Count; ++key)
    {
        if (!m_heldKeys.test(key))
            continue;
        m_heldKeys.reset(key);
        fire(EventKeyReleased, KeyEventArgs(this, key));
    }
    // Taken out first, so that a press made by a handler meanwhile is kept.
    std::vector<HeldPadButtons> heldPads;
    heldPads.swap(m_heldPadButtons);
    for (const HeldPadButtons& pad : heldPads)
        for (unsigned int mask = PadButton::DPadUp; mask <= PadButton::Y; mask <<= 1)
            if (pad.mask & mask)
                fire(EventX360ControllerButtonReleased, X360ControllerEventArgs(this, mask));
}

} // namespace Koro
