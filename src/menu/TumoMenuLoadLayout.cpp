#include "menu/TumoMenuLoadLayout.h"

#include "menu/TumoMenuLayoutManager.h"

namespace Tumo
{

MenuLoadLayout::MenuLoadLayout(const Koro::ObjectDesc& desc)
    : MenuSlotListLayout(desc, "iFileLoad", false, "Tumo::MenuLoadLayout::load", 110, "Load")
{
}

void MenuLoadLayout::loadSelected()
{
    MenuLayoutManager& menus = MenuLayoutManager::getInstance();
    // The file and the action first: a screen with nothing to fade ends its fade-out inside the close, and the
    // manager runs the action there.
    menus.setFileName(selectedEntry().fileName);
    menus.setPendingAction(MenuLayoutManager::PendingAction::Load);
    menus.closeMenu();
}

void MenuLoadLayout::onButtonClicked(int element)
{
    // With no save listed there is nothing to load, and the screen stays.
    if (element != ActionButton || !hasSelection())
        return;
    loadSelected();
    releaseHighlight(false);
}

void MenuLoadLayout::onTriggerDoubleClicked()
{
    loadSelected();
}

} // namespace Tumo
