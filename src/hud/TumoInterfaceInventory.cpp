#include "TumoInterface.h"

#include "TumoApplicationModule.h"
#include "sprites/TumoSpriteInteractionComponent.h"

#include "KoroEventHandler.h"
#include "engine/core/Coordinates.h"
#include "engine/core/GameObject.h"
#include "engine/core/StringUtil.h"
#include "engine/gui/Cursor.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/input/InputEventArgs.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/InteractionComponent.h"
#include "engine/scene/Level.h"
#include "engine/scene/LevelManager.h"

#include <OgreColourValue.h>
#include <OgreException.h>
#include <OgreResourceGroupManager.h>
#include <OgreTextureManager.h>

#include <string>

namespace Tumo
{

namespace
{

/// Where the slots lie on the reference area: the image's centre and the label's top-left corner, the label centred
/// on its plaque of the bar's picture (a band from 920 to 950).
struct SlotPlace
{
    float imageX;
    float imageY;
    float labelX;
    float labelY;
};

constexpr SlotPlace SlotPlaces[Interface::InventorySlots] = {
    {840.0f, 882.0f, 780.0f, 920.0f},
    {953.0f, 882.0f, 900.0f, 920.0f},
    {1070.0f, 882.0f, 1020.0f, 920.0f},
};

const std::string SlotImagePrefix = "Tumo/Interface/Inventory/Image/";
const std::string SlotLabelPrefix = "Tumo/Interface/Inventory/Text/";
const std::string ImageSuffix = ".png";
const std::string BarFont = "ElectedOffice-20";
constexpr int BarLayer = 49;
constexpr float LabelWidth = 120.0f;
constexpr float LabelHeight = 30.0f;

const Koro::ObjectName PutBackPanelName("Tumo/PutBackPanel");
constexpr int PutBackPanelLayer = 1;
constexpr float PutBackPanelSide = 64.0f;

const Koro::ObjectName HintTextName("Tumo/Inventory/Hint");
const Koro::ObjectName HintBubbleName("Tumo/Inventory/Hint/Background");
const std::string HintBubbleImage = "bubble_hint.png";
/// The bubble and its text are screen pixels, not scaled with the bar.
constexpr float HintTextFirstSide = 200.0f;
constexpr float HintBubbleSide = 300.0f;
/// The bubble stands centred above the pointer, its lower edge on it.
constexpr float HintBubbleLeftOfPointer = HintBubbleSide / 2.0f;
constexpr float HintBubbleAbovePointer = HintBubbleSide;
/// The text keeps off the bubble's rim and its tail.
constexpr float HintTextInsetLeft = 21.0f;
constexpr float HintTextInsetTop = 32.0f;
constexpr float HintTextNarrower = 42.0f;
constexpr float HintTextLower = 112.0f;

constexpr float HoverDelaySeconds = 0.5f;
const std::string PuzzleLevelMark = "puzzle";
const std::string JigsawItemMark = "jigsaw";

Koro::UVector2 pixels(float x, float y)
{
    return Koro::UVector2(Koro::UDim(0.0f, x), Koro::UDim(0.0f, y));
}

/// A point of the reference area on the screen.
Koro::UVector2 screenPoint(float scale, float x, float y)
{
    return pixels(scale * x + g_GuiOffset.x.pixels, scale * y + g_GuiOffset.y.pixels);
}

Koro::GameObject* objectInAnyLevel(const Koro::ObjectName& name)
{
    const Koro::LevelManager* levels = Koro::LevelManager::getInstancePtr();
    return levels ? levels->getGameObjectByName(name, nullptr) : nullptr;
}

/// The object's sprite component, which the object holds as long as the caller needs it; null for none.
SpriteInteractionComponent* spriteOf(const Koro::GameObject* object)
{
    return object ? object->getComponent<SpriteInteractionComponent>(false).get() : nullptr;
}

/// The picture's size in pixels when OGRE knows a texture of that name; false when there is none to read.
bool textureSize(const std::string& name, float& width, float& height)
{
    Ogre::TextureManager* textures = Ogre::TextureManager::getSingletonPtr();
    if (name.empty() || !textures ||
        !textures->resourceExists(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME))
        return false;
    const Ogre::TexturePtr texture = textures->getByName(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    if (!texture)
        return false;
    try
    {
        texture->load();
    }
    catch (const Ogre::Exception& e)
    {
        KORO_LOG_ERROR("Cannot load the inventory picture '" + name + "': " + e.getDescription());
        return false;
    }
    width = static_cast<float>(texture->getWidth());
    height = static_cast<float>(texture->getHeight());
    return true;
}

const Koro::MouseEventArgs* mouseArgs(const Koro::EventArgs& args)
{
    return dynamic_cast<const Koro::MouseEventArgs*>(&args);
}

} // namespace

Koro::ObjectName Interface::inventoryNameAt(unsigned int position)
{
    // Positions past the count may still hold the names a clear left there; they are no items.
    const InventoryArray& inventory = currentInventory();
    return position < inventory.size() ? inventory[position] : Koro::ObjectName::EMPTY;
}

int Interface::slotOf(const Koro::EventArgs& args) const
{
    if (!args.getObject())
        return -1;
    for (unsigned int k = 0; k < InventorySlots; ++k)
        if (inventoryImageWindows[k] && inventoryImageWindows[k] == args.getObject())
            return static_cast<int>(k);
    return -1;
}

void Interface::updateInventoryDisplay(float scale)
{
    const float s = layoutScale(scale);
    Koro::GUIWindowManager& gui = Koro::GUIWindowManager::getInstance();

    for (unsigned int k = 0; k < InventorySlots; ++k)
    {
        const SlotPlace& place = SlotPlaces[k];
        Koro::GUIWindow* image = gui.requestImageElement(Koro::ObjectName(SlotImagePrefix + std::to_string(k)));
        inventoryImageWindows[k] = image;
        image->setAlwaysOnTop(true);
        image->moveToFront();
        image->setLayer(BarLayer);
        image->hide();
        image->setFrameEnabled(false);
        image->setFillEnabled(false);
        slotClickConnections[k] = refs::null;
        slotClickConnections[k] =
            Koro::connectHandler(*image, Koro::GUIWindow::EventMouseClick, this, &Interface::onInventorySlotClick);
        slotEnterConnections[k] = refs::null;
        slotEnterConnections[k] =
            Koro::connectHandler(*image, Koro::GUIWindow::EventMouseEnters, this, &Interface::onInventorySlotEnter);
        slotLeaveConnections[k] = refs::null;
        slotLeaveConnections[k] =
            Koro::connectHandler(*image, Koro::GUIWindow::EventMouseLeaves, this, &Interface::onInventorySlotLeave);
        image->setPosition(screenPoint(s, place.imageX, place.imageY));

        Koro::GUIWindow* label = gui.requestTextElement(Koro::ObjectName(SlotLabelPrefix + std::to_string(k)), false);
        inventoryTextWindows[k] = label;
        label->setLayer(BarLayer);
        label->hide();
        label->setFont(BarFont);
        label->setTextColour(Ogre::ColourValue::Black);
        label->setFrameEnabled(false);
        label->setHorizontalAlignment(Koro::GUIWindow::HorzCentred);
        label->setVerticalAlignment(Koro::GUIWindow::VertCentred);
        label->setSize(pixels(s * LabelWidth, s * LabelHeight));
        label->setPosition(screenPoint(s, place.labelX, place.labelY));
    }

    const Koro::LevelManager* levels = Koro::LevelManager::getInstancePtr();
    const Koro::Level* mainLevel = levels ? levels->getMainLevel() : nullptr;
    const InventoryArray& inventory = currentInventory();
    for (unsigned int k = 0; k < InventorySlots && k < inventory.size(); ++k)
    {
        const Koro::ObjectName name = inventory[k];
        Koro::GUIWindow* image = inventoryImageWindows[k];

        Koro::GameObject* levelObject = mainLevel ? mainLevel->getByName(name, false) : nullptr;
        SpriteInteractionComponent* sprite = spriteOf(levelObject);
        const std::string imageFile = sprite ? sprite->getSpriteImageFile() : name.toString() + ImageSuffix;
        image->setImage(imageFile);
        float width = 0.0f;
        float height = 0.0f;
        if (textureSize(imageFile, width, height))
        {
            const float factor = sprite ? sprite->getSpriteScaleFactorInventory() : 1.0f;
            image->setSize(pixels(width * s * factor, height * s * factor));
        }
        image->centrePivot();
        image->setVisible(visible);

        Koro::ObjectName label(Koro::StringUtil::toUpper(name.toString()));
        if (const Koro::GameObject* object = objectInAnyLevel(name))
            label = descriptiveNameOr(*object, label);
        inventoryTextWindows[k]->setText(getLocalizedText(label), true);
        inventoryTextWindows[k]->setVisible(visible);
    }
}

void Interface::setCursorItemName(Koro::ObjectName name)
{
    cursorItemName = name;
    cursorItemWindow = nullptr;
    hideInventoryHint();
    if (putBackPanelWindow)
    {
        putBackPanelWindow->setVisible(false);
        putBackPanelWindow->setEnabled(false);
    }

    updateInventoryDisplay(0.0f);

    for (unsigned int k = 0; k < InventorySlots; ++k)
    {
        Koro::GUIWindow* image = inventoryImageWindows[k];
        image->setFrameEnabled(false);
        image->setEnabled(true);
        const Koro::ObjectName held = inventoryNameAt(k);
        if (held.isValid() && held == cursorItemName)
        {
            // The held image lets the mouse through to what it is used on.
            image->setEnabled(false);
            cursorItemWindow = image;
        }
    }

    if (getPlayerActionComponent())
        playerActionComponent.get()->setSlaveObject(cursorItemName.isValid() ? objectInAnyLevel(cursorItemName)
                                                                             : nullptr);

    mouseMovedConnection = refs::null;
    if (Koro::InputSystem* input = Koro::InputSystem::getInstancePtr())
        mouseMovedConnection =
            Koro::connectHandler(*input, Koro::InputSystem::EventMouseMoved, this, &Interface::onMouseMoved);

    if (!cursorItemWindow)
        return;

    // On a puzzle level the piece in hand shows at the size it has on the board, without its inventory scale.
    float factor = 1.0f;
    const Koro::LevelManager* levels = Koro::LevelManager::getInstancePtr();
    const Koro::Level* mainLevel = levels ? levels->getMainLevel() : nullptr;
    if (mainLevel && Koro::StringUtil::contains(mainLevel->getLevelName(), PuzzleLevelMark))
        if (SpriteInteractionComponent* sprite = spriteOf(findInteractionObject(cursorItemName, true));
            sprite && sprite->getSpriteScaleFactorInventory() != 0.0f)
            factor = 1.0f / sprite->getSpriteScaleFactorInventory();
    const Koro::UVector2 size = cursorItemWindow->getSize();
    cursorItemWindow->setSize(Koro::UVector2(Koro::UDim(size.x.relative, size.x.pixels * factor),
                                             Koro::UDim(size.y.relative, size.y.pixels * factor)));

    if (!putBackPanelWindow)
    {
        putBackPanelWindow = Koro::GUIWindowManager::getInstance().requestImageElement(PutBackPanelName);
        putBackPanelWindow->setImage(Koro::StringUtil::STRING_EMPTY);
    }
    putBackPanelWindow->setSize(pixels(PutBackPanelSide, PutBackPanelSide));
    putBackPanelWindow->setEnabled(true);
    putBackPanelWindow->setFillEnabled(false);
    putBackPanelWindow->setFrameEnabled(false);
    putBackPanelWindow->centrePivot();
    putBackPanelWindow->setVisible(visible);
    putBackPanelWindow->setPosition(cursorItemWindow->getPosition());
    putBackPanelWindow->setAlwaysOnTop(true);
    putBackPanelWindow->moveToFront();
    putBackPanelWindow->setLayer(PutBackPanelLayer);
    putBackPanelConnection = refs::null;
    putBackPanelConnection = Koro::connectHandler(*putBackPanelWindow, Koro::GUIWindow::EventMouseClick, this,
                                                  &Interface::onPutBackPanelClicked);

    cursorItemWindow->centrePivot();
    const Koro::Cursor* cursor = Koro::Cursor::getInstancePtr();
    const Koro::USize pointer = cursor ? cursor->getPosition() : Koro::USize();
    cursorItemWindow->setPosition(
        Koro::UVector2(Koro::UDim(pointer.x.relative, 0.0f), Koro::UDim(pointer.y.relative, 0.0f)));
}

bool Interface::onMouseMoved(const Koro::EventArgs& args)
{
    const Koro::MouseEventArgs* mouse = mouseArgs(args);
    if (cursorItemWindow && mouse)
    {
        cursorItemWindow->centrePivot();
        cursorItemWindow->setPosition(mouse->getPosition().getRelative());
    }
    return false;
}

bool Interface::onMouseClicked(const Koro::EventArgs& args)
{
    const Koro::MouseEventArgs* mouse = mouseArgs(args);
    if (!mouse || mouse->getButton() != Koro::MouseEventArgs::Right)
        return false;
    if (Koro::StringUtil::contains(cursorItemName.toString(), JigsawItemMark) && getPlayerActionComponent())
    {
        const refs::WeakPtr<Koro::InteractionComponent> slave = playerActionComponent.get()->getSlaveObject();
        const Koro::InteractionComponent* interaction = slave.get();
        if (SpriteInteractionComponent* sprite = spriteOf(interaction ? interaction->getGameObject() : nullptr))
        {
            sprite->rotateJigsawPiece();
            // The piece in hand is the slot's picture of the piece: taking it again shows the turn at once.
            setCursorItemName(Koro::ObjectName(cursorItemName));
            return true;
        }
        // A piece that cannot turn goes back like any other item, so that the right button never does nothing.
    }
    setCursorItemName(Koro::ObjectName::EMPTY);
    return false;
}

bool Interface::onPutBackPanelClicked(const Koro::EventArgs&)
{
    setCursorItemName(Koro::ObjectName::EMPTY);
    return false;
}

bool Interface::onInventorySlotClick(const Koro::EventArgs& args)
{
    const int slot = slotOf(args);
    if (slot < 0)
        return false;
    const Koro::ObjectName slotItem = inventoryNameAt(static_cast<unsigned int>(slot));
    if (cursorItemName.isValid() && slotItem == cursorItemName)
        setCursorItemName(Koro::ObjectName::EMPTY);
    else
        setCursorItemName(slotItem);
    return false;
}

bool Interface::onInventorySlotEnter(const Koro::EventArgs& args)
{
    const int slot = slotOf(args);
    if (slot >= 0)
    {
        hoveredItemName = inventoryNameAt(static_cast<unsigned int>(slot));
        hoverDelay = HoverDelaySeconds;
    }
    return false;
}

bool Interface::onInventorySlotLeave(const Koro::EventArgs&)
{
    hideInventoryHint();
    return false;
}

void Interface::hideInventoryHint()
{
    hoveredItemName = Koro::ObjectName::EMPTY;
    if (inventoryHintWindow)
        inventoryHintWindow->hide();
    if (inventoryHintBackgroundWindow)
        inventoryHintBackgroundWindow->hide();
}

void Interface::showInventoryHint(Koro::ObjectName itemName)
{
    Koro::GUIWindowManager& gui = Koro::GUIWindowManager::getInstance();
    if (!inventoryHintWindow)
    {
        inventoryHintWindow = gui.requestTextElement(HintTextName, false);
        inventoryHintWindow->setSize(pixels(HintTextFirstSide, HintTextFirstSide));
        inventoryHintWindow->setFrameEnabled(false);
        inventoryHintWindow->setFillEnabled(false);
        inventoryHintBackgroundWindow = gui.requestImageElement(HintBubbleName);
        inventoryHintBackgroundWindow->setSize(pixels(HintBubbleSide, HintBubbleSide));
        inventoryHintBackgroundWindow->setFillEnabled(false);
        inventoryHintBackgroundWindow->setFrameEnabled(false);
        inventoryHintBackgroundWindow->setImage(HintBubbleImage);
        inventoryHintBackgroundWindow->setAlwaysOnTop(true);
        inventoryHintBackgroundWindow->moveToFront();
    }

    SpriteInteractionComponent* sprite = spriteOf(objectInAnyLevel(itemName));
    if (!sprite || !sprite->getInventoryHint().isValid())
        return;
    const Koro::ObjectName hint = sprite->getInventoryHint();

    const Koro::Cursor* cursor = Koro::Cursor::getInstancePtr();
    const Koro::USize pointer = cursor ? cursor->getPosition() : Koro::USize();
    Koro::GUIWindow* bubble = inventoryHintBackgroundWindow;
    bubble->setAlwaysOnTop(true);
    bubble->moveToFront();
    bubble->setVisible(visible);
    bubble->setPosition(pixels(pointer.x.pixels - HintBubbleLeftOfPointer, pointer.y.pixels - HintBubbleAbovePointer));

    const Koro::UVector2 bubbleSize = bubble->getSize();
    const Koro::UVector2 bubblePosition = bubble->getPosition();
    Koro::GUIWindow* text = inventoryHintWindow;
    text->setSize(Koro::UVector2(Koro::UDim(bubbleSize.x.relative, bubbleSize.x.pixels - HintTextNarrower),
                                 Koro::UDim(bubbleSize.y.relative, bubbleSize.y.pixels - HintTextLower)));
    text->setPosition(
        Koro::UVector2(Koro::UDim(bubblePosition.x.relative, bubblePosition.x.pixels + HintTextInsetLeft),
                       Koro::UDim(bubblePosition.y.relative, bubblePosition.y.pixels + HintTextInsetTop)));
    text->setTextColour(Ogre::ColourValue::Black);
    text->setText(getLocalizedText(hint), true);
    text->setFont(BarFont);
    text->setVisible(visible);
    text->setAlwaysOnTop(true);
    text->moveToFront();
}

} // namespace Tumo
