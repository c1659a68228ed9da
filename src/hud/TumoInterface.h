#pragma once
/// The heads-up display of play: the bar along the bottom of the screen (countdown timer, hint, map and menu
/// buttons, the list of objects still to find, the inventory of the current level) and the effects over the scene
/// (hint circles, pick-up stars, the item held on the cursor).
///
/// One per run: the state "Main" builds it on its first activation and nobody deletes it. Its windows belong to the
/// GUI window manager; the display requests them by name, so every layout run (`init`) re-configures the windows of
/// the earlier runs. When the manager goes with its application, the display forgets them and is left as a new one,
/// which the state "Main" of a later application in the same process takes up again. The lists are kept per level,
/// under the name the main level has at the moment of each call. Names that scripts pass may be the alias
/// "last_interactor", the object the player interacted with last. Main thread only.

#include "KoroEventHandler.h"
#include "KoroFixedArray.h"
#include "KoroPtr.h"
#include "KoroSingleton.h"
#include "engine/core/EventArgs.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectName.h"
#include "engine/scene/PlayerActionComponent.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace Koro
{
class GameObject;
class GUIWindow;
} // namespace Koro

namespace Tumo
{

/// One line of the list of objects to find.
struct TextIconEntry
{
    /// The text id; the line shows its localized text.
    Koro::ObjectName stringID;
    /// The object or item type the line counts.
    Koro::ObjectName objectName;
    bool active = false;
    /// Objects of this kind still to find; shown as a suffix above 1.
    int count = 0;
};

using TextIconEntryMap = std::map<Koro::ObjectName, std::vector<TextIconEntry>>;
using InventoryArray = Koro::FixedArray<Koro::ObjectName, unsigned char, 32>;
using InventoryMap = std::map<Koro::ObjectName, InventoryArray>;

class Interface : public Koro::Singleton<Interface>
{
public:
    using ConnectionPtr = refs::Ptr<Koro::Object::Connection>;

    static constexpr unsigned int InventoryCapacity = 32;
    static constexpr unsigned int TextIconLines = 6;
    static constexpr unsigned int InventorySlots = 3;
    /// The hint cool-down of a display that no game has changed yet.
    static constexpr float BuiltHintCooldown = 1.0f;

    Interface();
    virtual ~Interface();

    /// Lays the display out and connects it to the application's clock and GUI manager: the constructor's last
    /// step, and the state "Main"'s for a display that an earlier application of the process left behind. Does
    /// nothing while the display belongs to an application.
    void joinApplication();

    /// Forgets the lists of every level and the held item and puts the timer, hints and buttons back to a new
    /// game's values; windows are not freed.
    void reset();

    void setVisible(bool visible);
    void setTimerVisible(bool visible);

    // Save-game accessors.
    bool isTimerTicking() const { return timerTicking; }
    float getTimerValue() const { return timer; }
    float getTimerStartValue() const { return timerStartValue; }
    void setTimerStartValue(float seconds) { timerStartValue = seconds; }
    float getHintCooldownLeft() const { return hintCooldownLeft; }
    void setHintCooldownLeft(float seconds) { hintCooldownLeft = seconds; }
    void setTextIconEntryMap(const TextIconEntryMap& entries);
    void setInventoryMap(const InventoryMap& inventoryMap);
    void setHintCooldown(float seconds) { hintCooldown = seconds; }

    // Name resolution and texts, shared by every part of the display.
    Koro::ObjectName resolveObjectName(const Koro::ObjectName& name);
    Koro::ObjectName resolveTextId(const Koro::ObjectName& name);
    Koro::GameObject* findInteractionObject(const Koro::ObjectName& name, bool acceptAny);
    std::string getLocalizedText(const Koro::ObjectName& id);
    bool getPlayerActionComponent();

    // The list of objects to find, of the main level.
    void addTextIconEntry(const Koro::ObjectName& name, int count = 1);
    void removeTextIconEntry(const Koro::ObjectName& name, int count = 1);
    void setTextIconEntryActive(const Koro::ObjectName& name, bool active);
    bool getTextIconEntryActive(const Koro::ObjectName& name);
    bool hasTextIconEntry(const Koro::ObjectName& name);
    void updateTextIconEntryDisplay();

    // The inventory of the main level. Names are taken by value: a caller may pass the display's own fields.
    void addInventoryItem(Koro::ObjectName name);
    void removeInventoryItem(Koro::ObjectName name);
    void clearInventory();
    bool hasInventoryItem(const Koro::ObjectName& name);

    // Timer, hints and buttons.
    void setTimerValue(float seconds);
    void changeTimerValue(float seconds);
    void setTimerTicking(bool ticking);
    void setHintCount(int count);
    void changeHintCount(int count);
    int getHintCount() const { return hintCount; }
    void setMapEnabled(bool enabled);
    bool getMapEnabled() const { return mapEnabled; }
    void setHintsEnabled(bool enabled);
    bool getHintsEnabled() const { return hintsEnabled; }

    bool onGameSecondPassed(const Koro::EventArgs& args);
    bool onTick100ms(const Koro::EventArgs& args);
    bool onHintRequested(const Koro::EventArgs& args);
    bool onMapClicked(const Koro::EventArgs& args);
    bool onMenuClicked(const Koro::EventArgs& args);

    /// Builds and places every window of the display; a scale below 0.001 stands for the window size's.
    void init(float scale);

    // Inventory bar and pick-up effect
    void updateInventoryDisplay(float scale);
    /// The field itself: scripts read the held item through it, and the name-taking operations copy their argument.
    const Koro::ObjectName& getCursorItemName() const { return cursorItemName; }
    void setCursorItemName(Koro::ObjectName name);
    bool onInventorySlotEnter(const Koro::EventArgs& args);
    bool onInventorySlotLeave(const Koro::EventArgs& args);
    bool onInventorySlotClick(const Koro::EventArgs& args);
    bool onPutBackPanelClicked(const Koro::EventArgs& args);
    bool onMouseMoved(const Koro::EventArgs& args);
    bool onMouseClicked(const Koro::EventArgs& args);
    void showInventoryHint(Koro::ObjectName itemName);
    void hideInventoryHint();

    void playPickupEffect(const Koro::ObjectName& name);
    // End of inventory bar and pick-up effect

    // The save-game description and the script package read these whole.
    bool visible = true;
    bool mapEnabled = true;
    bool hintsEnabled = true;
    float timerStartValue = 0.0f;
    ConnectionPtr mouseMovedConnection;
    ConnectionPtr mouseClickedConnection;
    float hoverDelay = 0.0f;
    ConnectionPtr tick100msConnection;
    Koro::ObjectName hoveredItemName;
    ConnectionPtr tick1sConnection;
    TextIconEntryMap textIconEntries;
    InventoryMap inventories;
    Koro::ObjectName cursorItemName;
    float timer = 0.0f;
    float hintCooldownLeft = 0.0f;
    float hintCooldown = BuiltHintCooldown;
    bool timerTicking = false;
    int hintCount = 0;
    Koro::GUIWindow* hintImageWindow = nullptr;
    Koro::GUIWindow* hintImage2Window = nullptr;
    Koro::GUIWindow* backgroundWindow = nullptr;
    Koro::GUIWindow* menuTextWindow = nullptr;
    Koro::GUIWindow* hintTextWindow = nullptr;
    Koro::GUIWindow* hintCountWindow = nullptr;
    Koro::GUIWindow* timerWindow = nullptr;
    Koro::GUIWindow* mapTextWindow = nullptr;
    std::array<Koro::GUIWindow*, InventoryCapacity> inventoryImageWindows{};
    std::array<Koro::GUIWindow*, InventoryCapacity> inventoryTextWindows{};
    std::array<Koro::GUIWindow*, TextIconLines> textIconWindows{};
    Koro::GUIWindow* cursorItemWindow = nullptr;
    Koro::GUIWindow* putBackPanelWindow = nullptr;
    Koro::GUIWindow* inventoryHintWindow = nullptr;
    Koro::GUIWindow* inventoryHintBackgroundWindow = nullptr;
    Koro::GUIWindow* pickupEffectWindow = nullptr;
    Koro::GUIWindow* pickupEffect2Window = nullptr;
    ConnectionPtr putBackPanelConnection;
    std::array<ConnectionPtr, InventoryCapacity> slotEnterConnections;
    std::array<ConnectionPtr, InventoryCapacity> slotLeaveConnections;
    std::array<ConnectionPtr, InventoryCapacity> slotClickConnections;
    refs::WeakPtr<Koro::PlayerActionComponent> playerActionComponent;
    ConnectionPtr menuClickConnection;
    ConnectionPtr hintClickConnection;
    ConnectionPtr mapClickConnection;

private:
    /// The application ends with its GUI manager: the display forgets the manager's windows and every connection
    /// and is left as a new one, for the next application of the process to join.
    bool onWindowManagerClosing(const Koro::EventArgs& args);
    /// Held while the display belongs to an application.
    ConnectionPtr windowManagerClosingConnection;

    /// The main level's list and inventory, made empty when the level has none yet.
    std::vector<TextIconEntry>& currentTextIconEntries();
    InventoryArray& currentInventory();
    /// Replaces "last_interactor" by the name of the object the player interacted with last.
    Koro::ObjectName applyAlias(const Koro::ObjectName& name);
    /// The scale of the current window size against the 1280 x 960 reference area.
    static float windowScale();
    /// `scale`, or the window size's when it is below 0.001.
    static float layoutScale(float scale);
    void configureText(Koro::GUIWindow* window, bool fill);
    static bool mainLevelNameIsMap();
    /// The text id an object's interaction names. Without one the object goes by `name`: lines of objects that name
    /// no text must not all share the empty id, nor show the empty name's text.
    static Koro::ObjectName descriptiveNameOr(const Koro::GameObject& object, const Koro::ObjectName& name);
    ConnectionPtr connectClick(Koro::GUIWindow* window, bool (Interface::*handler)(const Koro::EventArgs&));

    // Inventory bar and pick-up effect: private helpers
    /// The item at that inventory position of the main level; the empty name past the count.
    Koro::ObjectName inventoryNameAt(unsigned int position);
    /// The slot whose image sent the event, or -1.
    int slotOf(const Koro::EventArgs& args) const;
    // End of inventory bar and pick-up effect: private helpers
};

} // namespace Tumo
