#pragma once
/// The choice of difficulty "MenuDifficulty" that starts a new game: easy plays in relax mode, medium and hard do
/// not. Hovering a choice describes it. It reads its layout file in its constructor; the menu functions create it
/// on first use and the menu layout manager keeps it. A choice leaves a new game pending and closes the menu, and the
/// manager starts the game when the screen has faded out.

#include "menu/TumoMenuLayout.h"

namespace Tumo
{

class MenuDifficultyLayout : public MenuLayout
{
public:
    explicit MenuDifficultyLayout(const Koro::ObjectDesc& desc);

    bool onMouseEnters(const Koro::EventArgs& args) override;
    bool onMouseLeaves(const Koro::EventArgs& args) override;
    bool onMouseClick(const Koro::EventArgs& args) override;
    void fadeIn(float duration) override;
    void onFadedIn() override;
    /// Empties the description text.
    void clearDescription();

private:
    void setDescription(const std::string& text);
};

} // namespace Tumo
