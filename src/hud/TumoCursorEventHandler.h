#pragma once
/// The mouse cursor's adventure behaviour over the scene. The engine's object picker reports the game object under
/// the cursor; the handler shows that object's cursor image and a label with its localised name beside the
/// cursor, keeps the object "mouse_cursor_dummy" at the picked ground point, and turns clicks into events fired on
/// the object: "EventInteractorLeftClicked" and "EventInteractorRightClicked", the interaction event and, with an
/// active object (an item taken up for combining), the combination event. Objects select and deselect themselves
/// as the active object by firing "EventActiveObjectSelected" and "EventActiveObjectDeselected".
///
/// Whoever constructs a handler owns it and switches it on with `setActive(true)` and off with `setActive(false)`;
/// a level change keeps it as it is and moves the dummy to the new level. The hovered and the active object are not
/// owned: the handler forgets each when it leaves the main level or the player's inventory. Derived handlers
/// (`PointNClickCursorEventHandler`) change what a click does. Main thread only.

#include "KoroPtr.h"
#include "engine/core/EventArgs.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectName.h"

#include <string>

namespace Koro
{
class Cursor;
class GameObject;
class GUIWindow;
class Level;
class ObjectInventoryComponent;
class ObjectPickerTask;
} // namespace Koro

namespace Tumo
{

class CursorEventHandler
{
public:
    using ConnectionPtr = refs::Ptr<Koro::Object::Connection>;

    static const Koro::ObjectName EventInteractorLeftClicked;
    static const Koro::ObjectName EventInteractorRightClicked;
    static const Koro::ObjectName EventActiveObjectDeselected;
    static const Koro::ObjectName EventActiveObjectSelected;
    /// The name of the object that follows the picked ground point.
    static const Koro::ObjectName CursorDummyName;
    /// Appended to the hovered object's name to name its label.
    static constexpr const char* LabelSuffix = "/Label";
    /// The picker's query mask while a handler is on.
    static constexpr unsigned int PickQueryMask = 4;

    CursorEventHandler();
    CursorEventHandler(const CursorEventHandler&) = delete;
    CursorEventHandler& operator=(const CursorEventHandler&) = delete;

    virtual void setActive(bool active);
    virtual ~CursorEventHandler();
    virtual void onMouseClickLeft();
    virtual void onMouseClickRight();

    bool onObjectEntered(const Koro::EventArgs& args);
    bool onObjectLeft(const Koro::EventArgs& args);
    bool onMouseClicked(const Koro::EventArgs& args);
    bool onMouseMoved(const Koro::EventArgs& args);
    bool onObjectRemoved(const Koro::EventArgs& args);
    bool onMainLevelAboutToChange(const Koro::EventArgs& args);
    bool onActiveObjectSelected(const Koro::EventArgs& args);
    bool onActiveObjectDeselected(const Koro::EventArgs& args);

    Koro::GameObject* getHoveredObject() const { return hoveredObject; }
    Koro::Object* getActiveObject() const { return activeObject; }
    Koro::GUIWindow* getNameLabel() const { return nameLabel; }
    Koro::GameObject* getCursorDummy() const { return cursorDummy; }
    bool isRunMode() const { return runMode; }

protected:
    /// Told when an object leaves the main level or the player's inventory, before the handler forgets it itself.
    virtual void onObjectGone(Koro::Object* object);
    /// Told when the main level is about to change, before the handler lets go of the old level's objects.
    virtual void onMainLevelLeaving();

    void updateInventoryComponent();
    /// Whether the object is an item of the player's inventory.
    bool isInventoryItem(const Koro::GameObject* object) const;
    bool isInteractorValidForCurrentPlayer(Koro::GameObject* object);
    void setCursorImage(const Koro::ObjectName& image);
    /// Whether the main level's camera takes the input for the level editor.
    static bool isEditorInput();
    static Koro::ObjectPickerTask* picker();
    /// `onObjectLeft` for the hovered object and `onObjectEntered` for the picker's current one, when they differ
    /// and the hovered object is no inventory item: a click acts on what is under the cursor now.
    void catchUpWithPicker();
    /// Finds "mouse_cursor_dummy" in the level, or makes it; the caller adds it.
    void findOrMakeCursorDummy(Koro::Level& level);
    void freeNameLabel();
    /// Makes the active object fire "EventActiveObjectDeselected" and forgets it.
    void deselectActiveObject();

    ConnectionPtr objectEnteredConnection;
    ConnectionPtr objectLeftConnection;
    ConnectionPtr mouseClickedConnection;
    ConnectionPtr mouseMovedConnection;
    ConnectionPtr activeObjectDeselectedConnection;
    ConnectionPtr activeObjectSelectedConnection;
    ConnectionPtr objectRemovedConnection;
    ConnectionPtr itemRemovedConnection;
    ConnectionPtr levelChangeConnection;
    Koro::GUIWindow* nameLabel = nullptr;
    Koro::GameObject* hoveredObject = nullptr;
    Koro::Object* activeObject = nullptr;
    bool runMode = false;
    refs::WeakPtr<Koro::ObjectInventoryComponent> inventoryComponent;
    Koro::Cursor* cursor;
    std::string labelFont = "Cheboyga-20";
    Koro::GameObject* cursorDummy = nullptr;

private:
    void deactivate();
};

} // namespace Tumo
