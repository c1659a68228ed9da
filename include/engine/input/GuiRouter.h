#pragma once
/// What the input system asks of the GUI: pointer events to hand to the element under the pointer.
///
/// The GUI implements it and picks with the same transform it draws with. The input system calls it from
/// `InputSystem::processFrame`, in the order of `InputSystem`'s header; every call carries the input system's own
/// arguments. Each answers whether an element took the event. The input system fires its own event either way,
/// since the handlers of those events (hover tests, the heads-up display's click, the menus' wheel) must hear every
/// one.

#include "engine/input/InputEventArgs.h"

namespace Koro
{

class GuiRouter
{
public:
    virtual ~GuiRouter();

    /// The pointer is about to move there: the cursor takes the position before the input system's move handlers
    /// run, since they test sprites against it.
    virtual void onPointerPosition(const MouseEventArgs& args) = 0;
    /// The pointer moved; the GUI renews its pick.
    virtual bool onPointerMoved(const MouseEventArgs& args) = 0;
    /// A button went down (`down` true) or up.
    virtual bool onPointerButton(const MouseEventArgs& args, bool down) = 0;
    virtual bool onPointerClick(const MouseEventArgs& args) = 0;
    virtual bool onPointerDoubleClick(const MouseEventArgs& args) = 0;
    virtual bool onWheel(const MouseEventArgs& args) = 0;
};

} // namespace Koro
