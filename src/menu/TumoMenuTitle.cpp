#include "menu/TumoMenuTitle.h"

#include "TumoApplicationModule.h"

#include "engine/gui/GUIWindow.h"
#include "engine/runtime/Application.h"

namespace Tumo
{

namespace
{
constexpr const char* HighlightElement = "Tumo/Menu/Highlight";
constexpr const char* HighlightImage = "button_start_highlight.png";
/// Every element of these menus, and the highlight, in reference pixels.
constexpr float ButtonWidth = 324.0f;
constexpr float ButtonHeight = 101.0f;
constexpr float EnabledAlpha = 1.0f;
constexpr float DisabledAlpha = 0.3f;

constexpr MenuTitleLayout::ButtonPlace StartPlaces[] = {
    {"iResume", 805.0f, 430.0f}, {"iNewGame", 805.0f, 520.0f}, {"iOptions", 805.0f, 610.0f},
    {"iTeam", 805.0f, 700.0f},   {"iEndGame", 805.0f, 800.0f},
};
constexpr MenuTitleLayout::ButtonPlace IngamePlaces[] = {
    {"iResume", 805.0f, 430.0f},
    {"iOptions", 805.0f, 520.0f},
    {"iTeam", 805.0f, 610.0f},
    {"iEndGame", 805.0f, 800.0f},
};

TumoApplicationModule* gameModule()
{
    return TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule());
}
} // namespace

MenuTitleLayout::MenuTitleLayout(const Koro::ObjectDesc& desc, const char* layoutFile,
                                 std::span<const ButtonPlace> buttonPlaces)
    : MenuLayout(desc), places(buttonPlaces), highlight(HighlightElement, HighlightImage, ButtonWidth, ButtonHeight)
{
    initFromXmlFile(layoutFile);
}

void MenuTitleLayout::fadeIn(float duration)
{
    MenuLayout::fadeIn(duration);
    updateButtons();
    updateLayout();
}

void MenuTitleLayout::fadeOut(float duration)
{
    MenuLayout::fadeOut(duration);
    highlight.hide();
}

void MenuTitleLayout::onFadedIn()
{
    updateButtons();
}

void MenuTitleLayout::updateLayout()
{
    for (ItemData& item : items)
    {
        if (!item.window)
            continue;
        for (const ButtonPlace& place : places)
            if (item.name == place.name)
                item.window->setPosition(referencePoint(place.x, place.y));
        item.window->setSize(referenceSize(ButtonWidth, ButtonHeight));
    }
}

void MenuTitleLayout::executeEvent(ItemData* item, int eventIndex)
{
    highlight.onItemEvent(item, eventIndex);
    MenuLayout::executeEvent(item, eventIndex);
}

void MenuTitleLayout::setButtonState(const char* name, bool enabled, bool hideWhenDisabled)
{
    for (ItemData& item : items)
    {
        if (item.name != name || !item.window)
            continue;
        applyEnabled(item, enabled);
        if (hideWhenDisabled)
            item.window->setVisible(enabled);
        item.window->setAlpha(enabled ? EnabledAlpha : DisabledAlpha);
    }
}

MenuStart::MenuStart(const Koro::ObjectDesc& desc) : MenuTitleLayout(desc, "MenuStart.xml", StartPlaces) {}

void MenuStart::updateLoad()
{
    TumoApplicationModule* module = gameModule();
    const bool saves = module && module->hasSaveGames();
    setButtonState("iLoad", saves, true);
    setButtonState("iResume", saves, true);
}

MenuIngame::MenuIngame(const Koro::ObjectDesc& desc) : MenuTitleLayout(desc, "MenuIngame.xml", IngamePlaces) {}

void MenuIngame::updateLoadSave()
{
    TumoApplicationModule* module = gameModule();
    const bool load = module && module->isLoadPossible() && module->hasSaveGames();
    const bool save = module && module->isSavePossible();
    setButtonState("iLoad", load, false);
    setButtonState("isSave", save, false);
}

} // namespace Tumo
