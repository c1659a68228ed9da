#include "menu/TumoMenuSaveLayout.h"

#include "menu/TumoMenuLayoutManager.h"

#include "engine/gui/GUIWindow.h"

namespace Tumo
{

namespace
{
constexpr float EnabledAlpha = 1.0f;
constexpr float DisabledAlpha = 0.3f;
/// The game in progress, listed first.
constexpr std::uint32_t CurrentGame = 0;
} // namespace

MenuSaveLayout::MenuSaveLayout(const Koro::ObjectDesc& desc)
    : MenuSlotListLayout(desc, "iFileSave", true, "Tumo::MenuSaveLayout::load", 113, "Save")
{
}

void MenuSaveLayout::saveSelected()
{
    MenuLayoutManager& menus = MenuLayoutManager::getInstance();
    menus.setFileName(selectedEntry().fileName);
    if (selectedIndex == CurrentGame)
    {
        // The action before the close, which runs it at once when the screen has nothing to fade.
        menus.setPendingAction(MenuLayoutManager::PendingAction::Save);
        menus.closeMenu();
    }
    else
        menus.show("MenuFileOverwrite");
}

void MenuSaveLayout::onButtonClicked(int element)
{
    if (!hasSelection())
        return;
    if (element == ActionButton)
    {
        saveSelected();
        releaseHighlight(false);
    }
    else if (element == DeleteButton)
    {
        MenuLayoutManager& menus = MenuLayoutManager::getInstance();
        menus.setFileName(selectedEntry().fileName);
        if (selectedIndex > CurrentGame)
            menus.show("MenuFileDelete");
    }
}

void MenuSaveLayout::onTriggerDoubleClicked()
{
    saveSelected();
}

void MenuSaveLayout::updateButtons()
{
    Koro::GUIWindow* button = windowOf(DeleteButton);
    if (!button)
        return;
    const bool enabled = selectedIndex > CurrentGame;
    button->setEnabled(enabled);
    setAlpha(DeleteButton, enabled ? EnabledAlpha : DisabledAlpha);
}

} // namespace Tumo
