#include "menu/TumoMenuHighlight.h"

#include "TumoApplicationModule.h"

#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"

namespace Tumo
{

Koro::UVector2 referencePoint(float x, float y)
{
    return Koro::UVector2({0.0f, g_GuiScale * x + g_GuiOffset.x.pixels}, {0.0f, g_GuiScale * y + g_GuiOffset.y.pixels});
}

Koro::UVector2 referenceSize(float width, float height)
{
    return Koro::UVector2({0.0f, g_GuiScale * width}, {0.0f, g_GuiScale * height});
}

MenuHighlight::MenuHighlight(const char* elementName, const char* image, float width, float height)
    : window(Koro::GUIWindowManager::getInstance().requestImageElement(elementName))
{
    window->setEnabled(false);
    window->setFrameEnabled(false);
    window->setFillEnabled(false);
    window->setImage(image);
    window->setSize(referenceSize(width, height));
    window->setVisible(false);
}

void MenuHighlight::onItemEvent(const MenuLayout::ItemData* item, int eventIndex)
{
    if (!item)
        return;
    if (eventIndex == MenuLayout::MouseEnters)
    {
        // An item of a type without an element has nothing to highlight.
        if (!item->window)
            return;
        window->setVisible(true);
        window->moveToFront();
        window->setAlwaysOnTop(true);
        window->setPosition(item->window->getPosition());
    }
    else if (eventIndex == MenuLayout::MouseLeaves)
        window->setVisible(false);
}

void MenuHighlight::hide()
{
    window->setVisible(false);
}

} // namespace Tumo
