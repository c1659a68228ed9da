#include "TumoCursorEventHandler.h"
#include "TumoSharedNames.h"

#include "TumoGUIInventory.h"

#include "KoroAssert.h"
#include "KoroEventHandler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/gui/Cursor.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/input/InputEventArgs.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/GameState.h"
#include "engine/runtime/Task.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/InteractionComponent.h"
#include "engine/scene/LevelManager.h"
#include "engine/scene/ObjectInventoryComponent.h"
#include "engine/scene/ObjectPickerTask.h"
#include "engine/scene/PlayerActionComponent.h"
#include "engine/scene/SceneComponents.h"
#include "engine/story/StringTable.h"

#include <OgreColourValue.h>

namespace Tumo
{

const Koro::ObjectName CursorEventHandler::EventInteractorLeftClicked("EventInteractorLeftClicked");
const Koro::ObjectName CursorEventHandler::EventInteractorRightClicked("EventInteractorRightClicked");
const Koro::ObjectName CursorEventHandler::EventActiveObjectDeselected("EventActiveObjectDeselected");
const Koro::ObjectName CursorEventHandler::EventActiveObjectSelected("EventActiveObjectSelected");
const Koro::ObjectName CursorEventHandler::CursorDummyName("mouse_cursor_dummy");

namespace
{

const char* const ThisFile = "src/TumoCursorEventHandler";
const char* const LogSource = "Tumo::CursorEventHandler::";
constexpr int StillALabelLine = 223;
constexpr int PickingAssertLine = 247;
constexpr int EnteredTwiceLine = 261;
constexpr int NullInteractorAssertLine = 417;
constexpr int CombineNonItemLine = 587;

const Koro::ObjectName EditInputConnected("EditInputConnected");
const Koro::ObjectName InventoryState("Inventory");
const Koro::ObjectName DummyClock("DefaultGameClock");
const char* const NoPlayerTable = "No StringTable for Player";

constexpr unsigned int PickerPriority = 999;
constexpr unsigned int ClickPriority = 999;
constexpr unsigned int RemovalPriority = 0;
constexpr unsigned int MovePriority = 10;
constexpr unsigned int SelectionPriority = 10;

/// The label is as wide as ten pixels a character and 40 pixels high, its middle over the cursor and 30 pixels
/// above it.
constexpr int LabelCharacterWidth = 10;
constexpr int LabelHeight = 40;
constexpr int LabelRaise = 30;
constexpr unsigned int HorzCentred = 2;

void log(const char* operation, int line, unsigned int level, const std::string& text, bool debug = false)
{
    const std::string source = std::string(LogSource) + operation;
    if (debug)
        Koro::logDebugMessage(source, line, level, text);
    else
        Koro::logMessage(source, line, level, text);
}

Koro::GameObject* playerObject()
{
    Koro::Application* application = Koro::Application::getInstancePtr();
    return application ? application->getPlayer() : nullptr;
}

/// The object the picker's events are about: both objects of their arguments are that object.
Koro::GameObject* objectOf(const Koro::EventArgs& args)
{
    if (const auto* objectArgs = dynamic_cast<const Koro::ObjectEventArgs*>(&args))
        if (auto* object = dynamic_cast<Koro::GameObject*>(objectArgs->getSecondObject()))
            return object;
    return dynamic_cast<Koro::GameObject*>(args.getObject());
}

/// UTF-8 text counted in characters, not bytes.
int characterCount(const std::string& text)
{
    int count = 0;
    for (const unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

Koro::GUIWindowManager* windowManager()
{
    return Koro::GUIWindowManager::getInstancePtr();
}

/// The label's element is named after the object with a suffix: a sprite's own picture holds the bare name, and the
/// manager hands out the existing element for a name.
Koro::ObjectName labelName(const Koro::GameObject* object)
{
    std::string name = object->getName().toString();
    name.append(CursorEventHandler::LabelSuffix);
    return Koro::ObjectName(name);
}

} // namespace

CursorEventHandler::CursorEventHandler() : cursor(Koro::Cursor::getInstancePtr())
{
    CursorEventHandler::setActive(false);
    runMode = false;
    updateInventoryComponent();
}

CursorEventHandler::~CursorEventHandler()
{
    CursorEventHandler::setActive(false);
}

// --- Common tests --------------------------------------------------------------------------------------------------

bool CursorEventHandler::isEditorInput()
{
    const Koro::LevelManager* levels = Koro::LevelManager::getInstancePtr();
    const Koro::Level* level = levels ? levels->getMainLevel() : nullptr;
    const Koro::GameObject* camera = level ? level->getActiveCamera() : nullptr;
    return camera && camera->hasComponent(Koro::ComponentTypeID::EditorCameraInput) &&
           camera->getBool(EditInputConnected);
}

Koro::ObjectPickerTask* CursorEventHandler::picker()
{
    Koro::TaskManager* tasks = Koro::TaskManager::getInstancePtr();
    return tasks ? dynamic_cast<Koro::ObjectPickerTask*>(tasks->getByName(Koro::ObjectPickerTask::TaskName, true))
                 : nullptr;
}

void CursorEventHandler::updateInventoryComponent()
{
    if (!inventoryComponent.isNull())
        return;
    if (Koro::GameObject* player = playerObject())
        inventoryComponent = player->getComponent<Koro::ObjectInventoryComponent>(false);
}

bool CursorEventHandler::isInventoryItem(const Koro::GameObject* object) const
{
    const Koro::ObjectInventoryComponent* inventory = inventoryComponent.get();
    return object && inventory && inventory->getItemObject(object->getName());
}

bool CursorEventHandler::isInteractorValidForCurrentPlayer(Koro::GameObject* object)
{
    KORO_ASSERT_SITE(object != nullptr, "isInteractorValidForCurrentPlayer called with 0 Pointer!",
                     NullInteractorAssertLine, ThisFile, "Tumo::CursorEventHandler::isInteractorValidForCurrentPlayer");
    if (!object)
        return false;
    refs::Ptr<Koro::InteractionComponent> interaction = object->getInteractionComponent().lock();
    Koro::GameObject* player = playerObject();
    refs::Ptr<Koro::PlayerActionComponent> actions =
        player ? player->getComponent<Koro::PlayerActionComponent>(false) : refs::Ptr<Koro::PlayerActionComponent>();
    return !interaction.isNull() && !actions.isNull() && !interaction->isIgnored() &&
           (interaction->getInteractionFlags() & actions->getActionFlags()) != 0;
}

void CursorEventHandler::setCursorImage(const Koro::ObjectName& image)
{
    if (cursor)
        cursor->setImage(image.empty() ? Koro::ObjectName::DEFAULT : image);
}

void CursorEventHandler::freeNameLabel()
{
    if (hoveredObject)
        if (Koro::GUIWindowManager* windows = windowManager())
            windows->freeTextElement(labelName(hoveredObject));
    nameLabel = nullptr;
}

void CursorEventHandler::deselectActiveObject()
{
    if (!activeObject)
        return;
    activeObject->fire(EventActiveObjectDeselected, Koro::EventArgs(activeObject));
    // Every handler switched on once hears the event; this one forgets the object even if it never was.
    activeObject = nullptr;
}

void CursorEventHandler::onObjectGone(Koro::Object*) {}

void CursorEventHandler::onMainLevelLeaving() {}

// --- Switching on and off ------------------------------------------------------------------------------------------

void CursorEventHandler::findOrMakeCursorDummy(Koro::Level& level)
{
    if (level.has(CursorDummyName))
        cursorDummy = level.getByName(CursorDummyName, true);
    if (cursorDummy)
        return;
    cursorDummy = level.createObject(CursorDummyName, Koro::GameObjectManager::GameObjectTypeName);
    if (!cursorDummy)
        return;
    cursorDummy->setClockName(DummyClock);
    cursorDummy->setOwnedByManager(false);
    cursorDummy->addComponent(Koro::ComponentTypeID::SceneNode);
    cursorDummy->setQueryFlags(0);
}

void CursorEventHandler::setActive(bool active)
{
    Koro::LevelManager* levels = Koro::LevelManager::getInstancePtr();
    if (!levels)
        return;
    if (!active)
    {
        deactivate();
        return;
    }
    updateInventoryComponent();
    Koro::ObjectPickerTask* objectPicker = picker();
    objectPicker->setQueryMask(PickQueryMask);
    objectPicker->setUseCursorPosition(true);

    Koro::Level* level = levels->getMainLevel();
    if (level)
    {
        findOrMakeCursorDummy(*level);
        if (cursorDummy && !level->has(cursorDummy->getName()))
            level->add(cursorDummy->getName(), cursorDummy);
    }

    if (Koro::GameObject* current = objectPicker->getCurrentObject(); current != hoveredObject)
    {
        const bool hoveringItem = isInventoryItem(hoveredObject);
        if (hoveredObject)
            onObjectLeft(Koro::ObjectEventArgs(hoveredObject, hoveredObject));
        if (!hoveringItem)
            onObjectEntered(Koro::ObjectEventArgs(current, current));
    }

    Koro::InputSystem& input = Koro::InputSystem::getInstance();
    if (objectEnteredConnection.isNull())
        objectEnteredConnection =
            Koro::Object::Connect(Koro::ObjectPickerTask::EventGameObjectEntered,
                                  Koro::createEventHandler(this, &CursorEventHandler::onObjectEntered), PickerPriority);
    if (objectLeftConnection.isNull())
        objectLeftConnection =
            Koro::Object::Connect(Koro::ObjectPickerTask::EventGameObjectLeft,
                                  Koro::createEventHandler(this, &CursorEventHandler::onObjectLeft), PickerPriority);
    if (mouseClickedConnection.isNull())
        mouseClickedConnection = Koro::connectHandler(input, Koro::InputSystem::EventMouseClicked, this,
                                                      &CursorEventHandler::onMouseClicked, ClickPriority);
    if (objectRemovedConnection.isNull() && level)
        objectRemovedConnection = Koro::connectHandler(*level, Koro::GameObjectManager::EventGameObjectRemoved, this,
                                                       &CursorEventHandler::onObjectRemoved, RemovalPriority);
    if (itemRemovedConnection.isNull())
        itemRemovedConnection = Koro::Object::Connect(
            Koro::ObjectInventoryComponent::EventItemRemovedFromObjectInventory,
            Koro::createEventHandler(this, &CursorEventHandler::onObjectRemoved), RemovalPriority);
    if (levelChangeConnection.isNull())
        levelChangeConnection = Koro::Object::Connect(
            Koro::LevelManager::EventMainLevelAboutToChange,
            Koro::createEventHandler(this, &CursorEventHandler::onMainLevelAboutToChange), RemovalPriority);
    if (mouseMovedConnection.isNull())
        mouseMovedConnection = Koro::connectHandler(input, Koro::InputSystem::EventMouseMoved, this,
                                                    &CursorEventHandler::onMouseMoved, MovePriority);
    if (activeObjectDeselectedConnection.isNull())
        activeObjectDeselectedConnection = Koro::Object::Connect(
            EventActiveObjectDeselected, Koro::createEventHandler(this, &CursorEventHandler::onActiveObjectDeselected),
            SelectionPriority);
    if (activeObjectSelectedConnection.isNull())
        activeObjectSelectedConnection = Koro::Object::Connect(
            EventActiveObjectSelected, Koro::createEventHandler(this, &CursorEventHandler::onActiveObjectSelected),
            SelectionPriority);
}

void CursorEventHandler::deactivate()
{
    if (cursorDummy)
    {
        // The dummy is the handler's own, wherever it is now; destroying it also takes it out of its level.
        Koro::GameObject* dummy = cursorDummy;
        cursorDummy = nullptr;
        Koro::Object::destroy(dummy);
    }
    for (ConnectionPtr* connection :
         {&objectEnteredConnection, &objectLeftConnection, &mouseClickedConnection, &mouseMovedConnection})
    {
        if (!connection->isNull())
            (*connection)->disconnect();
        *connection = refs::null;
    }
    if (nameLabel)
    {
        if (hoveredObject)
            freeNameLabel();
        else
            log("setActive", StillALabelLine, Koro::LogLevel::Warning,
                "setActive: there was still an ObjectText Existing but no object", true);
    }
}

// --- Hovering ------------------------------------------------------------------------------------------------------

bool CursorEventHandler::onObjectEntered(const Koro::EventArgs& args)
{
    if (isEditorInput())
        return false;
    updateInventoryComponent();
    Koro::GameObject* object = objectOf(args);
    if (!object || !isInteractorValidForCurrentPlayer(object))
        return false;
    refs::Ptr<Koro::InteractionComponent> interaction = object->getInteractionComponent().lock();
    KORO_ASSERT_SITE(!interaction.isNull(), "Something went wrong with the picking!", PickingAssertLine, ThisFile,
                     "Tumo::CursorEventHandler::onObjectEntered");

    if (nameLabel)
    {
        if (hoveredObject && isInventoryItem(hoveredObject))
            return false;
        if (hoveredObject)
            onObjectLeft(Koro::ObjectEventArgs(hoveredObject, hoveredObject));
        else
            log("onObjectEntered", EnteredTwiceLine, Koro::LogLevel::Error,
                "Object entered without leaving previously one... " + nameLabel->getDynamicName().toString());
    }

    hoveredObject = object;
    refs::Ptr<Koro::ItemComponent> item;
    if (isInventoryItem(object))
        item = object->getComponent<Koro::ItemComponent>(true);

    Koro::GUIWindowManager* windows = windowManager();
    if (!windows)
        return false;
    nameLabel = windows->requestTextElement(labelName(object), true);
    nameLabel->setAlwaysOnTop(true);
    nameLabel->setFont(labelFont);
    nameLabel->setEnabled(false);

    Koro::ObjectName textId;
    bool hasComponent = true;
    if (isInventoryItem(object))
    {
        hasComponent = !item.isNull();
        if (hasComponent)
        {
            setCursorImage(item->getDefaultInventoryInteractionCursor());
            textId = item->getInventoryDescriptiveName();
        }
    }
    else
    {
        hasComponent = !interaction.isNull();
        if (hasComponent)
        {
            setCursorImage(interaction->getDefaultInteractionCursor());
            textId = interaction->getDescriptiveName();
        }
    }
    std::string text;
    int length = 0;
    if (hasComponent)
    {
        Koro::GameObject* player = playerObject();
        Koro::StringMultiTable* tables = Koro::StringMultiTable::getInstancePtr();
        Koro::StringTable* table = player && tables ? tables->getStringTable(player->getName()) : nullptr;
        text = table ? table->getString(textId) : NoPlayerTable;
        length = characterCount(text) + 1;
    }
    else
    {
        text = object->getName().toString();
        length = characterCount(text);
    }
    nameLabel->setText(text, true);

    const int width = length * LabelCharacterWidth;
    int x = 0;
    int y = 0;
    int windowWidth = 0;
    if (cursor)
    {
        const Koro::USize& at = cursor->getPosition();
        x = at.absX() - length * LabelCharacterWidth / 2;
        y = at.absY() - LabelRaise;
        if (Koro::Application* application = Koro::Application::getInstancePtr())
            windowWidth = static_cast<int>(application->getWindowSize().width);
        if (x < 0)
            x = 0;
        else if (at.absX() + width > windowWidth)
            x = windowWidth - width;
    }
    if (y < 0)
        y = 0;
    nameLabel->setSize(
        Koro::UVector2(Koro::UDim(0.0f, static_cast<float>(width)), Koro::UDim(0.0f, static_cast<float>(LabelHeight))));
    nameLabel->setPosition(
        Koro::UVector2(Koro::UDim(0.0f, static_cast<float>(x)), Koro::UDim(0.0f, static_cast<float>(y))));

    nameLabel->setEnabled(false);
    nameLabel->setHorizontalAlignment(HorzCentred);
    nameLabel->setTextColour(Ogre::ColourValue::White);
    nameLabel->setFrameEnabled(false);
    nameLabel->setFillEnabled(false);
    nameLabel->show();
    nameLabel->moveToFront();
    return false;
}

bool CursorEventHandler::onObjectLeft(const Koro::EventArgs& args)
{
    updateInventoryComponent();
    Koro::GameObject* object = objectOf(args);
    if (object && object == hoveredObject)
    {
        setCursorImage(Koro::ObjectName::DEFAULT);
        if (nameLabel)
        {
            if (Koro::GUIWindowManager* windows = windowManager())
                windows->freeTextElement(labelName(object));
            nameLabel = nullptr;
        }
        hoveredObject = nullptr;
    }
    // An item kept its label over whatever the picker found meanwhile: that object is entered now.
    if (isInventoryItem(object))
        if (Koro::GameObject* current = picker()->getCurrentObject())
            onObjectEntered(Koro::ObjectEventArgs(current, current));
    return false;
}

// --- Clicks --------------------------------------------------------------------------------------------------------

bool CursorEventHandler::onMouseClicked(const Koro::EventArgs& args)
{
    GUIInventory* inventory = GUIInventory::getInstancePtr();
    if ((inventory && inventory->isMouseOver()) || isEditorInput())
        return false;
    const auto* mouse = dynamic_cast<const Koro::MouseEventArgs*>(&args);
    if (!mouse)
        return false;
    if (mouse->getButton() == Koro::MouseEventArgs::Left)
    {
        runMode = false;
        onMouseClickLeft();
    }
    else if (mouse->getButton() == Koro::MouseEventArgs::Right)
        onMouseClickRight();
    return false;
}

void CursorEventHandler::catchUpWithPicker()
{
    Koro::GameObject* current = picker()->getCurrentObject();
    if (hoveredObject && hoveredObject != current && !isInventoryItem(hoveredObject))
    {
        onObjectLeft(Koro::ObjectEventArgs(hoveredObject, hoveredObject));
        onObjectEntered(Koro::ObjectEventArgs(current, current));
    }
}

void CursorEventHandler::onMouseClickLeft()
{
    updateInventoryComponent();
    catchUpWithPicker();
    if (!hoveredObject)
        return;
    hoveredObject->fire(EventInteractorLeftClicked);
    // A handler of the click may have taken the object away.
    Koro::GameObject* target = hoveredObject;
    if (!target)
        return;
    refs::Ptr<Koro::InteractionComponent> interaction = target->getInteractionComponent().lock();
    if (interaction.isNull())
        return;
    if (!activeObject && interaction->getDefaultInteractionName() == CombineInteraction)
    {
        log("onMouseClickLeft", CombineNonItemLine, Koro::LogLevel::Error,
            "Combine of an non-inventory object not tested/working.");
        target->fire(EventActiveObjectSelected, Koro::GameObjectEventArgs(target, target));
        return;
    }
    Koro::GameObject* player = playerObject();
    if (player)
        player->setAny(LastInteractorName, Ogre::Any(target->getName()));
    if (!activeObject)
        target->fire(Koro::InteractionComponent::EventActionPerformed, Koro::ObjectEventArgs(player, target));
    else
        target->fire(Koro::InteractionComponent::EventObjectsCombined,
                     Koro::ObjectsCombinedEventArgs(player, target, activeObject));
}

void CursorEventHandler::onMouseClickRight()
{
    if (hoveredObject)
        hoveredObject->fire(EventInteractorRightClicked);
    if (activeObject)
        activeObject->fire(EventActiveObjectDeselected, Koro::EventArgs(activeObject));
}

bool CursorEventHandler::onActiveObjectSelected(const Koro::EventArgs& args)
{
    activeObject = args.getObject();
    return false;
}

bool CursorEventHandler::onActiveObjectDeselected(const Koro::EventArgs&)
{
    activeObject = nullptr;
    return false;
}

// --- The dummy, removals and level changes -------------------------------------------------------------------------

bool CursorEventHandler::onMouseMoved(const Koro::EventArgs&)
{
    const Koro::LevelManager* levels = Koro::LevelManager::getInstancePtr();
    Koro::Level* level = levels ? levels->getMainLevel() : nullptr;
    if (!cursorDummy || !level || !cursor)
        return false;
    cursorDummy->setPosition(level->pickWorldPosition(cursor->getPosition().getRelative()));
    if (const Koro::GameObject* camera = levels->getActiveCamera())
    {
        Koro::Rotate rotation = camera->getRotation();
        rotation.setPitch(Ogre::Degree(0.0f));
        cursorDummy->setRotation(rotation);
    }
    return false;
}

bool CursorEventHandler::onObjectRemoved(const Koro::EventArgs& args)
{
    const auto* objectArgs = dynamic_cast<const Koro::GameObjectEventArgs*>(&args);
    Koro::GameObject* removed = objectArgs ? objectArgs->getGameObject() : nullptr;
    if (!removed)
        return false;
    // Another handler may have taken the shared dummy away.
    if (removed == cursorDummy)
        cursorDummy = nullptr;
    onObjectGone(removed);
    if (removed == hoveredObject)
    {
        setCursorImage(Koro::ObjectName::DEFAULT);
        freeNameLabel();
        hoveredObject = nullptr;
    }
    else if (removed == activeObject)
        deselectActiveObject();
    return false;
}

bool CursorEventHandler::onMainLevelAboutToChange(const Koro::EventArgs& args)
{
    const auto* change = dynamic_cast<const Koro::LevelChangedEventArgs*>(&args);
    if (!change)
        return false;
    Koro::Level* oldLevel = change->getOldLevel();
    Koro::Level* newLevel = change->getNewLevel();
    onMainLevelLeaving();

    if (!objectRemovedConnection.isNull())
        objectRemovedConnection->disconnect();
    objectRemovedConnection = refs::null;
    if (oldLevel && cursorDummy)
        oldLevel->remove(cursorDummy->getName());

    if (newLevel)
    {
        if (!cursorDummy)
            findOrMakeCursorDummy(*newLevel);
        // The dummy is the handler's own, so it always stands in the main level where it can be found again.
        if (cursorDummy && !newLevel->has(cursorDummy->getName()))
            newLevel->add(cursorDummy->getName(), cursorDummy);
        objectRemovedConnection = Koro::connectHandler(*newLevel, Koro::GameObjectManager::EventGameObjectRemoved, this,
                                                       &CursorEventHandler::onObjectRemoved, RemovalPriority);
        Koro::GameStateManager& states = Koro::GameStateManager::getInstance();
        if (states.getTopGameStateName() == InventoryState)
            states.popGameState(true);
    }
    else if (cursorDummy)
    {
        Koro::GameObject* dummy = cursorDummy;
        cursorDummy = nullptr;
        Koro::Object::destroy(dummy);
    }
    // The old level's objects go once this returns: neither the label nor the active object may outlive them.
    if (nameLabel)
        freeNameLabel();
    deselectActiveObject();
    hoveredObject = nullptr;
    setCursorImage(Koro::ObjectName::DEFAULT);
    return false;
}

} // namespace Tumo
