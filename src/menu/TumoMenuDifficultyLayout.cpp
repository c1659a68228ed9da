#include "menu/TumoMenuDifficultyLayout.h"

#include "TumoApplicationModule.h"
#include "menu/TumoMenuLayoutManager.h"

#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/runtime/Application.h"

namespace Tumo
{

namespace
{
const Koro::ObjectName DescriptionElement("iDifficultyDescription");

struct Difficulty
{
    const char* button;
    const char* description;
    bool relaxMode;
};

constexpr Difficulty Difficulties[] = {
    {"iDifficultyEasy", "ID_MENU_DIFFICULTY_DESC_EASY", true},
    {"iDifficultyMedium", "ID_MENU_DIFFICULTY_DESC_MEDIUM", false},
    {"iDifficultyHard", "ID_MENU_DIFFICULTY_DESC_HARD", false},
};

/// The choice whose button sent the event, or null.
const Difficulty* difficultyOf(const Koro::EventArgs& args)
{
    const auto* window = dynamic_cast<const Koro::GUIWindow*>(args.getObject());
    if (!window)
        return nullptr;
    for (const Difficulty& difficulty : Difficulties)
        if (window->getDynamicName() == Koro::ObjectName(difficulty.button))
            return &difficulty;
    return nullptr;
}
} // namespace

MenuDifficultyLayout::MenuDifficultyLayout(const Koro::ObjectDesc& desc) : MenuLayout(desc)
{
    initFromXmlFile("MenuDifficulty.xml");
}

void MenuDifficultyLayout::setDescription(const std::string& text)
{
    Koro::GUIWindowManager::getInstance().requestTextElement(DescriptionElement, true)->setText(text, true);
}

void MenuDifficultyLayout::clearDescription()
{
    setDescription("");
}

void MenuDifficultyLayout::fadeIn(float duration)
{
    MenuLayout::fadeIn(duration);
    clearDescription();
}

void MenuDifficultyLayout::onFadedIn()
{
    clearDescription();
}

bool MenuDifficultyLayout::onMouseEnters(const Koro::EventArgs& args)
{
    MenuLayout::onMouseEnters(args);
    if (const Difficulty* difficulty = difficultyOf(args))
        setDescription(MenuLayoutManager::getInstance().getText(difficulty->description));
    return false;
}

bool MenuDifficultyLayout::onMouseLeaves(const Koro::EventArgs& args)
{
    MenuLayout::onMouseLeaves(args);
    clearDescription();
    return false;
}

bool MenuDifficultyLayout::onMouseClick(const Koro::EventArgs& args)
{
    MenuLayout::onMouseClick(args);
    const Difficulty* difficulty = difficultyOf(args);
    if (!difficulty)
        return false;
    if (TumoApplicationModule* module =
            TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule()))
        module->setRelaxMode(difficulty->relaxMode);
    MenuLayoutManager& manager = MenuLayoutManager::getInstance();
    manager.setPendingAction(MenuLayoutManager::PendingAction::NewGame);
    manager.closeMenu();
    return false;
}

} // namespace Tumo
