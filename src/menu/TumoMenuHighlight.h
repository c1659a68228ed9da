#pragma once
/// The hover highlight that the title, in-game and credit screens share: one image element that is moved onto the
/// button under the mouse and hidden when the mouse leaves it or the screen fades out.
///
/// A screen makes its highlight in its constructor; the element belongs to the GUI window manager and stays with
/// it, so two screens that name the same element share one window. The size is taken from the GUI scale at that
/// moment.

#include "menu/TumoMenuLayout.h"

#include "engine/core/Coordinates.h"

namespace Koro
{
class GUIWindow;
}

namespace Tumo
{

class MenuHighlight
{
public:
    /// Requests the element and sets it up, hidden, at the given size in reference pixels.
    MenuHighlight(const char* elementName, const char* image, float width, float height);

    /// Follows the mouse: entering an item moves the highlight onto its element, leaving it hides the highlight.
    void onItemEvent(const MenuLayout::ItemData* item, int eventIndex);
    void hide();
    Koro::GUIWindow* getWindow() const { return window; }

private:
    Koro::GUIWindow* window;
};

/// A place in the 1280 x 960 reference area as window pixels, at the GUI scale and offset of now.
Koro::UVector2 referencePoint(float x, float y);
/// A size in reference pixels as window pixels at the GUI scale of now.
Koro::UVector2 referenceSize(float width, float height);

} // namespace Tumo
