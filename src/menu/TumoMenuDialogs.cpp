#include "menu/TumoMenuDialogs.h"

#include "TumoApplicationModule.h"
#include "menu/TumoMenuLayoutManager.h"

#include "KoroEventHandler.h"
#include "engine/core/Log.h"
#include "engine/gui/GUIWindow.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Task.h"
#include "engine/runtime/TimedEventManager.h"

#include <filesystem>
#include <system_error>

namespace Tumo
{

namespace
{
const Koro::ObjectName TimedEventTask("TimedEventManager");
constexpr float SaveNoticeSeconds = 0.5f;

MenuLayoutManager& menus()
{
    return MenuLayoutManager::getInstance();
}

/// Runs `act` with the name of every item whose element sent the event, in file order.
template <class Act>
void forClickedItems(const std::vector<MenuLayout::ItemData>& items, const Koro::EventArgs& args, Act act)
{
    for (const MenuLayout::ItemData& item : items)
        if (item.window && static_cast<Koro::Object*>(item.window) == args.getObject())
            act(item.name);
}

bool isGameRunning()
{
    TumoApplicationModule* module =
        TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule());
    return module && module->isGameRunning();
}

/// A save's name must stay inside the save directory: one plain file name.
bool isPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}
} // namespace

bool MenuFileOverwrite::onMouseClick(const Koro::EventArgs& args)
{
    forClickedItems(items, args,
                    [](const std::string& name)
                    {
                        if (name == "iFileOverwriteYes")
                        {
                            menus().setPendingAction(MenuLayoutManager::PendingAction::Save);
                            menus().closeMenu();
                        }
                        else if (name == "iFileOverwriteNo")
                            menus().show("MenuSave");
                    });
    return false;
}

bool MenuFileDelete::deleteSaveFile(const std::string& fileName)
{
    if (!isPlainFileName(fileName))
    {
        KORO_LOG_ERROR("The save game '" + fileName + "' is not a file name of the save directory: nothing deleted");
        return false;
    }
    std::string path = Koro::Application::getInstance().getUserSaveDirectory();
    path.append("/").append(fileName);
    std::error_code error;
    if (!std::filesystem::remove(path, error))
    {
        KORO_LOG_ERROR("Could not delete the save game '" + path +
                       "': " + (error ? error.message() : std::string("there is no such file")));
        return false;
    }
    return true;
}

bool MenuFileDelete::onMouseClick(const Koro::EventArgs& args)
{
    forClickedItems(items, args,
                    [](const std::string& name)
                    {
                        if (name == "iFileDeleteYes")
                        {
                            const std::string fileName = menus().getFileName();
                            if (!fileName.empty())
                                deleteSaveFile(fileName);
                            menus().back();
                        }
                        else if (name == "iFileDeleteNo")
                            menus().back();
                    });
    return false;
}

MenuSaveInfo::~MenuSaveInfo()
{
    cancelCloseTimer();
}

void MenuSaveInfo::cancelCloseTimer()
{
    if (!closeTimer)
        return;
    if (Koro::TaskManager* tasks = Koro::TaskManager::getInstancePtr())
        if (auto* timedEvents = dynamic_cast<Koro::TimedEventManager*>(tasks->getByName(TimedEventTask, false)))
            timedEvents->cancel(closeTimer);
    closeTimer = nullptr;
}

void MenuSaveInfo::onFadedIn()
{
    cancelCloseTimer();
    auto* timedEvents =
        dynamic_cast<Koro::TimedEventManager*>(Koro::TaskManager::getInstance().getByName(TimedEventTask, false));
    if (!timedEvents)
    {
        // The notice then stays until the player leaves it.
        KORO_LOG_WARNING("There is no task 'TimedEventManager': the save notice does not close by itself");
        return;
    }
    closeTimer = timedEvents->create(SaveNoticeSeconds, Koro::createEventHandler(this, &MenuSaveInfo::onCloseTimer),
                                     Koro::ClockManager::DefaultClock);
}

void MenuSaveInfo::onFadedOut()
{
    // Left before its time: the timer must not close a menu that follows.
    cancelCloseTimer();
}

bool MenuSaveInfo::onCloseTimer(const Koro::EventArgs&)
{
    closeTimer = nullptr;
    if (!menus().isBusy())
        menus().closeMenu();
    return false;
}

bool MenuRestartInfo::onMouseClick(const Koro::EventArgs& args)
{
    forClickedItems(items, args,
                    [](const std::string& name)
                    {
                        if (name == "iGameRestartInfoOk")
                            menus().show(isGameRunning() ? "MenuIngame" : "MenuStart");
                    });
    return false;
}

} // namespace Tumo
