#pragma once
/// The inventory object of the engine's point-and-click state. The inventory the player sees is the heads-up
/// display's bar, so this object builds no windows of its own when activated; deactivating it hides and frees its
/// icon windows, and it tells the state that the mouse is over the inventory only while one of its icon handlers
/// says so.
///
/// One per run: the application module creates it at start-up, hands it to the state "PointNClick" and deletes it
/// at shut-down. The state calls `setActive`, `isMouseOver` and `update` in any order; the icon operations below
/// (`addItemWindow` and the handlers) work on windows the GUI window manager owns and that this object requests and
/// frees by name. Main thread only.

#include "KoroFixedArray.h"
#include "KoroPtr.h"
#include "KoroSingleton.h"
#include "engine/core/EventArgs.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectName.h"
#include "engine/runtime/PointNClickGameState.h"

#include <array>
#include <string>
#include <vector>

namespace Koro
{
class GameObject;
class GUIWindow;
class PlayerActionComponent;
} // namespace Koro

namespace Tumo
{

class GUIInventory : public Koro::PointNClickInventory, public Koro::Singleton<GUIInventory>
{
public:
    using WindowList = Koro::FixedArray<Koro::GUIWindow*, unsigned char, 10>;
    using ConnectionPtr = refs::Ptr<Koro::Object::Connection>;

    static constexpr int CharacterCount = 6;
    /// The interaction flag an item gets once it has a window here.
    static constexpr unsigned int InventoryItemFlag = 0x40;

    /// A character whose icon the object shows, and the items that stand for it (null where there is no second).
    struct Character
    {
        const char* name;
        std::array<const char*, 2> items;
    };
    static const Character Characters[CharacterCount];

    /// The hotspot, menu and hint icons, the character icons and the background of the last one.
    static constexpr int IconWindowCount = 3 + CharacterCount + 1;
    /// The names of the interface icon windows, in the order of `iconWindows`.
    static std::array<std::string, IconWindowCount> iconWindowNames();

    GUIInventory();
    ~GUIInventory() override;

    void setActive(bool active) override;
    bool isMouseOver() override { return mouseOverIcon; }
    void update() override;

    bool isActive() const { return active; }
    void refresh();

    bool onItemAdded(const Koro::EventArgs& args);
    bool onItemRemoved(const Koro::EventArgs& args);
    /// Gives the item an icon: the matching character icon for an item that stands for a character, else an
    /// icon of its own at the end of the row.
    void addItemWindow(Koro::GameObject* item);
    /// Frees the item's icon and its background and closes the gap in the row.
    void removeItemWindow(Koro::GameObject* item);
    void layoutItems(int unused);
    bool startDrag(const Koro::EventArgs& args);
    bool onUpdateRequested(const Koro::EventArgs& args);
    bool onItemMouseClick(const Koro::EventArgs& args);
    bool onItemMouseEnters(const Koro::EventArgs& args);
    bool onItemMouseLeaves(const Koro::EventArgs& args);
    bool onDragMouseMoved(const Koro::EventArgs& args);
    bool onHintIconClick(const Koro::EventArgs& args);
    bool onHotspotIconPressed(const Koro::EventArgs& args);
    bool onHotspotIconReleased(const Koro::EventArgs& args);
    bool onIconMouseEnters(const Koro::EventArgs& args);
    bool onIconMouseLeaves(const Koro::EventArgs& args);
    bool onMenuIconClick(const Koro::EventArgs& args);
    bool consumeEvent(const Koro::EventArgs& args);

    const WindowList& getItemWindows() const { return itemWindows; }
    const WindowList& getItemBackgroundWindows() const { return itemBackgroundWindows; }
    Koro::GUIWindow* getDraggedWindow() const { return draggedWindow; }
    int getDragSourceIndex() const { return dragSourceIndex; }

private:
    enum IconIndex
    {
        HotspotIcon,
        MenuIcon,
        HintIcon,
        FirstCharacterIcon,
        LastCharacterIcon = FirstCharacterIcon + CharacterCount - 1,
        LastCharacterBackground,
        IconCount
    };
    static_assert(IconCount == IconWindowCount);

    void connectInventoryEvents();
    void createWindows();
    void destroyWindows();
    void endDrag();
    /// Starts dragging the item's icon at the cursor; false when the item has no icon that may be dragged.
    bool beginDrag(Koro::GameObject* item);
    /// The icon windows of the player's own character: the handlers never make them the player's master object.
    bool isOwnCharacterIcon(const Koro::GUIWindow* window) const;
    Koro::PlayerActionComponent* playerActions();
    void resizeIcon(Koro::GUIWindow* window, float size, float seconds);

    WindowList itemWindows;
    WindowList iconBackgroundWindows;
    WindowList extraWindows;
    WindowList itemBackgroundWindows;
    std::array<Koro::GUIWindow*, IconCount> iconWindows{};
    Koro::GUIWindow* draggedWindow = nullptr;
    int dragSourceIndex = -1;
    bool mouseOverIcon = false;
    bool active = false;
    std::vector<ConnectionPtr> connections;
    refs::WeakPtr<Koro::PlayerActionComponent> playerActionComponent;
    ConnectionPtr dragMouseMovedConnection;
};

} // namespace Tumo
