#pragma once
/// The list of save games that the load and save screens share: three rows at a time, each with its location,
/// date and time, play time and a picture of its level, a frame around the selected row, two scroll arrows, the
/// mouse wheel and the screen's buttons for the selected entry.
///
/// A screen is created by its menu function on first use and kept by the menu layout manager. Every showing runs
/// `load` (the elements by name, the frame) and then `fadeIn`, which reads the list anew from the application
/// module and starts at its top with entry 0 selected; `fadeOut` frees the frame at once. The load screen lists the
/// saved games, the save screen the game in progress first and the saved games after it. Every element of the
/// table below is an item of the screen's layout file; one that the file lacks is logged, and the screen works on
/// without it. Both screens are this one class over their number of elements: 18 for the load screen, 19 for the
/// save screen, whose last is its delete button.

#include "menu/TumoMenuLayout.h"
#include "save/TumoSaveGameInfo.h"

#include "KoroFixedArray.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Koro
{
class GUIWindow;
}

namespace Tumo
{

template <unsigned int ElementCount> class MenuSlotListLayout : public MenuLayout
{
public:
    static constexpr int RowCount = 3;
    static constexpr int ElementsPerRow = 5;
    /// The elements of a row, by their offset from the row's first.
    enum RowElement
    {
        Trigger = 0,
        Chapter = 1,
        Location = 2,
        Number = 3,
        Picture = 4
    };
    static constexpr int DownArrow = RowCount * ElementsPerRow;
    static constexpr int UpArrow = DownArrow + 1;
    static constexpr int ActionButton = UpArrow + 1;
    static constexpr int DeleteButton = ActionButton + 1;
    static_assert(ElementCount == ActionButton + 1 || ElementCount == DeleteButton + 1,
                  "a list has its action button, and at most a delete button after it");

    void load() override;
    bool onMouseClick(const Koro::EventArgs& args) override;
    bool onMouseDoubleClick(const Koro::EventArgs& args) override;
    bool onMouseWheelMoved(const Koro::EventArgs& args) override;
    void fadeIn(float duration) override;
    void fadeOut(float duration) override;
    void onFadedIn() override;

    /// Fills the visible rows from the list, then the arrows.
    void refresh();
    /// Moves the frame to the selected row.
    void placeFrame();
    /// Enables or dims the arrows, and on the save screen its delete button.
    void updateArrows();
    /// The picture of a save's main level.
    static std::string getThumbnail(const SaveGameInfo& info);
    /// "hh:mm:ss", the hours with as many digits as they need.
    static std::string playTimeText(std::uint32_t seconds);
    /// The save's date and time in the user's forms, joined by " - "; empty for a record whose
    /// date or time is not a real moment.
    static std::string dateText(const SaveGameInfo& info);

    const std::vector<SaveGameInfo>& getSaveGameList() const { return saveGameList; }
    std::uint32_t getFirstVisible() const { return firstVisible; }
    std::uint32_t getSelectedIndex() const { return selectedIndex; }
    int getSelectedRow() const { return selectedRow; }
    Koro::GUIWindow* getSlotFrame() const { return slotFrame; }

protected:
    /// `includesCurrentGame` for the save screen.
    MenuSlotListLayout(const Koro::ObjectDesc& desc, const char* actionButton, bool includesCurrentGame,
                       const char* loadSource, int loadLine, const char* screenWord);

    /// A left click on one of the screen's own buttons, after the arrows and triggers; the base click follows.
    virtual void onButtonClicked(int element) = 0;
    /// A left double click on a trigger: the screen's action on the selected entry.
    virtual void onTriggerDoubleClicked() = 0;
    /// What the screen adds to the arrows.
    virtual void updateButtons() {}

    /// Whether the selection names an entry of the list.
    bool hasSelection() const { return selectedIndex < saveGameList.size(); }
    const SaveGameInfo& selectedEntry() const { return saveGameList[selectedIndex]; }
    /// The trigger clicked last goes back to its colour of the file (when asked) and is forgotten.
    void releaseHighlight(bool restoreColour);
    /// The element's window, or null while it has none.
    Koro::GUIWindow* windowOf(int element) const;
    /// The element whose window sent the event, or -1.
    int elementOf(const Koro::EventArgs& args) const;
    void setAlpha(int element, float alpha);

    /// The elements by their index of the table; null while the layout has no item of that name.
    Koro::FixedArray32<ItemData*, ElementCount> elements;
    std::vector<SaveGameInfo> saveGameList;
    std::uint32_t firstVisible = 0;
    std::uint32_t selectedIndex = 0;
    ItemData* highlightedTrigger = nullptr;
    Koro::GUIWindow* slotFrame = nullptr;
    int selectedRow = 0;

private:
    void resetSelection();
    void fillRow(int row, const SaveGameInfo& info, std::uint32_t listIndex);
    void scroll(bool down);

    const bool includesCurrentGame;
    std::array<std::string, ElementCount> elementNames;
    const char* loadSource;
    const int loadLine;
    const char* screenWord;
};

// The load screen's list and the save screen's, made once in the list's own source.
extern template class MenuSlotListLayout<18>;
extern template class MenuSlotListLayout<19>;

} // namespace Tumo
