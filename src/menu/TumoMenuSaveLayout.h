#pragma once
/// The save screen "MenuSave": the game in progress first and the saved games after it, with a save and a delete
/// button and a double click on a row to save. The game in progress saves into a new file at once; a saved game
/// asks through "MenuFileOverwrite" first, and deleting asks through "MenuFileDelete", never for the game in
/// progress. The menu function "showSaveMenu" creates it; saving is the manager's pending action once the last
/// screen has faded out.

#include "menu/TumoMenuSlotList.h"

namespace Tumo
{

/// The list's 17 elements, the save button and the delete button.
class MenuSaveLayout : public MenuSlotListLayout<19>
{
public:
    explicit MenuSaveLayout(const Koro::ObjectDesc& desc);

private:
    void onButtonClicked(int element) override;
    void onTriggerDoubleClicked() override;
    void updateButtons() override;
    /// Saves the game in progress at once, or asks before a saved game is overwritten.
    void saveSelected();
};

} // namespace Tumo
