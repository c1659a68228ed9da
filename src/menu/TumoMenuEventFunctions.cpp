// The menu functions that layout files name in the "func" of an event record: one keyword, for some an argument in
// parentheses.

#include "menu/TumoMenuLayoutManager.h"

#include "TumoApplicationModule.h"
#include "menu/TumoCreditScreen.h"
#include "menu/TumoMenuDifficultyLayout.h"
#include "menu/TumoMenuLoadLayout.h"
#include "menu/TumoMenuOptionsLayout.h"
#include "menu/TumoMenuSaveLayout.h"

#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/runtime/Application.h"
#include "engine/scene/LevelManager.h"

#include <cstdlib>
#include <optional>

namespace Tumo
{

namespace
{
constexpr const char* FunctionSource = "Tumo::MenuLayoutManager::executeEventFunction";
constexpr const char* MissingMenuText = "Could not show, not existing menu: ";
constexpr const char* MissingOptionsText = "Could not show, not existing options-menu: ";
constexpr const char* LayoutFileSuffix = ".xml";

enum class MenuFunction
{
    ShowConfirmNewGameMenu,
    ShowMenu,
    ShowOptionsMenu,
    ShowSaveMenu,
    ShowLoadMenu,
    Back,
    QuitGame,
    LoadLevel,
    LoadLastSavegame,
    StartNewGame,
    CloseMenu,
};

/// Tried in this order, each as a prefix of the text.
constexpr std::pair<const char*, MenuFunction> Keywords[] = {
    {"showConfirmNewGameMenu", MenuFunction::ShowConfirmNewGameMenu},
    {"showMenu", MenuFunction::ShowMenu},
    {"showOptionsMenu", MenuFunction::ShowOptionsMenu},
    {"showSaveMenu", MenuFunction::ShowSaveMenu},
    {"showLoadMenu", MenuFunction::ShowLoadMenu},
    {"back", MenuFunction::Back},
    {"quitGame", MenuFunction::QuitGame},
    {"loadLevel", MenuFunction::LoadLevel},
    {"loadLastSavegame", MenuFunction::LoadLastSavegame},
    {"startNewGame", MenuFunction::StartNewGame},
    {"closeMenu", MenuFunction::CloseMenu},
};

/// The text between the first "(" and the first ")" after it; none when either is missing or nothing is between.
std::optional<std::string> argumentOf(const std::string& func)
{
    const std::size_t open = func.find('(');
    if (open == std::string::npos)
        return std::nullopt;
    const std::size_t close = func.find(')', open + 1);
    if (close == std::string::npos || close == open + 1)
        return std::nullopt;
    return func.substr(open + 1, close - open - 1);
}

TumoApplicationModule* gameModule()
{
    return TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule());
}

bool hasSaveGames()
{
    TumoApplicationModule* module = gameModule();
    return module && module->hasSaveGames();
}
} // namespace

template <class Create>
void MenuLayoutManager::showCreated(const std::string& name, Create create, int failureLine, const char* failureText)
{
    refs::WeakPtr<MenuLayout> layout = getByName(Koro::ObjectName(name), false);
    if (layout.isNull())
    {
        std::string file = name;
        file.append(LayoutFileSuffix);
        if (MenuLayout* created = create())
            created->initFromXmlFile(file);
        layout = getByName(Koro::ObjectName(name), false);
    }
    if (layout.isNull())
    {
        std::string text = failureText;
        text.append(name).append(LayoutFileSuffix);
        Koro::logMessage(FunctionSource, failureLine, Koro::LogLevel::Error, text);
        return;
    }
    show(name);
}

template <class T> void MenuLayoutManager::showScreen(const std::string& name, int failureLine, const char* failureText)
{
    // Looked up as the screen's class, so that a layout of that name made as another class is never taken for one.
    if (!getLayoutAs<T>(name))
    {
        std::string file = name;
        file.append(LayoutFileSuffix);
        createLayoutAs<T>(name)->initFromXmlFile(file);
    }
    if (!getLayoutAs<T>(name))
    {
        std::string text = failureText;
        text.append(name).append(LayoutFileSuffix);
        Koro::logMessage(FunctionSource, failureLine, Koro::LogLevel::Error, text);
        return;
    }
    show(name);
}

void MenuLayoutManager::executeEventFunction(const std::string& func)
{
    const MenuFunction* function = nullptr;
    for (const auto& [keyword, value] : Keywords)
        if (Koro::StringUtil::startsWith(func, keyword))
        {
            function = &value;
            break;
        }
    if (!function)
        return;

    switch (*function)
    {
    case MenuFunction::ShowConfirmNewGameMenu:
    {
        if (hasSaveGames())
            showCreated(
                "MenuNewGameConfirm", [this] { return createMenuLayout("MenuNewGameConfirm"); }, 419, MissingMenuText);
        else
            showCreated(
                "MenuDifficulty", [this] { return createDifficultyLayout("MenuDifficulty"); }, 419, MissingMenuText);
        return;
    }
    case MenuFunction::ShowMenu:
    {
        const std::optional<std::string> name = argumentOf(func);
        if (!name)
            return;
        showCreated(
            *name,
            [this, &name]() -> MenuLayout*
            {
                if (*name == "MenuCredits")
                    return createCreditScreen(*name);
                if (*name == "MenuDifficulty")
                    return createDifficultyLayout(*name);
                return createMenuLayout(*name);
            },
            469, MissingMenuText);
        return;
    }
    case MenuFunction::ShowOptionsMenu:
    case MenuFunction::ShowSaveMenu:
    case MenuFunction::ShowLoadMenu:
    {
        const std::optional<std::string> name = argumentOf(func);
        if (!name)
            return;
        if (*function == MenuFunction::ShowOptionsMenu)
            showScreen<MenuOptionsLayout>(*name, 486, MissingOptionsText);
        else if (*function == MenuFunction::ShowSaveMenu)
            showScreen<MenuSaveLayout>(*name, 520, MissingMenuText);
        else
            showScreen<MenuLoadLayout>(*name, 503, MissingMenuText);
        return;
    }
    case MenuFunction::Back:
        back();
        return;
    case MenuFunction::QuitGame:
        std::exit(EXIT_SUCCESS);
    case MenuFunction::LoadLevel:
    {
        const std::optional<std::string> level = argumentOf(func);
        if (!level)
            return;
        closeMenu();
        if (Koro::LevelManager* levels = Koro::LevelManager::getInstancePtr())
            levels->setMainLevelName(Koro::ObjectName(*level));
        return;
    }
    case MenuFunction::LoadLastSavegame:
    {
        TumoApplicationModule* module = gameModule();
        if (!module)
            return;
        const auto saves = module->getSaveGameInfoList(false);
        // Without a save there is nothing to load, and the menu stays.
        if (saves.empty())
            return;
        fileName = saves.front().fileName;
        pendingAction = PendingAction::Load;
        closeMenu();
        return;
    }
    case MenuFunction::StartNewGame:
        pendingAction = PendingAction::NewGame;
        closeMenu();
        return;
    case MenuFunction::CloseMenu:
        closeMenu();
        return;
    }
}

} // namespace Tumo
