#pragma once
/// The five small dialogs of the menus, each a layout file and at most one override: the overwrite and delete
/// confirmations of the save screen, the quit confirmation, the notice that the game was saved and the notice that
/// applied options need a restart.
///
/// The menu layout manager creates all five from their files the first time it shows a menu on an empty screen and
/// keeps them. The confirmations and the restart notice replace the layout's click handling with their buttons;
/// the save notice closes the menu by itself half a second after it has faded in.

#include "menu/TumoMenuLayout.h"

namespace Koro
{
class TimedEvent;
}

namespace Tumo
{

/// "MenuFileOverwrite": "iFileOverwriteYes" saves into the chosen file once the dialog has faded out,
/// "iFileOverwriteNo" returns to the save screen.
class MenuFileOverwrite : public MenuLayout
{
public:
    explicit MenuFileOverwrite(const Koro::ObjectDesc& desc) : MenuLayout(desc) {}
    bool onMouseClick(const Koro::EventArgs& args) override;
};

/// "MenuFileDelete": "iFileDeleteYes" deletes the chosen save file, and both answers go back.
class MenuFileDelete : public MenuLayout
{
public:
    explicit MenuFileDelete(const Koro::ObjectDesc& desc) : MenuLayout(desc) {}
    bool onMouseClick(const Koro::EventArgs& args) override;
    /// Deletes a plain file name of the user's save directory; false, with the reason logged, when it could not.
    static bool deleteSaveFile(const std::string& fileName);
};

/// "MenuExit": its layout file's menu functions do all the work.
class MenuExit : public MenuLayout
{
public:
    explicit MenuExit(const Koro::ObjectDesc& desc) : MenuLayout(desc) {}
};

/// "MenuSaveInfo": closes the menu 0.5 s after it has faded in, unless a fade is running then.
class MenuSaveInfo : public MenuLayout
{
public:
    explicit MenuSaveInfo(const Koro::ObjectDesc& desc) : MenuLayout(desc) {}
    ~MenuSaveInfo() override;
    void onFadedIn() override;
    void onFadedOut() override;
    bool onCloseTimer(const Koro::EventArgs& args);

private:
    void cancelCloseTimer();

    /// The pending close; null once it has fired or been cancelled.
    Koro::TimedEvent* closeTimer = nullptr;
};

/// "MenuRestartInfo", read from "MenuOptionsRestartInfo.xml": "iGameRestartInfoOk" returns to the first menu.
class MenuRestartInfo : public MenuLayout
{
public:
    explicit MenuRestartInfo(const Koro::ObjectDesc& desc) : MenuLayout(desc) {}
    bool onMouseClick(const Koro::EventArgs& args) override;
};

} // namespace Tumo
