#pragma once
/// The arguments of the input events. The input system fires them with itself as the sender; the GUI passes the
/// same values on in its element events, with the element as the sender.

#include "engine/core/Coordinates.h"
#include "engine/core/EventArgs.h"

namespace Koro
{

class MouseEventArgs : public EventArgs
{
public:
    static constexpr unsigned int Left = 0;
    static constexpr unsigned int Right = 1;
    static constexpr unsigned int Middle = 2;
    /// The button of a move or a wheel step.
    static constexpr unsigned int NoButton = 0xFFFFFFFFu;

    MouseEventArgs(Object* object, const USize& position, unsigned int button = NoButton, int wheelChange = 0)
        : EventArgs(object), m_position(position), m_button(button), m_wheelChange(wheelChange)
    {
    }
    ~MouseEventArgs() override;

    /// The pointer as a fraction of the window (relative parts) and in window pixels (pixel parts).
    const USize& getPosition() const { return m_position; }
    unsigned int getButton() const { return m_button; }
    /// Wheel steps; positive away from the user.
    int getWheelChange() const { return m_wheelChange; }

private:
    USize m_position;
    unsigned int m_button;
    int m_wheelChange;
};

class KeyEventArgs : public EventArgs
{
public:
    KeyEventArgs(Object* object, unsigned int key) : EventArgs(object), m_key(key) {}
    ~KeyEventArgs() override;

    /// A `KeyCode`.
    unsigned int getKey() const { return m_key; }

private:
    unsigned int m_key;
};

class X360ControllerEventArgs : public EventArgs
{
public:
    X360ControllerEventArgs(Object* object, unsigned int button) : EventArgs(object), m_button(button) {}
    ~X360ControllerEventArgs() override;

    /// One `PadButton` mask.
    unsigned int getButton() const { return m_button; }

private:
    unsigned int m_button;
};

} // namespace Koro
