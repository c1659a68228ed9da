#include "menu/TumoCreditScreen.h"

#include "engine/gui/GUIWindow.h"

namespace Tumo
{

namespace
{
constexpr const char* HighlightElement = "Tumo/Menu/Credits/Highlight";
constexpr const char* HighlightImage = "button_start_small_highlight.png";
/// The back button and the highlight, in reference pixels.
constexpr float ButtonWidth = 185.0f;
constexpr float ButtonHeight = 58.0f;
constexpr float BackX = 1050.0f;
constexpr float BackY = 870.0f;
constexpr const char* BackButton = "iBack";
} // namespace

CreditScreen::CreditScreen(const Koro::ObjectDesc& desc)
    : MenuLayout(desc), highlight(HighlightElement, HighlightImage, ButtonWidth, ButtonHeight)
{
}

void CreditScreen::fadeIn(float duration)
{
    MenuLayout::fadeIn(duration);
    updateLayout();
}

void CreditScreen::fadeOut(float duration)
{
    MenuLayout::fadeOut(duration);
    highlight.hide();
}

void CreditScreen::updateLayout()
{
    for (ItemData& item : items)
    {
        if (item.name != BackButton || !item.window)
            continue;
        item.window->setPosition(referencePoint(BackX, BackY));
        item.window->setSize(referenceSize(ButtonWidth, ButtonHeight));
    }
}

void CreditScreen::executeEvent(ItemData* item, int eventIndex)
{
    highlight.onItemEvent(item, eventIndex);
    MenuLayout::executeEvent(item, eventIndex);
}

} // namespace Tumo
