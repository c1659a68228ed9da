#include "menu/TumoMenuSlotList.h"

#include "TumoApplicationModule.h"
#include "menu/TumoMenuLayoutManager.h"

#include "KoroStringConverter.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/input/InputEventArgs.h"
#include "engine/platform/LocalDate.h"
#include "engine/runtime/Application.h"

namespace Tumo
{

namespace
{
const Koro::ObjectName SlotFrameName("slot_back");
constexpr float DisabledAlpha = 0.3f;

/// The frame around the selected row, relative to the window, and its place for each row.
constexpr float FrameWidth = 0.79f;
constexpr float FrameHeight = 0.19f;
constexpr float FrameX = 0.1f;
constexpr float FrameRowY[] = {0.11f, 0.34f, 0.57f};

constexpr const char* RowElementNames[] = {
    "iMenuSaveGameTrigger", "iMenuSaveGameChapter", "iMenuSaveGameLocation", "iMenuSaveGameNo", "iMenuSaveGamePic",
};
constexpr const char* DeleteButtonName = "iFileDelete";

/// The levels that have a picture of their own for the list; any other shows the game's logo.
constexpr const char* ThumbnailLevels[] = {
    "camelwash", "dock",      "oasis",  "oasis_2",     "palace_garden_day", "palace_garden_night",
    "prison",    "shipwreck", "sphinx", "tharas_room", "underworld",
};
constexpr const char* ThumbnailSuffix = "_sg.png";
constexpr const char* DefaultThumbnail = "mondu_logo_color.dds";

constexpr std::uint32_t SecondsPerMinute = 60;
constexpr std::uint32_t MinutesPerHour = 60;

std::string twoDigits(std::uint32_t value)
{
    std::string text = Koro::toString(static_cast<int>(value));
    return value < 10 ? "0" + text : text;
}

MenuLayoutManager& menus()
{
    return MenuLayoutManager::getInstance();
}
} // namespace

template <unsigned int N>
MenuSlotListLayout<N>::MenuSlotListLayout(const Koro::ObjectDesc& desc, const char* actionButton, bool currentGame,
                                          const char* source, int line, const char* word)
    : MenuLayout(desc), includesCurrentGame(currentGame), loadSource(source), loadLine(line), screenWord(word)
{
    elements.resize(N);
    for (ItemData*& element : elements)
        element = nullptr;
    for (int row = 0; row < RowCount; ++row)
        for (int element = 0; element < ElementsPerRow; ++element)
            elementNames[row * ElementsPerRow + element] = RowElementNames[element] + std::to_string(row + 1);
    elementNames[DownArrow] = "iMenuSaveDown";
    elementNames[UpArrow] = "iMenuSaveUp";
    elementNames[ActionButton] = actionButton;
    if constexpr (N > DeleteButton)
        elementNames[DeleteButton] = DeleteButtonName;
}

template <unsigned int N> void MenuSlotListLayout<N>::resetSelection()
{
    firstVisible = 0;
    selectedIndex = 0;
    selectedRow = 0;
    highlightedTrigger = nullptr;
}

template <unsigned int N> void MenuSlotListLayout<N>::load()
{
    resetSelection();
    for (ItemData*& element : elements)
        element = nullptr;
    MenuLayout::load();
    for (ItemData& item : items)
        for (int element = 0; element < static_cast<int>(N); ++element)
            if (item.name == elementNames[element])
                elements[element] = &item;

    slotFrame = Koro::GUIWindowManager::getInstance().requestImageElement(SlotFrameName);
    slotFrame->setFillEnabled(false);
    slotFrame->setFrameEnabled(true);
    slotFrame->setEnabled(false);
    slotFrame->setSize(Ogre::Vector2(FrameWidth, FrameHeight));
    slotFrame->setPosition(Ogre::Vector2(FrameX, FrameRowY[0]));
    slotFrame->hide();
    slotFrame->setImage(Koro::StringUtil::STRING_EMPTY);
    selectedRow = 0;

    for (int element = 0; element < static_cast<int>(N); ++element)
        if (!elements[element])
            Koro::logMessage(loadSource, loadLine, Koro::LogLevel::Error,
                             std::string("Init a ") + screenWord + " dialog, where option element " +
                                 std::to_string(element) + " were missing!");
    refresh();
    placeFrame();
}

template <unsigned int N> Koro::GUIWindow* MenuSlotListLayout<N>::windowOf(int element) const
{
    return elements[element] ? elements[element]->window : nullptr;
}

template <unsigned int N> int MenuSlotListLayout<N>::elementOf(const Koro::EventArgs& args) const
{
    const Koro::Object* sender = args.getObject();
    if (!sender)
        return -1;
    for (int element = 0; element < static_cast<int>(N); ++element)
        if (Koro::GUIWindow* window = windowOf(element); window && sender == window)
            return element;
    return -1;
}

template <unsigned int N> void MenuSlotListLayout<N>::setAlpha(int element, float alpha)
{
    if (Koro::GUIWindow* window = windowOf(element))
        window->setFloat(Koro::GUIWindow::AlphaProperty.getName(), alpha);
}

template <unsigned int N> void MenuSlotListLayout<N>::fadeIn(float duration)
{
    resetSelection();
    MenuLayout::fadeIn(duration);
    if (TumoApplicationModule* module =
            TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule()))
        saveGameList = module->getSaveGameInfoList(includesCurrentGame);
    else
        saveGameList.clear();
    if (slotFrame)
        slotFrame->show();
    refresh();
    for (std::uint32_t row = 0; row < RowCount && firstVisible + row < saveGameList.size(); ++row)
        if (Koro::GUIWindow* trigger = windowOf(static_cast<int>(row) * ElementsPerRow + Trigger))
            trigger->setEnabled(true);
}

template <unsigned int N> void MenuSlotListLayout<N>::onFadedIn()
{
    updateArrows();
}

template <unsigned int N> void MenuSlotListLayout<N>::fadeOut(float duration)
{
    for (int element = 0; element < static_cast<int>(N); ++element)
        if (Koro::GUIWindow* window = windowOf(element))
            window->setEnabled(true);
    // The frame goes at once rather than with the fade, and is forgotten with its element. First, since a fade that
    // has nothing to animate loads the next screen at once, which may be a list that requests a frame of that name.
    Koro::GUIWindowManager::getInstance().freeImageElement(SlotFrameName);
    slotFrame = nullptr;
    MenuLayout::fadeOut(duration);
}

template <unsigned int N> std::string MenuSlotListLayout<N>::playTimeText(std::uint32_t playTime)
{
    const std::uint32_t seconds = playTime % SecondsPerMinute;
    const std::uint32_t totalMinutes = playTime / SecondsPerMinute;
    std::string text = "$hrs:$mins:$secs";
    text = Koro::StringUtil::replace(text, "$hrs", twoDigits(totalMinutes / MinutesPerHour));
    text = Koro::StringUtil::replace(text, "$mins", twoDigits(totalMinutes % MinutesPerHour));
    return Koro::StringUtil::replace(text, "$secs", twoDigits(seconds));
}

template <unsigned int N> std::string MenuSlotListLayout<N>::dateText(const SaveGameInfo& info)
{
    const Koro::CalendarTime time{info.year, info.month, info.day, info.hour, info.minutes, info.seconds};
    // A record without a real moment shows no date at all rather than a lone separator.
    if (!Koro::isValidCalendarTime(time))
        return {};
    std::string text = Koro::formatShortDate(time);
    text.append(" - ").append(Koro::formatTimeOfDay(time));
    return text;
}

template <unsigned int N> std::string MenuSlotListLayout<N>::getThumbnail(const SaveGameInfo& info)
{
    for (const char* level : ThumbnailLevels)
        if (Koro::ObjectName(level) == Koro::ObjectName(info.mainLevelName))
            return std::string(level) + ThumbnailSuffix;
    return DefaultThumbnail;
}

template <unsigned int N>
void MenuSlotListLayout<N>::fillRow(int row, const SaveGameInfo& info, std::uint32_t listIndex)
{
    const int first = row * ElementsPerRow;
    for (int element = first; element < first + ElementsPerRow; ++element)
        if (Koro::GUIWindow* window = windowOf(element))
            window->setVisible(true);
    if (Koro::GUIWindow* trigger = windowOf(first + Trigger))
        trigger->setEnabled(true);

    // The row's texts are its own: emptied ids keep the item's events from writing the file's texts over them.
    auto setRowText = [&](int element, const std::string& text)
    {
        if (!elements[element])
            return;
        if (elements[element]->window)
            elements[element]->window->setText(text, true);
        elements[element]->text = Koro::ObjectName::EMPTY;
    };
    setRowText(first + Chapter, menus().getLocationText(info.levelName));
    setRowText(first + Location, dateText(info));
    std::string playTime = menus().getText("ID_PLAYTIME");
    playTime.append(": ").append(playTimeText(info.playTimeInSeconds));
    if (includesCurrentGame && listIndex == 0)
        playTime.append(" ").append(menus().getText("ID_MENU_NEW"));
    setRowText(first + Number, playTime);

    if (ItemData* picture = elements[first + Picture])
    {
        picture->image = getThumbnail(info);
        if (picture->window)
            picture->window->setImage(picture->image);
    }
}

template <unsigned int N> void MenuSlotListLayout<N>::refresh()
{
    for (int element = 0; element < RowCount * ElementsPerRow; ++element)
        if (Koro::GUIWindow* window = windowOf(element))
        {
            window->setEnabled(false);
            window->setVisible(false);
        }
    int row = 0;
    for (std::uint32_t index = firstVisible; index < firstVisible + RowCount && index < saveGameList.size(); ++index)
    {
        const SaveGameInfo info = saveGameList[index];
        fillRow(row++, info, index);
    }
    updateArrows();
}

template <unsigned int N> void MenuSlotListLayout<N>::placeFrame()
{
    if (slotFrame && selectedRow >= 0 && selectedRow < RowCount)
        slotFrame->setPosition(Ogre::Vector2(FrameX, FrameRowY[selectedRow]));
}

template <unsigned int N> void MenuSlotListLayout<N>::updateArrows()
{
    auto setArrow = [this](int element, bool enabled)
    {
        Koro::GUIWindow* window = windowOf(element);
        if (!window)
            return;
        window->setEnabled(enabled);
        setAlpha(element, enabled ? elements[element]->colour.a : DisabledAlpha);
    };
    setArrow(DownArrow, firstVisible + RowCount < saveGameList.size());
    setArrow(UpArrow, firstVisible > 0);
    updateButtons();
}

template <unsigned int N> void MenuSlotListLayout<N>::releaseHighlight(bool restoreColour)
{
    if (highlightedTrigger && restoreColour && highlightedTrigger->window)
        highlightedTrigger->window->setColour(highlightedTrigger->colour);
    highlightedTrigger = nullptr;
}

template <unsigned int N> void MenuSlotListLayout<N>::scroll(bool down)
{
    releaseHighlight(true);
    if (down)
    {
        ++firstVisible;
        if (selectedRow > 0)
            --selectedRow;
    }
    else
    {
        --firstVisible;
        if (selectedRow < RowCount - 1)
            ++selectedRow;
    }
    selectedIndex = firstVisible + static_cast<std::uint32_t>(selectedRow);
    refresh();
    placeFrame();
}

template <unsigned int N> bool MenuSlotListLayout<N>::onMouseClick(const Koro::EventArgs& args)
{
    const auto* mouse = dynamic_cast<const Koro::MouseEventArgs*>(&args);
    if (!mouse || mouse->getButton() != Koro::MouseEventArgs::Left)
        return MenuLayout::onMouseClick(args);

    const int element = elementOf(args);
    if (element == DownArrow || element == UpArrow)
    {
        const bool down = element == DownArrow;
        const bool canScroll = down ? firstVisible + RowCount < saveGameList.size() : firstVisible > 0;
        if (canScroll)
        {
            scroll(down);
            // The last step to the end skips the arrow's own click events.
            Koro::GUIWindow* arrow = windowOf(element);
            if (arrow && !arrow->isEnabled())
                return false;
        }
        return MenuLayout::onMouseClick(args);
    }
    for (int row = 0; row < RowCount; ++row)
    {
        if (element != row * ElementsPerRow + Trigger)
            continue;
        highlightedTrigger = elements[element];
        selectedRow = row;
        selectedIndex = firstVisible + static_cast<std::uint32_t>(row);
        if (slotFrame)
            slotFrame->show();
        refresh();
        placeFrame();
        return MenuLayout::onMouseClick(args);
    }
    if (element >= ActionButton)
        onButtonClicked(element);
    return MenuLayout::onMouseClick(args);
}

template <unsigned int N> bool MenuSlotListLayout<N>::onMouseDoubleClick(const Koro::EventArgs& args)
{
    const auto* mouse = dynamic_cast<const Koro::MouseEventArgs*>(&args);
    if (!mouse || mouse->getButton() != Koro::MouseEventArgs::Left)
        return false;
    const int element = elementOf(args);
    for (int row = 0; row < RowCount; ++row)
        if (element == row * ElementsPerRow + Trigger)
        {
            if (hasSelection())
                onTriggerDoubleClicked();
            releaseHighlight(true);
            return false;
        }
    return false;
}

template <unsigned int N> bool MenuSlotListLayout<N>::onMouseWheelMoved(const Koro::EventArgs& args)
{
    const auto* mouse = dynamic_cast<const Koro::MouseEventArgs*>(&args);
    const int change = mouse ? mouse->getWheelChange() : 0;
    if (change > 0)
    {
        if (selectedRow > 0)
            --selectedRow;
        else if (firstVisible > 0)
            --firstVisible;
    }
    else if (change < 0)
    {
        Koro::GUIWindow* down = windowOf(DownArrow);
        if (selectedRow < RowCount - 1 && saveGameList.size() > static_cast<std::size_t>(selectedRow) + 1)
            ++selectedRow;
        else if (down && down->isEnabled() && firstVisible + RowCount < saveGameList.size())
            ++firstVisible;
    }
    selectedIndex = firstVisible + static_cast<std::uint32_t>(selectedRow);
    refresh();
    placeFrame();
    return false;
}

template class MenuSlotListLayout<18>;
template class MenuSlotListLayout<19>;

} // namespace Tumo
