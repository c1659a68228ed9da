#include "hud/TumoInterface.h"
#include "TumoSharedNames.h"

#include "sprites/TumoSpriteInteractionComponent.h"

#include "KoroStringConverter.h"
#include "engine/core/GameObject.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Task.h"
#include "engine/scene/InteractionComponent.h"
#include "engine/scene/Level.h"
#include "engine/scene/LevelManager.h"
#include "engine/scene/SceneComponents.h"
#include "engine/story/StringTable.h"

#include <algorithm>
#include <limits>

namespace Tumo
{

namespace
{

/// Only the first lines of the list are asked whether they are active: those the bar can show.
constexpr std::size_t ActiveQueryLines = Interface::TextIconLines;
/// A sprite at or below this alpha has faded out and gets no hint.
constexpr float VisibleSpriteAlpha = 0.001f;
/// The cool-down `reset` gives a new game; a freshly built display has the one of its field's initialiser.
constexpr float NewGameHintCooldown = 10.0f;

Koro::Level* mainLevel()
{
    Koro::LevelManager* levels = Koro::LevelManager::getInstancePtr();
    return levels ? levels->getMainLevel() : nullptr;
}

Koro::ObjectName mainLevelName()
{
    Koro::LevelManager* levels = Koro::LevelManager::getInstancePtr();
    return levels ? levels->getMainLevelName() : Koro::ObjectName::EMPTY;
}

Koro::GameObject* findGameObject(const Koro::ObjectName& name)
{
    Koro::LevelManager* levels = Koro::LevelManager::getInstancePtr();
    return levels ? levels->getGameObjectByName(name, nullptr) : nullptr;
}

/// The main level's sprite components, in the engine's order.
template <class Action> Koro::GameObject* findMainLevelSprite(Action accept)
{
    Koro::Level* level = mainLevel();
    if (!level)
        return nullptr;
    for (const refs::WeakPtr<Koro::Component>& component :
         level->getComponents(SpriteInteractionComponent::getComponentTypeID()))
    {
        auto* sprite = dynamic_cast<SpriteInteractionComponent*>(component.get());
        if (sprite && accept(*sprite))
            return sprite->getGameObject();
    }
    return nullptr;
}

/// Counts add up without wrapping round: a script adding to a huge count keeps the largest one.
int saturatingAdd(int value, int delta)
{
    const long long sum = static_cast<long long>(value) + delta;
    return static_cast<int>(
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

Interface::Interface()
{
    joinApplication();
}

Interface::~Interface()
{
    tick1sConnection = refs::null;
    tick100msConnection = refs::null;
    windowManagerClosingConnection = refs::null;
}

void Interface::joinApplication()
{
    if (windowManagerClosingConnection.isValid())
        return;
    init(0.0f);
    Koro::Task* tick = Koro::TaskManager::getInstance().getByName(Koro::TaskManager::TenthStopWatchName, true);
    tick100msConnection = Koro::connectHandler(*tick, Koro::Task::EventUpdated, this, &Interface::onTick100ms);
    windowManagerClosingConnection = Koro::Object::Connect(
        Koro::GUIWindowManager::EventClosing, Koro::createEventHandler(this, &Interface::onWindowManagerClosing));
}

bool Interface::onWindowManagerClosing(const Koro::EventArgs&)
{
    for (ConnectionPtr* connection :
         {&windowManagerClosingConnection, &mouseMovedConnection, &mouseClickedConnection, &tick100msConnection,
          &tick1sConnection, &putBackPanelConnection, &menuClickConnection, &hintClickConnection, &mapClickConnection})
        *connection = refs::null;
    for (auto* connections : {&slotEnterConnections, &slotLeaveConnections, &slotClickConnections})
        connections->fill(refs::null);
    playerActionComponent = refs::null;

    for (Koro::GUIWindow** window :
         {&hintImageWindow, &hintImage2Window, &backgroundWindow, &menuTextWindow, &hintTextWindow, &hintCountWindow,
          &timerWindow, &mapTextWindow, &cursorItemWindow, &putBackPanelWindow, &inventoryHintWindow,
          &inventoryHintBackgroundWindow, &pickupEffectWindow, &pickupEffect2Window})
        *window = nullptr;
    for (auto* windows : {&inventoryImageWindows, &inventoryTextWindows})
        windows->fill(nullptr);
    textIconWindows.fill(nullptr);

    visible = true;
    mapEnabled = true;
    hintsEnabled = true;
    timerStartValue = 0.0f;
    hoverDelay = 0.0f;
    hoveredItemName = Koro::ObjectName::EMPTY;
    textIconEntries.clear();
    inventories.clear();
    cursorItemName = Koro::ObjectName::EMPTY;
    timer = 0.0f;
    hintCooldownLeft = 0.0f;
    hintCooldown = BuiltHintCooldown;
    timerTicking = false;
    hintCount = 0;
    return false;
}

void Interface::reset()
{
    textIconEntries.clear();
    inventories.clear();
    setCursorItemName(Koro::ObjectName::ZERO);
    timer = 0.0f;
    hintCount = 0;
    timerTicking = false;
    cursorItemWindow = nullptr;
    putBackPanelWindow = nullptr;
    inventoryHintWindow = nullptr;
    inventoryHintBackgroundWindow = nullptr;
    hoverDelay = 0.0f;
    hintImageWindow = nullptr;
    hintImage2Window = nullptr;
    hintCooldownLeft = 0.0f;
    mapEnabled = true;
    hintsEnabled = true;
    hintCooldown = NewGameHintCooldown;
    pickupEffectWindow = nullptr;
    pickupEffect2Window = nullptr;
}

void Interface::setVisible(bool isVisible)
{
    visible = isVisible;
    init(0.0f);
}

void Interface::setTimerVisible(bool isVisible)
{
    if (timerWindow)
        timerWindow->setVisible(isVisible);
}

void Interface::setTextIconEntryMap(const TextIconEntryMap& entries)
{
    textIconEntries = entries;
    updateTextIconEntryDisplay();
}

void Interface::setInventoryMap(const InventoryMap& inventoryMap)
{
    inventories = inventoryMap;
    updateInventoryDisplay(0.0f);
}

std::vector<TextIconEntry>& Interface::currentTextIconEntries()
{
    return textIconEntries[mainLevelName()];
}

InventoryArray& Interface::currentInventory()
{
    return inventories[mainLevelName()];
}

bool Interface::getPlayerActionComponent()
{
    if (playerActionComponent.isNull())
    {
        Koro::Application* application = Koro::Application::getInstancePtr();
        Koro::GameObject* player = application ? application->getPlayer() : nullptr;
        if (player)
            playerActionComponent = player->getComponent<Koro::PlayerActionComponent>(false);
    }
    return playerActionComponent.isValid();
}

Koro::ObjectName Interface::applyAlias(const Koro::ObjectName& name)
{
    if (name == LastInteractorAlias && getPlayerActionComponent())
        return playerActionComponent->getLastInteractorName();
    return name;
}

Koro::ObjectName Interface::resolveObjectName(const Koro::ObjectName& name)
{
    const Koro::ObjectName resolved = applyAlias(name);
    if (Koro::GameObject* object = findGameObject(resolved))
    {
        refs::Ptr<SpriteInteractionComponent> sprite = object->getComponent<SpriteInteractionComponent>(false);
        if (sprite.isValid() && sprite->getItemTypeName().isValid())
            return sprite->getItemTypeName();
    }
    return resolved;
}

Koro::ObjectName Interface::descriptiveNameOr(const Koro::GameObject& object, const Koro::ObjectName& name)
{
    refs::Ptr<Koro::InteractionComponent> interaction = object.getComponent<Koro::InteractionComponent>(false);
    if (interaction.isNull() || !interaction->getDescriptiveName().isValid())
        return name;
    return interaction->getDescriptiveName();
}

Koro::ObjectName Interface::resolveTextId(const Koro::ObjectName& name)
{
    const Koro::ObjectName resolved = applyAlias(name);
    if (Koro::GameObject* object = findGameObject(resolved))
        return descriptiveNameOr(*object, resolved);
    Koro::GameObject* owner = findMainLevelSprite(
        [&resolved](SpriteInteractionComponent& sprite)
        {
            Koro::GameObject* object = sprite.getGameObject();
            return sprite.getItemTypeName() == resolved && object &&
                   object->getComponent<Koro::InteractionComponent>(false).isValid();
        });
    return owner ? descriptiveNameOr(*owner, resolved) : resolved;
}

Koro::GameObject* Interface::findInteractionObject(const Koro::ObjectName& name, bool acceptAny)
{
    const Koro::ObjectName resolved = applyAlias(name);
    auto passes = [acceptAny](const SpriteInteractionComponent& sprite)
    { return acceptAny || sprite.getSpriteAlpha() >= VisibleSpriteAlpha; };

    if (Koro::GameObject* object = findGameObject(resolved))
    {
        if (acceptAny)
            return object;
        refs::Ptr<SpriteInteractionComponent> sprite = object->getComponent<SpriteInteractionComponent>(false);
        if (sprite.isValid() && sprite->getSpriteAlpha() > VisibleSpriteAlpha)
            return object;
    }
    return findMainLevelSprite([&](SpriteInteractionComponent& sprite)
                               { return sprite.getItemTypeName() == resolved && passes(sprite); });
}

std::string Interface::getLocalizedText(const Koro::ObjectName& id)
{
    if (Koro::StringMultiTable* tables = Koro::StringMultiTable::getInstancePtr())
    {
        Koro::StringTable* table = tables->getStringTable(InterfaceStringTable);
        if (table && table->hasString(id))
            return table->getString(id, nullptr);
    }
    Koro::Application* application = Koro::Application::getInstancePtr();
    if (Koro::GameObject* player = application ? application->getPlayer() : nullptr)
    {
        refs::Ptr<Koro::TalkComponent> talk = player->getComponent<Koro::TalkComponent>(false);
        Koro::StringTable* table = talk.isValid() ? talk->getStringTable() : nullptr;
        if (table && table->hasString(id))
            return table->getString(id, nullptr);
    }
    return id.toString();
}

void Interface::addTextIconEntry(const Koro::ObjectName& name, int count)
{
    const Koro::ObjectName textId = resolveTextId(name);
    const Koro::ObjectName objectKey = resolveObjectName(name);
    std::vector<TextIconEntry>& entries = currentTextIconEntries();
    bool matched = false;
    for (TextIconEntry& entry : entries)
    {
        if (entry.objectName == objectKey)
        {
            entry.count = saturatingAdd(entry.count, count);
            matched = true;
        }
    }
    if (!matched)
        entries.push_back({textId, objectKey, true, count});
    updateTextIconEntryDisplay();
}

void Interface::removeTextIconEntry(const Koro::ObjectName& name, int count)
{
    const Koro::ObjectName objectKey = resolveObjectName(name);
    std::vector<TextIconEntry>& entries = currentTextIconEntries();
    auto found = std::find_if(entries.begin(), entries.end(),
                              [&objectKey](const TextIconEntry& entry) { return entry.objectName == objectKey; });
    if (found != entries.end())
    {
        found->count = saturatingAdd(
            found->count, count == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -count);
        if (found->count <= 0)
            entries.erase(found);
    }
    updateTextIconEntryDisplay();
}

void Interface::setTextIconEntryActive(const Koro::ObjectName& name, bool active)
{
    const Koro::ObjectName textId = resolveTextId(name);
    std::vector<TextIconEntry>& entries = currentTextIconEntries();
    auto found = std::find_if(entries.begin(), entries.end(),
                              [&textId](const TextIconEntry& entry) { return entry.stringID == textId; });
    if (found != entries.end())
        found->active = active;
    updateTextIconEntryDisplay();
}

bool Interface::getTextIconEntryActive(const Koro::ObjectName& name)
{
    const Koro::ObjectName objectKey = resolveObjectName(name);
    const std::vector<TextIconEntry>& entries = currentTextIconEntries();
    const std::size_t looked = std::min(entries.size(), ActiveQueryLines);
    for (std::size_t i = 0; i < looked; ++i)
    {
        if (entries[i].objectName == objectKey)
            return entries[i].active;
    }
    return false;
}

bool Interface::hasTextIconEntry(const Koro::ObjectName& name)
{
    const Koro::ObjectName textId = resolveTextId(name);
    const std::vector<TextIconEntry>& entries = currentTextIconEntries();
    return std::any_of(entries.begin(), entries.end(),
                       [&textId](const TextIconEntry& entry) { return entry.stringID == textId; });
}

void Interface::updateTextIconEntryDisplay()
{
    for (Koro::GUIWindow* window : textIconWindows)
    {
        if (window)
            window->hide();
    }
    std::size_t line = 0;
    for (const TextIconEntry& entry : currentTextIconEntries())
    {
        if (line == TextIconLines)
            break;
        if (!entry.active)
            continue;
        Koro::GUIWindow* window = textIconWindows[line++];
        if (!window)
            continue;
        std::string text = getLocalizedText(entry.stringID);
        if (entry.count > 1)
            text += " (x" + Koro::toString(entry.count) + ")";
        window->setText(text, true);
        window->setVisible(visible);
    }
}

void Interface::addInventoryItem(Koro::ObjectName name)
{
    name = applyAlias(name);
    if (hasInventoryItem(name))
        return;
    currentInventory().push_back(name);
    updateInventoryDisplay(0.0f);
}

void Interface::removeInventoryItem(Koro::ObjectName name)
{
    name = applyAlias(name);
    if (cursorItemName == name)
        setCursorItemName(Koro::ObjectName::EMPTY);
    InventoryArray& inventory = currentInventory();
    inventory.remove(name);
    // The bar reads its first slots whatever the count: no removed name may linger behind the used part.
    for (unsigned int i = inventory.size(); i < InventoryCapacity; ++i)
        inventory[i] = Koro::ObjectName::EMPTY;
    updateInventoryDisplay(0.0f);
}

void Interface::clearInventory()
{
    currentInventory().clear();
    updateInventoryDisplay(0.0f);
}

bool Interface::hasInventoryItem(const Koro::ObjectName& name)
{
    const Koro::ObjectName resolved = applyAlias(name);
    const InventoryArray& inventory = currentInventory();
    return std::find(inventory.begin(), inventory.end(), resolved) != inventory.end();
}

} // namespace Tumo
