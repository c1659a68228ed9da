#pragma once
/// The owner of every menu screen and the one that decides which is on screen.
///
/// The application module creates the one manager at start-up and deletes it at shut-down; everybody else reaches
/// it as a singleton. A screen is created by name on first use and kept for the rest of the run. One screen is
/// shown at a time: `show` fades the current one out and only then the next one in. When a screen fades out with
/// nothing to follow, the manager runs the action the menus left for it (a new game, a load, a save) or leaves the
/// menu state. It also keeps the menus' string table, the save file chosen on the load and save screens and the
/// screen that `back` returns to. Main thread only; `busy` is the only guard against overlapping fades.

#include "menu/TumoMenuLayout.h"

#include "KoroEventHandler.h"
#include "KoroObjectManager.h"
#include "KoroPtr.h"
#include "KoroSingleton.h"
#include "engine/core/EventArgs.h"
#include "engine/core/ObjectDesc.h"
#include "engine/core/ObjectName.h"

#include <cstdint>
#include <string>

namespace Koro
{
class StringTable;
}

namespace Tumo
{

class MenuDifficultyLayout;
class CreditScreen;
class MenuOptionsLayout;
class MenuSaveLayout;
class MenuLoadLayout;
class MenuFileOverwrite;
class MenuFileDelete;
class MenuExit;
class MenuSaveInfo;
class MenuRestartInfo;

using MenuLayoutObjectManager =
    Koro::ObjectManager<Koro::ObjectName, MenuLayout, refs::Ptr<MenuLayout>, Koro::ObjectDesc, refs::Null>;

class MenuLayoutManager : public MenuLayoutObjectManager, public Koro::Singleton<MenuLayoutManager>
{
public:
    /// What runs when the last screen has faded out.
    enum class PendingAction : std::int32_t
    {
        None = 0,
        NewGame = 1,
        Load = 3,
        Save = 4
    };

    /// The seconds of every screen fade.
    static constexpr float FadeTime = 0.25f;

    MenuLayoutManager();
    ~MenuLayoutManager() override;

    /// Fades to the layout of that name; an unknown name is logged and changes nothing.
    void show(const std::string& name);
    /// As `show`, and with nothing on screen it brings the menu game state back with the layout.
    void showMenuState(const Koro::ObjectName& name);
    /// Fades the current layout out with nothing to follow; with none on screen, leaves the menu state at once.
    void closeMenu();
    /// Escape, and the menu function "back".
    void back();
    /// Runs a menu function of an item's event record.
    void executeEventFunction(const std::string& func);
    /// Re-places the current layout after a change of window size.
    void updateLayout();

    bool onFadingInFinished(const Koro::EventArgs& args);
    bool onFadingOutFinished(const Koro::EventArgs& args);

    /// Creates a layout of class T under the description's name, replacing one of that name, and connects its
    /// fade events to the manager.
    template <class T> refs::Ptr<MenuLayout> createLayout(const Koro::ObjectDesc& desc);
    MenuLayout* createMenuLayout(const std::string& name);
    MenuDifficultyLayout* createDifficultyLayout(const std::string& name);
    CreditScreen* createCreditScreen(const std::string& name);
    MenuOptionsLayout* createOptionsLayout(const std::string& name);
    MenuSaveLayout* createSaveLayout(const std::string& name);
    MenuLoadLayout* createLoadLayout(const std::string& name);
    /// The layout of that name when it is of the class; null for none and for a layout of another class.
    MenuDifficultyLayout* getDifficultyLayout(const std::string& name);
    CreditScreen* getCreditScreen(const std::string& name);
    MenuOptionsLayout* getOptionsLayout(const std::string& name);
    MenuSaveLayout* getSaveLayout(const std::string& name);
    MenuLoadLayout* getLoadLayout(const std::string& name);
    /// The five dialogs, each created from its layout file while it is missing.
    void createDialogs();
    /// The steps of `createDialogs`, in its order: each creates its dialog while it is missing and returns it.
    MenuFileOverwrite* createFileOverwriteMenu();
    MenuFileDelete* createFileDeleteMenu();
    MenuExit* createExitMenu();
    MenuSaveInfo* createSaveInfoMenu();
    MenuRestartInfo* createRestartInfoMenu();

    /// The text of the id in the menus' string table, or the id's own text without one.
    std::string getText(const Koro::ObjectName& id) const;
    /// The text of "ID_LOCATION_" and the level name in capitals.
    std::string getLocationText(const std::string& levelName) const;
    Koro::StringTable* getStringTable() const { return stringTable; }

    void setPendingAction(PendingAction action) { pendingAction = action; }
    PendingAction getPendingAction() const { return pendingAction; }
    void setFileName(const std::string& name) { fileName = name; }
    std::string getFileName() const { return fileName; }
    const Koro::ObjectName& getPreviousMenu() const { return previousMenu; }
    std::string getCurrentMenuName() const;
    bool hasCurrentMenu() const { return !currentLayout.isNull(); }
    bool isBusy() const { return busy; }

private:
    /// A description of a layout of that name, of the one registered type.
    static Koro::ObjectDesc descFor(const std::string& name);
    /// The layout of that name as class T when it is one, else null.
    template <class T> T* getLayoutAs(const std::string& name);
    template <class T> T* createLayoutAs(const std::string& name);
    void fadeInNext();
    /// The screen "back" returns to from `next`: the current one, or none from the in-game menu.
    void rememberPrevious(const Koro::ObjectName& next);
    void fadeOutCurrent(const Koro::ObjectName& next);
    /// A screen asked for while a fade runs: it follows that fade.
    void followFade(const refs::Ptr<MenuLayout>& layout);
    /// Creates the dialog while `member` is null and reads its file; the dialog that `member` then holds.
    template <class T> T* createDialog(refs::Ptr<MenuLayout>& member, const char* name, const char* file);
    /// Shows a layout by a menu function's argument, creating it on first use with `create`.
    template <class Create>
    void showCreated(const std::string& name, Create create, int failureLine, const char* failureText);
    /// Shows a screen of class T by a menu function's argument, creating it when no T of that name exists.
    template <class T> void showScreen(const std::string& name, int failureLine, const char* failureText);
    void runPendingAction();
    /// Leaves the menu: the menu state closes with its fade when it is on top, else the top state is popped.
    void leaveMenuState(bool notifyBelow);

    PendingAction pendingAction = PendingAction::None;
    Koro::StringTable* stringTable = nullptr;
    float fadeTime = FadeTime;
    std::string fileName;
    Koro::ObjectName previousMenu;
    refs::Ptr<MenuLayout> currentLayout;
    refs::Ptr<MenuLayout> nextLayout;
    /// Asked for while the next screen faded in; shown once that one is current.
    refs::Ptr<MenuLayout> laterLayout;
    refs::Ptr<MenuLayout> fileOverwriteMenu;
    refs::Ptr<MenuLayout> fileDeleteMenu;
    refs::Ptr<MenuLayout> exitMenu;
    refs::Ptr<MenuLayout> saveInfoMenu;
    refs::Ptr<MenuLayout> restartInfoMenu;
    bool busy = false;
};

template <class T> refs::Ptr<MenuLayout> MenuLayoutManager::createLayout(const Koro::ObjectDesc& desc)
{
    // Every class shares the one registered type "MenuLayout"; the object is made as its own class directly, so
    // that no factory is asked to make what it was not made for.
    refs::Ptr<MenuLayout> layout = refs::Ptr<MenuLayout>(refs::makePtr<T>(desc));
    getObjectMap().insert_or_assign(desc.getObjectName(), layout);
    notifyAdded(layout);
    layout->connect(MenuLayout::EventFadingInFinished,
                    Koro::createEventHandler(this, &MenuLayoutManager::onFadingInFinished), 0, false, false, nullptr);
    layout->connect(MenuLayout::EventFadingOutFinished,
                    Koro::createEventHandler(this, &MenuLayoutManager::onFadingOutFinished), 0, false, false, nullptr);
    return layout;
}

template <class T> T* MenuLayoutManager::getLayoutAs(const std::string& name)
{
    // A layout made as another class under this name is no T: the caller then makes one.
    return dynamic_cast<T*>(getByName(Koro::ObjectName(name), false).get());
}

template <class T> T* MenuLayoutManager::createLayoutAs(const std::string& name)
{
    return static_cast<T*>(createLayout<T>(descFor(name)).get());
}

} // namespace Tumo
