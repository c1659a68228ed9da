#include "menu/TumoMenuLoadLayout.h"

#include "menu/TumoMenuLayoutManager.h"

namespace Tumo
{

MenuLoadLayout::MenuLoadLayout(const Koro::ObjectDesc& desc)
    : MenuSlotListLayout(desc, "iFileLoad", ActionButton + 1, false, "Tumo::MenuLoadLayout::load", 110, "Load")
{
}

void MenuLoadLayout::loadSelected()
{
    MenuLayoutManager& menus = MenuLayoutManager::getInstance();
    // The fade-out that closing starts ends after this handler, so the file and the action are set in time.
    menus.closeMenu();
    menus.setFileName(selectedEntry().fileName);
    menus.setPendingAction(MenuLayoutManager::PendingAction::Load);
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
