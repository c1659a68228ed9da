#pragma once
/// The title menu "MenuStart", shown while no game runs, and the in-game menu "MenuIngame", shown while one does.
///
/// The menu game state creates each on first use through the menu layout manager, which keeps it; each reads its
/// layout file in its constructor. Both add to the layout what a file cannot say: the shared hover highlight, a fixed
/// place in the reference area for the named buttons and one size for every element (again on every showing and
/// after a change of window size), and the enabling of the buttons that need save games or the module's leave. The
/// two are one body with their own file, table of places and enabling rule.

#include "menu/TumoMenuHighlight.h"
#include "menu/TumoMenuLayout.h"

#include <span>

namespace Tumo
{

class MenuTitleLayout : public MenuLayout
{
public:
    /// A button that the menu places itself, at its top-left corner in reference pixels.
    struct ButtonPlace
    {
        const char* name;
        float x;
        float y;
    };

    void fadeIn(float duration) override;
    void fadeOut(float duration) override;
    void updateLayout() override;
    void onFadedIn() override;
    void executeEvent(ItemData* item, int eventIndex) override;

protected:
    MenuTitleLayout(const Koro::ObjectDesc& desc, const char* layoutFile, std::span<const ButtonPlace> places);
    /// Enables the buttons that depend on the save games; run when the fade starts and again when it has ended,
    /// after the items have their own enabled flags back.
    virtual void updateButtons() = 0;
    /// Enables a button and shows it at full alpha, or dims it.
    void setButtonState(const char* name, bool enabled, bool hideWhenDisabled);

private:
    std::span<const ButtonPlace> places;
    MenuHighlight highlight;
};

class MenuStart : public MenuTitleLayout
{
public:
    explicit MenuStart(const Koro::ObjectDesc& desc);
    /// "iLoad" and "iResume" only while save games exist.
    void updateLoad();

private:
    void updateButtons() override { updateLoad(); }
};

class MenuIngame : public MenuTitleLayout
{
public:
    explicit MenuIngame(const Koro::ObjectDesc& desc);
    /// "iLoad" while loading is possible and save games exist, "isSave" while saving is possible; both stay visible.
    void updateLoadSave();

private:
    void updateButtons() override { updateLoadSave(); }
};

} // namespace Tumo
