#include "menu/TumoMenuLayoutManager.h"
#include "TumoGameStateNames.h"
#include "TumoSharedNames.h"

#include "TumoApplicationModule.h"
#include "menu/TumoCreditScreen.h"
#include "menu/TumoMenuDialogs.h"
#include "menu/TumoMenuDifficultyLayout.h"
#include "menu/TumoMenuGameState.h"
#include "menu/TumoMenuLoadLayout.h"
#include "menu/TumoMenuOptionsLayout.h"
#include "menu/TumoMenuSaveLayout.h"

#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/gui/GUIWindow.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/GameState.h"
#include "engine/story/StringTable.h"

namespace Tumo
{

namespace
{
const Koro::ObjectName LayoutTypeName("MenuLayout");
const Koro::ObjectName SaveInfoName("MenuSaveInfo");
constexpr const char* StartMenu = "MenuStart";
constexpr const char* IngameMenu = "MenuIngame";
constexpr const char* SaveMenu = "MenuSave";
constexpr const char* LoadMenu = "MenuLoad";
constexpr const char* LocationPrefix = "ID_LOCATION_";

Koro::GameStateManager* gameStates()
{
    return Koro::GameStateManager::getInstancePtr();
}

bool isGameRunning()
{
    TumoApplicationModule* module =
        TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule());
    return module && module->isGameRunning();
}
} // namespace

Koro::ObjectDesc MenuLayoutManager::descFor(const std::string& name)
{
    Koro::ObjectDesc desc;
    desc.setObjectName(Koro::ObjectName(name));
    desc.setTypeName(LayoutTypeName);
    return desc;
}

MenuLayoutManager::MenuLayoutManager()
{
    registerObjectFactory(new SpecializedFactory<MenuLayout>(LayoutTypeName));
    if (Koro::StringMultiTable* tables = Koro::StringMultiTable::getInstancePtr())
        stringTable = tables->getStringTable(InterfaceStringTable);
}

MenuLayoutManager::~MenuLayoutManager()
{
    busy = false;
    restartInfoMenu = refs::null;
    saveInfoMenu = refs::null;
    exitMenu = refs::null;
    fileDeleteMenu = refs::null;
    fileOverwriteMenu = refs::null;
    laterLayout = refs::null;
    nextLayout = refs::null;
    currentLayout = refs::null;
}

void MenuLayoutManager::fadeInNext()
{
    // Busy first: a layout whose background is at its target already ends its fade inside `fadeIn`.
    busy = true;
    nextLayout->load();
    Koro::GUIWindow* background = nextLayout->getBackground();
    background->setAlpha(0.0f);
    background->show();
    nextLayout->fadeIn(fadeTime);
}

void MenuLayoutManager::rememberPrevious(const Koro::ObjectName& next)
{
    if (next == Koro::ObjectName(IngameMenu))
        previousMenu = Koro::ObjectName::EMPTY;
    else
        previousMenu = currentLayout->getName();
}

void MenuLayoutManager::fadeOutCurrent(const Koro::ObjectName& next)
{
    rememberPrevious(next);
    busy = true;
    currentLayout->fadeOut(fadeTime);
}

void MenuLayoutManager::show(const std::string& name)
{
    auto found = getObjectMap().find(Koro::ObjectName(name));
    if (found == getObjectMap().end())
    {
        Koro::logMessage("Tumo::MenuLayoutManager::show", 95, Koro::LogLevel::Error, "No such layout: " + name);
        return;
    }
    if (busy)
    {
        followFade(found->second);
        return;
    }
    nextLayout = found->second;
    if (!currentLayout.isNull())
    {
        fadeOutCurrent(Koro::ObjectName(name));
        return;
    }
    createDialogs();
    pendingAction = PendingAction::None;
    fileName.clear();
    // The menu opens anew: "back" on its first screen leaves it rather than returning to a screen of last time.
    previousMenu = Koro::ObjectName::EMPTY;
    fadeInNext();
}

void MenuLayoutManager::showMenuState(const Koro::ObjectName& name)
{
    auto found = getObjectMap().find(name);
    if (found == getObjectMap().end())
        return;
    if (busy)
    {
        followFade(found->second);
        return;
    }
    nextLayout = found->second;
    if (!currentLayout.isNull())
    {
        fadeOutCurrent(name);
        return;
    }
    previousMenu = Koro::ObjectName::EMPTY;
    fadeInNext();
    if (Koro::GameStateManager* states = gameStates())
        states->pushGameStateName(GameStateNames::Menu, fadeTime, false);
}

void MenuLayoutManager::followFade(const refs::Ptr<MenuLayout>& layout)
{
    // While the current screen fades out, the one to follow is not loaded yet and may be replaced. While the next
    // fades in it is loaded and connected, and must become current before another screen replaces it, or it would
    // stay on screen unowned.
    if (!currentLayout.isNull())
    {
        rememberPrevious(layout->getName());
        nextLayout = layout;
    }
    else
        laterLayout = layout;
}

void MenuLayoutManager::leaveMenuState(bool notifyBelow)
{
    Koro::GameStateManager* states = gameStates();
    if (!states)
        return;
    // The menu state may lie under another, as under a change of level that began while the screen faded out: the
    // state above is not the menu's to pop, and the menu state goes once it is on top again.
    if (auto* menuState = dynamic_cast<TumoMenuGameState*>(states->getByName(GameStateNames::Menu, false));
        menuState && menuState->isOnStack())
        menuState->beginClose();
    else if (states->getTopGameStateName() == GameStateNames::Menu)
        states->popGameState(notifyBelow);
}

void MenuLayoutManager::closeMenu()
{
    if (!currentLayout.isNull())
    {
        busy = true;
        currentLayout->fadeOut(fadeTime);
        return;
    }
    leaveMenuState(false);
}

void MenuLayoutManager::back()
{
    const std::string current = getCurrentMenuName();
    if (current == StartMenu)
        return;
    if (current == SaveMenu || current == LoadMenu)
    {
        show(isGameRunning() ? IngameMenu : StartMenu);
        return;
    }
    if (Koro::ObjectName(current) == SaveInfoName)
    {
        closeMenu();
        return;
    }
    if (previousMenu.isValid())
        showMenuState(previousMenu);
    else
        closeMenu();
}

void MenuLayoutManager::updateLayout()
{
    // The picture behind the menus covers the reference area, which moves with the window.
    if (Koro::GameStateManager* states = gameStates())
        if (auto* menuState = dynamic_cast<TumoMenuGameState*>(states->getByName(GameStateNames::Menu, false)))
            menuState->updateLayout();
    if (!currentLayout.isNull())
        currentLayout->updateLayout();
}

bool MenuLayoutManager::onFadingInFinished(const Koro::EventArgs&)
{
    currentLayout = nextLayout;
    if (!currentLayout.isNull())
        currentLayout->getBackground()->moveToFront();
    nextLayout = refs::null;
    busy = false;
    if (!laterLayout.isNull())
    {
        const std::string later = laterLayout->getName().toString();
        laterLayout = refs::null;
        show(later);
    }
    return false;
}

bool MenuLayoutManager::onFadingOutFinished(const Koro::EventArgs&)
{
    currentLayout = refs::null;
    if (!nextLayout.isNull())
    {
        fadeInNext();
        return false;
    }
    busy = false;
    runPendingAction();
    return false;
}

void MenuLayoutManager::runPendingAction()
{
    const PendingAction action = pendingAction;
    pendingAction = PendingAction::None;
    Koro::Application* application = Koro::Application::getInstancePtr();
    Koro::ApplicationModule* module = application ? application->getApplicationModule() : nullptr;
    Koro::GameStateManager* states = gameStates();
    switch (action)
    {
    case PendingAction::None:
        leaveMenuState(true);
        break;
    case PendingAction::NewGame:
        if (states)
            states->popGameState(true);
        if (module)
            module->startNewGame();
        break;
    case PendingAction::Load:
        if (states)
            states->popGameState(true);
        // A load that fails leaves the game as it was; the menu comes back so that the player is not stranded.
        if (module && !module->loadGame(fileName) && states)
            states->pushGameStateName(GameStateNames::Menu, true);
        break;
    case PendingAction::Save:
    {
        const bool saved = module && module->saveGame(fileName);
        // After a failed save the player is back on the save screen rather than told it was saved.
        nextLayout = getByName(saved ? SaveInfoName : Koro::ObjectName(SaveMenu), false);
        if (!nextLayout.isNull())
            fadeInNext();
        else
            leaveMenuState(true);
        break;
    }
    }
}

std::string MenuLayoutManager::getCurrentMenuName() const
{
    return currentLayout.isNull() ? std::string() : currentLayout->getNameAsString();
}

MenuLayout* MenuLayoutManager::createMenuLayout(const std::string& name)
{
    return createLayoutAs<MenuLayout>(name);
}

MenuDifficultyLayout* MenuLayoutManager::createDifficultyLayout(const std::string& name)
{
    return createLayoutAs<MenuDifficultyLayout>(name);
}

CreditScreen* MenuLayoutManager::createCreditScreen(const std::string& name)
{
    return createLayoutAs<CreditScreen>(name);
}

MenuOptionsLayout* MenuLayoutManager::createOptionsLayout(const std::string& name)
{
    return createLayoutAs<MenuOptionsLayout>(name);
}

MenuSaveLayout* MenuLayoutManager::createSaveLayout(const std::string& name)
{
    return createLayoutAs<MenuSaveLayout>(name);
}

MenuLoadLayout* MenuLayoutManager::createLoadLayout(const std::string& name)
{
    return createLayoutAs<MenuLoadLayout>(name);
}

MenuSaveLayout* MenuLayoutManager::getSaveLayout(const std::string& name)
{
    return getLayoutAs<MenuSaveLayout>(name);
}

MenuLoadLayout* MenuLayoutManager::getLoadLayout(const std::string& name)
{
    return getLayoutAs<MenuLoadLayout>(name);
}

MenuDifficultyLayout* MenuLayoutManager::getDifficultyLayout(const std::string& name)
{
    return getLayoutAs<MenuDifficultyLayout>(name);
}

CreditScreen* MenuLayoutManager::getCreditScreen(const std::string& name)
{
    return getLayoutAs<CreditScreen>(name);
}

MenuOptionsLayout* MenuLayoutManager::getOptionsLayout(const std::string& name)
{
    return getLayoutAs<MenuOptionsLayout>(name);
}

template <class T> T* MenuLayoutManager::createDialog(refs::Ptr<MenuLayout>& member, const char* name, const char* file)
{
    if (member.isNull())
    {
        member = createLayout<T>(descFor(name));
        member->initFromXmlFile(file);
    }
    return static_cast<T*>(member.get());
}

MenuFileOverwrite* MenuLayoutManager::createFileOverwriteMenu()
{
    return createDialog<MenuFileOverwrite>(fileOverwriteMenu, "MenuFileOverwrite", "MenuFileOverwrite.xml");
}

MenuFileDelete* MenuLayoutManager::createFileDeleteMenu()
{
    return createDialog<MenuFileDelete>(fileDeleteMenu, "MenuFileDelete", "MenuFileDelete.xml");
}

MenuExit* MenuLayoutManager::createExitMenu()
{
    return createDialog<MenuExit>(exitMenu, "MenuExit", "MenuExit.xml");
}

MenuSaveInfo* MenuLayoutManager::createSaveInfoMenu()
{
    return createDialog<MenuSaveInfo>(saveInfoMenu, "MenuSaveInfo", "MenuSaveInfo.xml");
}

MenuRestartInfo* MenuLayoutManager::createRestartInfoMenu()
{
    // Named for what it tells, read from the options' file.
    return createDialog<MenuRestartInfo>(restartInfoMenu, "MenuRestartInfo", "MenuOptionsRestartInfo.xml");
}

void MenuLayoutManager::createDialogs()
{
    createFileOverwriteMenu();
    createFileDeleteMenu();
    createExitMenu();
    createSaveInfoMenu();
    createRestartInfoMenu();
}

std::string MenuLayoutManager::getText(const Koro::ObjectName& id) const
{
    if (!stringTable)
        return id.toString();
    return stringTable->getString(id, nullptr);
}

std::string MenuLayoutManager::getLocationText(const std::string& levelName) const
{
    std::string id = LocationPrefix;
    id.append(Koro::StringUtil::toUpper(levelName));
    return getText(Koro::ObjectName(id));
}

} // namespace Tumo
