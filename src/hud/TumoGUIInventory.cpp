#include "TumoGUIInventory.h"
#include "TumoSharedNames.h"

#include "TumoApplicationModule.h"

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
#include "engine/scene/ActorControllerComponent.h"
#include "engine/scene/InteractionComponent.h"
#include "engine/scene/PlayerActionComponent.h"
#include "engine/scene/SceneComponents.h"
#include "engine/story/Cutscene.h"

#include <OgreVector.h>

#include <algorithm>

namespace Tumo
{

// Two characters come with two items each: the second is what they hand over later in the story.
const GUIInventory::Character GUIInventory::Characters[CharacterCount] = {
    {"Keeper", {"character_keeper", nullptr}},
    {"Pilot", {"character_pilot", nullptr}},
    {"Trader", {"character_trader", "character_trader_letter"}},
    {"Angler", {"character_angler", nullptr}},
    {"Mender", {"character_mender", nullptr}},
    {"Wanderer", {"character_wanderer", "character_wanderer_map"}},
};

namespace
{

const std::string IconPrefix = "Interface/Icon";
const std::string BackgroundSuffix = "/Background";
const std::string ItemWindowPrefix = "Interface/Inventory/";
const char* const HotspotIconName = "Interface/HotspotIcon";
const char* const MenuIconName = "Interface/MenuIcon";
const char* const HintIconName = "Interface/HintIcon";

const Koro::ObjectName PointNClickState("PointNClick");
const Koro::ObjectName QuestLogCutscene("Act00_cut_questlog_start");

constexpr float IconSize = 64.0f;
constexpr float HoveredIconSize = 80.0f;
constexpr float GrowSeconds = 0.125f;
constexpr float ShrinkSeconds = 0.5f;
constexpr unsigned int EaseIn = 2;

/// Item icons form a row from this corner of the reference area, one step apart.
constexpr float ItemRowX = 24.0f;
constexpr float ItemRowY = 24.0f;
constexpr float ItemStep = 72.0f;
/// The plate behind an item icon.
const Ogre::ColourValue ItemBackgroundColour(0.0f, 0.0f, 0.0f, 0.35f);

/// Dragged character icons are those of the first five characters: the sixth is the player's own.
constexpr int DraggableCharacters = GUIInventory::CharacterCount - 1;

Koro::GUIWindowManager* windowManager()
{
    return Koro::GUIWindowManager::getInstancePtr();
}

/// Hides the window and gives it back to the manager under its name.
void release(Koro::GUIWindowManager& windows, Koro::GUIWindow* window)
{
    window->setVisible(false);
    windows.freeImageElement(window->getDynamicName());
}

Koro::UVector2 referencePlace(float x, float y)
{
    return Koro::UVector2(Koro::UDim(0.0f, g_GuiScale * x + g_GuiOffset.x.pixels),
                          Koro::UDim(0.0f, g_GuiScale * y + g_GuiOffset.y.pixels));
}

Koro::UVector2 referenceSize(float width, float height)
{
    return Koro::UVector2(Koro::UDim(0.0f, g_GuiScale * width), Koro::UDim(0.0f, g_GuiScale * height));
}

Koro::GameObject* itemOfWindow(const Koro::GUIWindow* window)
{
    if (!window)
        return nullptr;
    const Ogre::Any& data = window->getUserData();
    return data.has_value() && data.type() == typeid(Koro::GameObject*) ? Ogre::any_cast<Koro::GameObject*>(data)
                                                                        : nullptr;
}

Koro::GUIWindow* windowOf(const Koro::EventArgs& args)
{
    return dynamic_cast<Koro::GUIWindow*>(args.getObject());
}

/// The item an event is about: named by game-object arguments, or the user data of the window that fires.
Koro::GameObject* itemOf(const Koro::EventArgs& args)
{
    if (const auto* objectArgs = dynamic_cast<const Koro::GameObjectEventArgs*>(&args))
        return objectArgs->getGameObject();
    return itemOfWindow(windowOf(args));
}

int characterOf(const Koro::ObjectName& itemName)
{
    for (int character = 0; character < GUIInventory::CharacterCount; ++character)
        for (const char* item : GUIInventory::Characters[character].items)
            if (item && itemName == Koro::ObjectName(item))
                return character;
    return -1;
}

} // namespace

std::array<std::string, GUIInventory::IconWindowCount> GUIInventory::iconWindowNames()
{
    std::array<std::string, IconCount> names;
    names[HotspotIcon] = HotspotIconName;
    names[MenuIcon] = MenuIconName;
    names[HintIcon] = HintIconName;
    for (int character = 0; character < CharacterCount; ++character)
        names[FirstCharacterIcon + character] = IconPrefix + Characters[character].name;
    names[LastCharacterBackground] = names[LastCharacterIcon] + BackgroundSuffix;
    return names;
}

GUIInventory::GUIInventory()
{
    connectInventoryEvents();
}

GUIInventory::~GUIInventory()
{
    destroyWindows();
}

void GUIInventory::setActive(bool isActive)
{
    active = isActive;
    if (active)
        createWindows();
    else
    {
        destroyWindows();
        mouseOverIcon = false;
    }
}

void GUIInventory::update() {}

// The heads-up display's bar shows the inventory, so there is nothing to listen to or build here.
void GUIInventory::connectInventoryEvents() {}

void GUIInventory::createWindows() {}

void GUIInventory::refresh()
{
    createWindows();
}

void GUIInventory::destroyWindows()
{
    update();
    connections.clear();
    // A drag would go on moving a window freed below.
    endDrag();
    Koro::GUIWindowManager* windows = windowManager();
    if (!windows)
        return;
    for (WindowList* list : {&itemWindows, &extraWindows, &itemBackgroundWindows, &iconBackgroundWindows})
    {
        for (Koro::GUIWindow* window : *list)
            release(*windows, window);
        list->clear();
    }
    // Requested before they are freed, so that every one is gone afterwards whether it existed or not.
    for (const std::string& name : iconWindowNames())
        release(*windows, windows->requestImageElement(Koro::ObjectName(name)));
    iconWindows.fill(nullptr);
}

bool GUIInventory::onItemAdded(const Koro::EventArgs&)
{
    createWindows();
    return false;
}

bool GUIInventory::onItemRemoved(const Koro::EventArgs& args)
{
    return onItemAdded(args);
}

void GUIInventory::addItemWindow(Koro::GameObject* item)
{
    Koro::GUIWindowManager* windows = windowManager();
    if (!item || !windows)
        return;
    refs::Ptr<Koro::InteractionComponent> interaction = item->getInteractionComponent().lock();
    if (!interaction.isNull())
        interaction->setInteractionFlags(interaction->getInteractionFlags() | InventoryItemFlag);

    const std::array<std::string, IconCount> names = iconWindowNames();
    if (const int character = characterOf(item->getName()); character >= 0)
    {
        Koro::GUIWindow*& icon = iconWindows[FirstCharacterIcon + character];
        icon = windows->requestImageElement(Koro::ObjectName(names[FirstCharacterIcon + character]));
        icon->setUserData(Ogre::Any(item));
        icon->show();
        if (FirstCharacterIcon + character == LastCharacterIcon)
        {
            Koro::GUIWindow*& background = iconWindows[LastCharacterBackground];
            background = windows->requestImageElement(Koro::ObjectName(names[LastCharacterBackground]));
            background->show();
            if (std::find(iconBackgroundWindows.begin(), iconBackgroundWindows.end(), background) ==
                    iconBackgroundWindows.end() &&
                iconBackgroundWindows.size() < iconBackgroundWindows.capacity())
                iconBackgroundWindows.push_back(background);
        }
        return;
    }

    if (std::any_of(itemWindows.begin(), itemWindows.end(),
                    [item](const Koro::GUIWindow* window) { return itemOfWindow(window) == item; }))
        return;
    if (itemWindows.size() == itemWindows.capacity())
    {
        KORO_LOG_WARNING("No room for an icon of the item '" + item->getName().toString() + "'");
        return;
    }
    const std::string name = ItemWindowPrefix + item->getName().toString();
    Koro::GUIWindow* background = windows->requestImageElement(Koro::ObjectName(name + BackgroundSuffix));
    background->setFillEnabled(true);
    background->setColour(ItemBackgroundColour);
    Koro::GUIWindow* icon = windows->requestImageElement(Koro::ObjectName(name));
    refs::Ptr<Koro::ItemComponent> itemComponent = item->getComponent<Koro::ItemComponent>(false);
    if (!itemComponent.isNull())
        icon->setImage(itemComponent->getGFXName());
    icon->setUserData(Ogre::Any(item));
    for (Koro::GUIWindow* window : {background, icon})
    {
        window->setSize(referenceSize(IconSize, IconSize));
        window->setPosition(referencePlace(ItemRowX + ItemStep * static_cast<float>(itemWindows.size()), ItemRowY));
    }
    connections.push_back(Koro::connectHandler(*icon, Koro::GUIWindow::EventMouseEnters, this,
                                               &GUIInventory::onItemMouseEnters, 0, true));
    connections.push_back(Koro::connectHandler(*icon, Koro::GUIWindow::EventMouseLeaves, this,
                                               &GUIInventory::onItemMouseLeaves, 0, true));
    connections.push_back(
        Koro::connectHandler(*icon, Koro::GUIWindow::EventMouseClick, this, &GUIInventory::onItemMouseClick, 0, true));
    itemWindows.push_back(icon);
    itemBackgroundWindows.push_back(background);
    layoutItems(0);
}

void GUIInventory::removeItemWindow(Koro::GameObject* item)
{
    auto found = std::find_if(itemWindows.begin(), itemWindows.end(),
                              [item](const Koro::GUIWindow* window) { return itemOfWindow(window) == item; });
    if (found != itemWindows.end())
    {
        if (*found == draggedWindow)
            endDrag();
        const auto index = static_cast<std::size_t>(found - itemWindows.begin());
        Koro::GUIWindow* icon = *found;
        Koro::GUIWindow* background = itemBackgroundWindows[index];
        if (Koro::GUIWindowManager* windows = windowManager())
        {
            release(*windows, icon);
            release(*windows, background);
        }
        // Freeing the icon ended its own connections; the others belong to the icons that stay.
        std::erase_if(connections, [](const ConnectionPtr& connection) { return !connection->isConnected(); });
        itemWindows.remove(icon);
        itemBackgroundWindows.remove(background);
        for (std::size_t i = index; i < itemWindows.size(); ++i)
            for (Koro::GUIWindow* window : {itemWindows[i], itemBackgroundWindows[i]})
                // The icon on the pointer stays there; its background keeps its place in the row.
                if (window != draggedWindow)
                    window->setPosition(referencePlace(ItemRowX + ItemStep * static_cast<float>(i), ItemRowY));
        layoutItems(0);
    }
    createWindows();
}

void GUIInventory::layoutItems(int)
{
    for (Koro::GUIWindow* background : itemBackgroundWindows)
        background->setVisible(false);
    for (std::size_t i = 0; i < itemWindows.size(); ++i)
    {
        if (i < itemBackgroundWindows.size())
            itemBackgroundWindows[i]->setVisible(true);
        itemWindows[i]->moveToFront();
    }
}

bool GUIInventory::startDrag(const Koro::EventArgs& args)
{
    beginDrag(itemOf(args));
    return false;
}

bool GUIInventory::beginDrag(Koro::GameObject* item)
{
    if (!item)
        return false;
    Koro::GUIWindow* icon = nullptr;
    int index = -1;
    for (std::size_t i = 0; i < itemWindows.size() && !icon; ++i)
        if (itemOfWindow(itemWindows[i]) == item)
        {
            icon = itemWindows[i];
            index = static_cast<int>(i);
        }
    for (int character = 0; character < DraggableCharacters && !icon; ++character)
        if (itemOfWindow(iconWindows[FirstCharacterIcon + character]) == item)
        {
            icon = iconWindows[FirstCharacterIcon + character];
            index = character;
        }
    if (!icon)
        return false;
    dragMouseMovedConnection =
        Koro::connectHandler(Koro::InputSystem::getInstance(), Koro::InputSystem::EventMouseMoved, this,
                             &GUIInventory::onDragMouseMoved, 0, true);
    draggedWindow = icon;
    draggedWindow->setEnabled(false);
    dragSourceIndex = index;
    onDragMouseMoved(Koro::EventArgs());
    return true;
}

void GUIInventory::endDrag()
{
    dragMouseMovedConnection = refs::null;
    if (draggedWindow)
        draggedWindow->setEnabled(true);
    draggedWindow = nullptr;
    dragSourceIndex = -1;
}

bool GUIInventory::onUpdateRequested(const Koro::EventArgs&)
{
    update();
    return false;
}

Koro::PlayerActionComponent* GUIInventory::playerActions()
{
    if (playerActionComponent.isNull())
    {
        Koro::Application* application = Koro::Application::getInstancePtr();
        if (Koro::GameObject* player = application ? application->getPlayer() : nullptr)
            playerActionComponent = player->getComponent<Koro::PlayerActionComponent>(false);
    }
    return playerActionComponent.get();
}

bool GUIInventory::onItemMouseClick(const Koro::EventArgs& args)
{
    const auto* mouse = dynamic_cast<const Koro::MouseEventArgs*>(&args);
    Koro::GameObject* item = itemOf(args);
    Koro::PlayerActionComponent* actions = playerActions();
    if (!mouse || mouse->getButton() != Koro::MouseEventArgs::Left || !item || !actions)
        return false;
    refs::Ptr<Koro::InteractionComponent> master = actions->getMasterObject().lock();
    if (master.isNull() || master->getGameObject() != item)
        return false;
    refs::Ptr<Koro::ItemComponent> itemComponent = item->getComponent<Koro::ItemComponent>(false);
    const bool combines =
        !itemComponent.isNull() && itemComponent->getDefaultInventoryInteractionName() == CombineInteraction;
    if (!actions->getSlaveObject().isNull() || !combines)
    {
        if (!actions->_triggerAction(false))
            return false;
        update();
        return true;
    }
    actions->setSlaveObject(item);
    return beginDrag(item);
}

void GUIInventory::resizeIcon(Koro::GUIWindow* window, float size, float seconds)
{
    if (window)
        window->animate(Koro::GUIWindow::SizeProperty.getName(), Ogre::Vector4(0.0f, size, 0.0f, size), seconds,
                        EaseIn);
}

bool GUIInventory::isOwnCharacterIcon(const Koro::GUIWindow* window) const
{
    return window && (window == iconWindows[LastCharacterIcon] || window == iconWindows[LastCharacterBackground]);
}

bool GUIInventory::onItemMouseEnters(const Koro::EventArgs& args)
{
    mouseOverIcon = true;
    Koro::GUIWindow* window = windowOf(args);
    resizeIcon(window, HoveredIconSize, GrowSeconds);
    if (!isOwnCharacterIcon(window))
        if (Koro::PlayerActionComponent* actions = playerActions())
            actions->setMasterObject(itemOf(args));
    return false;
}

bool GUIInventory::onItemMouseLeaves(const Koro::EventArgs& args)
{
    mouseOverIcon = false;
    Koro::GUIWindow* window = windowOf(args);
    resizeIcon(window, IconSize, ShrinkSeconds);
    if (!isOwnCharacterIcon(window))
        if (Koro::PlayerActionComponent* actions = playerActions())
            actions->setMasterObject(nullptr);
    return false;
}

bool GUIInventory::onDragMouseMoved(const Koro::EventArgs&)
{
    const Koro::Cursor* cursor = Koro::Cursor::getInstancePtr();
    if (draggedWindow && cursor)
    {
        const Koro::USize& at = cursor->getPosition();
        draggedWindow->setPosition(Koro::UVector2(Koro::UDim(at.relX(), 0.0f), Koro::UDim(at.relY(), 0.0f)));
    }
    return false;
}

bool GUIInventory::onHintIconClick(const Koro::EventArgs&)
{
    Koro::Application* application = Koro::Application::getInstancePtr();
    if (Koro::GameObject* player = application ? application->getPlayer() : nullptr)
    {
        refs::Ptr<Koro::ActorControllerComponent> controller =
            player->getComponent<Koro::ActorControllerComponent>(false);
        if (!controller.isNull())
            controller->stop(true, true);
    }
    // An unknown cutscene, or one while another plays, is the manager's to report.
    if (Koro::CutsceneManager* cutscenes = Koro::CutsceneManager::getInstancePtr())
        cutscenes->play(QuestLogCutscene);
    return true;
}

namespace
{
void showHotspots(bool visible)
{
    Koro::GameStateManager& states = Koro::GameStateManager::getInstance();
    Koro::GameState* top = states.getActiveGameState();
    if (top && top->getName() == PointNClickState)
        if (auto* pointNClick = dynamic_cast<Koro::PointNClickGameState*>(top))
            pointNClick->setHotspotsVisible(visible);
}
} // namespace

bool GUIInventory::onHotspotIconPressed(const Koro::EventArgs& args)
{
    mouseOverIcon = true;
    showHotspots(true);
    resizeIcon(windowOf(args), HoveredIconSize, GrowSeconds);
    return true;
}

bool GUIInventory::onHotspotIconReleased(const Koro::EventArgs& args)
{
    mouseOverIcon = false;
    showHotspots(false);
    resizeIcon(windowOf(args), IconSize, ShrinkSeconds);
    return true;
}

bool GUIInventory::onIconMouseEnters(const Koro::EventArgs& args)
{
    mouseOverIcon = true;
    resizeIcon(windowOf(args), HoveredIconSize, GrowSeconds);
    return true;
}

bool GUIInventory::onIconMouseLeaves(const Koro::EventArgs& args)
{
    mouseOverIcon = false;
    resizeIcon(windowOf(args), IconSize, ShrinkSeconds);
    return true;
}

bool GUIInventory::onMenuIconClick(const Koro::EventArgs&)
{
    if (TumoApplicationModule* module =
            TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule()))
        module->openInGameMenu();
    return true;
}

bool GUIInventory::consumeEvent(const Koro::EventArgs&)
{
    return true;
}

} // namespace Tumo
