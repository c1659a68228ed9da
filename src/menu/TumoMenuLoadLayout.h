#pragma once
/// The load screen "MenuLoad": the list of saved games with a load button, and a double click on a row to load it.
/// The menu function "showLoadMenu" creates it; loading is the manager's pending action once the screen has faded
/// out, so the file and the action are in place before the screen is gone.

#include "menu/TumoMenuSlotList.h"

namespace Tumo
{

/// The list's 17 elements and the load button.
class MenuLoadLayout : public MenuSlotListLayout<18>
{
public:
    explicit MenuLoadLayout(const Koro::ObjectDesc& desc);

private:
    void onButtonClicked(int element) override;
    void onTriggerDoubleClicked() override;
    /// Closes the menu with the selected save to load.
    void loadSelected();
};

} // namespace Tumo
