#include "TumoSpriteInteractionComponent.h"
#include "TumoSharedNames.h"

#include "TumoApplicationModule.h"
#include "TumoLayerStacking.h"
#include "TumoSpriteGate.h"
#include "TumoSpriteLayerComponent.h"
#include "TumoSpriteOwner.h"
#include "hud/TumoInterface.h"

#include "KoroEventHandler.h"
#include "engine/core/GameObject.h"
#include "engine/core/OgreResourceLoader.h"
#include "engine/core/StringUtil.h"
#include "engine/gui/Cursor.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/GameState.h"
#include "engine/scene/InteractionComponent.h"
#include "engine/scene/LevelManager.h"
#include "engine/scene/PlayerActionComponent.h"
#include "engine/script/ScriptInterpreter.h"

#include <OgreException.h>
#include <OgreResourceGroupManager.h>
#include <OgreTextureManager.h>

#include <algorithm>

namespace Tumo
{

using Self = SpriteInteractionComponent;

const Koro::ObjectName Self::EventMouseDoubleClick("EventMouseDoubleClick");
const Koro::ObjectName Self::EventMouseClickLeft("EventMouseClickLeft");
const Koro::ObjectName Self::EventMouseClickRight("EventMouseClickRight");
const Koro::ObjectName Self::EventMouseEnters("EventMouseEnters");
const Koro::ObjectName Self::EventMouseLeaves("EventMouseLeaves");
const Koro::ObjectName Self::EventJigSawMistake("EventJigSawMistake");
const Koro::ObjectName Self::EventResizeToNativeTextureSize("EventResizeToNativeTextureSize");

namespace
{

const Koro::ObjectName Group("SpriteInteraction");
constexpr unsigned int PropertyFlags = 3;
constexpr float NoRange = 0.0f;

const Koro::ObjectName FileChooser("FileChooser");
const Koro::ObjectName UVector2Editor("UVector2Editor");
const Koro::ObjectName Vector2Editor("Vector2Editor");
const Koro::ObjectName Vector4Editor("Vector4Editor");
const Koro::ObjectName FloatSpinbox("FloatSpinbox");
const Koro::ObjectName Checkbox("Checkbox");
const Koro::ObjectName Slider("Slider");
const Koro::ObjectName ColorChooser("ColorChooser");
const Koro::ObjectName Editbox("Editbox");

/// The size a sprite has while its picture is unknown.
constexpr float FallbackTextureSide = 32.0f;

/// The script function offered a click on a sprite the player was not asked to find.
const char* const InvalidSpriteClickFunction = "onInvalidSpriteIconClicked";

/// Owner-name fragments: "jigsaw" takes part in the left click's rotation check, "item_jigsaw" is a piece.
constexpr const char* JigsawFragment = "jigsaw";
/// A picture name holding one of these is a turned piece.
constexpr const char* RotationMarkers[] = {"_90.", "_180.", "_270."};

/// The properties the destructor stops animating on the owner, in this order.
const Koro::ObjectName AnimatedProperties[] = {
    "SpriteAlpha",          "SpritePositionAsVector4",    "SpriteSizeAsVector4",
    "SpriteScaleFactor",    "SpriteScaleFactorInventory", "SpritePivotAsVector4",
    "DebugBackgroundColor", "SpritePositionRelative",     "SpritePivotRelative"};

/// One value exchanged with the description, in both directions; the table's order is the order applied.
struct DescValue
{
    void (*apply)(Self& sprite, const SpriteInteractionComponentDesc& desc);
    void (*store)(const Self& sprite, SpriteInteractionComponentDesc& desc);
};

template <auto Field, auto Setter, auto Getter> constexpr DescValue descValue()
{
    return {[](Self& sprite, const SpriteInteractionComponentDesc& desc) { (sprite.*Setter)(desc.*Field); },
            [](const Self& sprite, SpriteInteractionComponentDesc& desc) { desc.*Field = (sprite.*Getter)(); }};
}

using Desc = SpriteInteractionComponentDesc;

// The picture comes first: it sets SpriteSize, which the stored size then overrides.
constexpr DescValue DescValues[] = {
    descValue<&Desc::SpriteImageFile, &Self::setSpriteImageFile, &Self::getSpriteImageFile>(),
    descValue<&Desc::SpritePosition, &Self::setSpritePosition, &Self::getSpritePosition>(),
    descValue<&Desc::SpriteSize, &Self::setSpriteSize, &Self::getSpriteSize>(),
    descValue<&Desc::SpritePivot, &Self::setSpritePivot, &Self::getSpritePivot>(),
    descValue<&Desc::SpriteAlpha, &Self::setSpriteAlpha, &Self::getSpriteAlpha>(),
    descValue<&Desc::DebugBackgroundColor, &Self::setDebugBackgroundColor, &Self::getDebugBackgroundColor>(),
    descValue<&Desc::DebugShowBackground, &Self::setDebugShowBackground, &Self::getDebugShowBackground>(),
    descValue<&Desc::DebugShowFrame, &Self::setDebugShowFrame, &Self::getDebugShowFrame>(),
    descValue<&Desc::SpriteVisible, &Self::setSpriteVisible, &Self::getSpriteVisible>(),
    descValue<&Desc::SpriteScaleFactor, &Self::setSpriteScaleFactor, &Self::getSpriteScaleFactor>(),
    descValue<&Desc::SpriteScaleFactorInventory, &Self::setSpriteScaleFactorInventory,
              &Self::getSpriteScaleFactorInventory>(),
    descValue<&Desc::UseAlphaMask, &Self::setUseAlphaMask, &Self::getUseAlphaMask>(),
    descValue<&Desc::SpriteRotation, &Self::setSpriteRotation, &Self::getSpriteRotation>(),
    descValue<&Desc::ItemTypeName, &Self::setItemTypeName, &Self::getItemTypeName>(),
    descValue<&Desc::InventoryHint, &Self::setInventoryHint, &Self::getInventoryHint>(),
    descValue<&Desc::SpriteEnabled, &Self::setSpriteEnabled, &Self::getSpriteEnabled>(),
    // A level file may name the aliases, and a kept level must not lose them.
    descValue<&Desc::ScriptMouseDoubleClickLeft, &Self::setScriptMouseDoubleClickLeft,
              &Self::getScriptMouseDoubleClickLeft>(),
    descValue<&Desc::ScriptMouseClickLeft, &Self::setScriptMouseClickLeft, &Self::getScriptMouseClickLeft>(),
    descValue<&Desc::ScriptMouseClickRight, &Self::setScriptMouseClickRight, &Self::getScriptMouseClickRight>(),
    descValue<&Desc::ScriptMouseEnter, &Self::setScriptMouseEnter, &Self::getScriptMouseEnter>(),
    descValue<&Desc::ScriptMouseLeave, &Self::setScriptMouseLeave, &Self::getScriptMouseLeave>(),
};

/// Whether the picture file can be read from the default resource group; the bytes read are dropped.
bool canReadPicture(const std::string& name)
{
    Koro::OgreResourceLoader loader;
    Koro::DataWrapper<unsigned char> data;
    try
    {
        loader.loadRawData(name, data, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, true,
                           Koro::OgreResourceLoader::AllBytes);
        return true;
    }
    catch (const Ogre::Exception&)
    {
        return false;
    }
}

bool isTurned(const std::string& image)
{
    for (const char* marker : RotationMarkers)
        if (Koro::StringUtil::contains(image, marker))
            return true;
    return false;
}

/// The name of the item the heads-up display holds on the cursor; invalid when it holds none or does not exist.
Koro::ObjectName heldItemName()
{
    const Interface* hud = Interface::getInstancePtr();
    return hud ? hud->getCursorItemName() : Koro::ObjectName::EMPTY;
}

/// The picture a held piece shows, or `own` when no item of the main level with a sprite is held.
std::string heldPieceImage(const std::string& own)
{
    const Koro::LevelManager* levels = Koro::LevelManager::getInstancePtr();
    Koro::Level* level = levels ? levels->getMainLevel() : nullptr;
    Koro::GameObject* held = level ? level->getByName(heldItemName(), false) : nullptr;
    refs::Ptr<SpriteInteractionComponent> sprite =
        held ? held->getComponent<SpriteInteractionComponent>(true) : refs::Ptr<SpriteInteractionComponent>();
    return sprite.isValid() ? sprite->getSpriteImageFile() : own;
}

/// Whether the display counts the object among the active lines of its list of objects to find.
bool isSoughtObject(const Koro::ObjectName& name)
{
    Interface* hud = Interface::getInstancePtr();
    return hud && hud->getTextIconEntryActive(name);
}

Koro::GameObject* applicationPlayer()
{
    Koro::Application* application = Koro::Application::getInstancePtr();
    return application ? application->getPlayer() : nullptr;
}

Koro::ScriptInterpreter* scriptInterpreter()
{
    Koro::Application* application = Koro::Application::getInstancePtr();
    return application ? application->getScriptInterpreter() : nullptr;
}

refs::Ptr<Koro::PlayerActionComponent> playerActionOf(Koro::GameObject* player)
{
    return player ? player->getComponent<Koro::PlayerActionComponent>(false) : refs::Ptr<Koro::PlayerActionComponent>();
}

} // namespace

// --- Properties -----------------------------------------------------------------------------------------------------

Koro::GenericPropertyConstRef<Self, std::string>
    Self::SpriteImageFileProperty("SpriteImageFile", &Self::setSpriteImageFile, &Self::getSpriteImageFile, Group,
                                  FileChooser, NoRange, NoRange, PropertyFlags);
Koro::GenericPropertyConstRef<Self, Koro::UVector2>
    Self::SpritePositionProperty("SpritePosition", &Self::setSpritePosition, &Self::getSpritePosition, Group,
                                 UVector2Editor, NoRange, NoRange, PropertyFlags);
Koro::GenericAnimablePropertyConstRef<Self, Ogre::Vector2>
    Self::SpritePositionRelativeProperty("SpritePositionRelative", &Self::setSpritePositionRelative,
                                         &Self::getSpritePositionRelative, Group, Vector2Editor, NoRange, NoRange,
                                         PropertyFlags);
Koro::GenericPropertyConstRef<Self, Koro::UVector2> Self::SpriteSizeProperty("SpriteSize", &Self::setSpriteSize,
                                                                             &Self::getSpriteSize, Group,
                                                                             UVector2Editor, NoRange, NoRange,
                                                                             PropertyFlags);
Koro::GenericAnimableProperty<Self, float>
    Self::SpriteScaleFactorProperty("SpriteScaleFactor", &Self::setSpriteScaleFactor, &Self::getSpriteScaleFactor,
                                    Group, FloatSpinbox, NoRange, NoRange, PropertyFlags);
Koro::GenericAnimableProperty<Self, float>
    Self::SpriteScaleFactorInventoryProperty("SpriteScaleFactorInventory", &Self::setSpriteScaleFactorInventory,
                                             &Self::getSpriteScaleFactorInventory, Group, FloatSpinbox, NoRange,
                                             NoRange, PropertyFlags);
Koro::GenericPropertyConstRef<Self, Koro::UVector2> Self::SpritePivotProperty("SpritePivot", &Self::setSpritePivot,
                                                                              &Self::getSpritePivot, Group,
                                                                              UVector2Editor, NoRange, NoRange,
                                                                              PropertyFlags);
Koro::GenericAnimablePropertyConstRef<Self, Ogre::Vector2>
    Self::SpritePivotRelativeProperty("SpritePivotRelative", &Self::setSpritePivotRelative,
                                      &Self::getSpritePivotRelative, Group, Vector2Editor, NoRange, NoRange,
                                      PropertyFlags);
Koro::GenericProperty<Self, bool> Self::SpriteVisibleProperty("SpriteVisible", &Self::setSpriteVisible,
                                                              &Self::getSpriteVisible, Group, Checkbox, NoRange,
                                                              NoRange, PropertyFlags);
Koro::GenericAnimableProperty<Self, float> Self::SpriteAlphaProperty("SpriteAlpha", &Self::setSpriteAlpha,
                                                                     &Self::getSpriteAlpha, Group, Slider, 0.0f, 1.0f,
                                                                     PropertyFlags);
Koro::GenericProperty<Self, bool> Self::DebugShowFrameProperty("DebugShowFrame", &Self::setDebugShowFrame,
                                                               &Self::getDebugShowFrame, Group, Checkbox, NoRange,
                                                               NoRange, PropertyFlags);
Koro::GenericProperty<Self, bool> Self::DebugShowBackgroundProperty("DebugShowBackground",
                                                                    &Self::setDebugShowBackground,
                                                                    &Self::getDebugShowBackground, Group, Checkbox,
                                                                    NoRange, NoRange, PropertyFlags);
Koro::GenericPropertyConstRef<Self, Ogre::ColourValue>
    Self::DebugBackgroundColorProperty("DebugBackgroundColor", &Self::setDebugBackgroundColor,
                                       &Self::getDebugBackgroundColor, Group, ColorChooser, NoRange, NoRange,
                                       PropertyFlags);
Koro::GenericPropertyConstRef<Self, Koro::ObjectName>
    Self::ScriptMouseDoubleClickLeftProperty("ScriptMouseDoubleClickLeft", &Self::setScriptMouseDoubleClickLeft,
                                             &Self::getScriptMouseDoubleClickLeft, Group, Editbox, NoRange, NoRange,
                                             PropertyFlags);
Koro::GenericPropertyConstRef<Self, Koro::ObjectName>
    Self::ScriptMouseClickLeftProperty("ScriptMouseClickLeft", &Self::setScriptMouseClickLeft,
                                       &Self::getScriptMouseClickLeft, Group, Editbox, NoRange, NoRange, PropertyFlags);
Koro::GenericPropertyConstRef<Self, Koro::ObjectName>
    Self::ScriptMouseClickRightProperty("ScriptMouseClickRight", &Self::setScriptMouseClickRight,
                                        &Self::getScriptMouseClickRight, Group, Editbox, NoRange, NoRange,
                                        PropertyFlags);
Koro::GenericPropertyConstRef<Self, Koro::ObjectName>
    Self::ScriptMouseEnterProperty("ScriptMouseEnter", &Self::setScriptMouseEnter, &Self::getScriptMouseEnter, Group,
                                   Editbox, NoRange, NoRange, PropertyFlags);
Koro::GenericPropertyConstRef<Self, Koro::ObjectName>
    Self::ScriptMouseLeaveProperty("ScriptMouseLeave", &Self::setScriptMouseLeave, &Self::getScriptMouseLeave, Group,
                                   Editbox, NoRange, NoRange, PropertyFlags);
Koro::GenericProperty<Self, bool> Self::UseAlphaMaskProperty("UseAlphaMask", &Self::setUseAlphaMask,
                                                             &Self::getUseAlphaMask, Group, Checkbox, NoRange, NoRange,
                                                             PropertyFlags);
Koro::GenericProperty<Self, bool> Self::SpriteEnabledProperty("SpriteEnabled", &Self::setSpriteEnabled,
                                                              &Self::getSpriteEnabled, Group, Checkbox, NoRange,
                                                              NoRange, PropertyFlags);
Koro::GenericAnimablePropertyConstRef<Self, Ogre::Vector4>
    Self::SpritePositionAsVector4Property("SpritePositionAsVector4", &Self::setSpritePositionAsVector4,
                                          &Self::getSpritePositionAsVector4, Group, Vector4Editor, NoRange, NoRange,
                                          PropertyFlags);
Koro::GenericAnimablePropertyConstRef<Self, Ogre::Vector4>
    Self::SpriteSizeAsVector4Property("SpriteSizeAsVector4", &Self::setSpriteSizeAsVector4,
                                      &Self::getSpriteSizeAsVector4, Group, Vector4Editor, NoRange, NoRange,
                                      PropertyFlags);
Koro::GenericAnimablePropertyConstRef<Self, Ogre::Vector4>
    Self::SpritePivotAsVector4Property("SpritePivotAsVector4", &Self::setSpritePivotAsVector4,
                                       &Self::getSpritePivotAsVector4, Group, Vector4Editor, NoRange, NoRange,
                                       PropertyFlags);
Koro::GenericPropertyConstRef<Self, Koro::Rotate>
    Self::SpriteRotationProperty("SpriteRotation", &Self::setSpriteRotation, &Self::getSpriteRotation, Group, Checkbox,
                                 NoRange, NoRange, PropertyFlags);
Koro::GenericPropertyConstRef<Self, Koro::ObjectName> Self::ItemTypeNameProperty("ItemTypeName", &Self::setItemTypeName,
                                                                                 &Self::getItemTypeName, Group, Editbox,
                                                                                 NoRange, NoRange, PropertyFlags);
Koro::GenericPropertyConstRef<Self, Koro::ObjectName>
    Self::InventoryHintProperty("InventoryHint", &Self::setInventoryHint, &Self::getInventoryHint, Group, Editbox,
                                NoRange, NoRange, PropertyFlags);

const Koro::ObjectName& Self::getComponentTypeName()
{
    static const Koro::ObjectName name(SpriteInteractionComponentDesc::TypeName);
    return name;
}

std::list<Koro::Property*> Self::getPropertyList() const
{
    std::list<Koro::Property*> properties = Koro::Component::getPropertyList();
    properties.insert(properties.end(), {&SpriteImageFileProperty,
                                         &SpritePositionProperty,
                                         &SpritePositionRelativeProperty,
                                         &SpriteSizeProperty,
                                         &SpriteScaleFactorProperty,
                                         &SpriteScaleFactorInventoryProperty,
                                         &SpritePivotProperty,
                                         &SpritePivotRelativeProperty,
                                         &SpriteVisibleProperty,
                                         &SpriteAlphaProperty,
                                         &DebugShowFrameProperty,
                                         &DebugShowBackgroundProperty,
                                         &DebugBackgroundColorProperty,
                                         &ScriptMouseDoubleClickLeftProperty,
                                         &ScriptMouseClickLeftProperty,
                                         &ScriptMouseClickRightProperty,
                                         &ScriptMouseEnterProperty,
                                         &ScriptMouseLeaveProperty,
                                         &UseAlphaMaskProperty,
                                         &SpriteEnabledProperty,
                                         &SpritePositionAsVector4Property,
                                         &SpriteSizeAsVector4Property,
                                         &SpritePivotAsVector4Property,
                                         &SpriteRotationProperty,
                                         &ItemTypeNameProperty,
                                         &InventoryHintProperty});
    return properties;
}

// --- Life cycle -----------------------------------------------------------------------------------------------------

Self::SpriteInteractionComponent(const Koro::ComponentDesc& desc) : Koro::Component(desc)
{
    // The editor places and sizes sprites through the relative views and the picture.
    for (Koro::Property* property : std::initializer_list<Koro::Property*>{
             &SpriteSizeProperty, &SpriteSizeAsVector4Property, &SpritePositionAsVector4Property,
             &SpritePivotAsVector4Property, &SpritePivotProperty, &SpritePositionProperty})
        property->setUserEditable(false);
    Self::initFromObjectDesc(desc);
}

Self::~SpriteInteractionComponent()
{
    stopOwnerAnimations(*this, AnimatedProperties);
}

void Self::initFromObjectDesc(const Koro::ObjectDesc& desc)
{
    const auto* own = desc.getTypeName() == getComponentTypeName()
                          ? dynamic_cast<const SpriteInteractionComponentDesc*>(&desc)
                          : nullptr;
    if (!own)
    {
        Koro::Component::initFromObjectDesc(desc);
        return;
    }
    for (const DescValue& value : DescValues)
        value.apply(*this, *own);
}

void Self::saveToObjectDesc(Koro::ObjectDesc& desc) const
{
    auto* own =
        desc.getTypeName() == getComponentTypeName() ? dynamic_cast<SpriteInteractionComponentDesc*>(&desc) : nullptr;
    if (!own)
    {
        Koro::Component::saveToObjectDesc(desc);
        return;
    }
    for (const DescValue& value : DescValues)
        value.store(*this, *own);
}

void Self::initialize()
{
    Koro::GameObject* owner = getGameObject();
    owner->setSaveGameBehaviour(Koro::SaveGameBehaviour::KeepState);
    interactionComponent = owner->getComponent<Koro::InteractionComponent>(false);
    playerActionComponent = playerActionOf(applicationPlayer());

    Koro::GUIWindowManager* windows = Koro::GUIWindowManager::getInstancePtr();
    if (!window && windows)
    {
        elementName = owner->getName();
        window = windows->requestImageElement(elementName);
        if (window)
            window->setLayer(DrawingLayer);
    }
    if (window)
    {
        dropConnections();
        setSpriteImageFile(SpriteImageFile);
        if (ownerNameContains(JigsawPieceNamePart))
            randomizeJigsawRotation();

        window->setPosition(SpritePosition);
        setSpriteSize(SpriteSize);
        window->setAlpha(SpriteAlpha);
        setSpriteVisible(SpriteVisible);
        window->setFrameEnabled(DebugShowFrame);
        window->setFillEnabled(DebugShowBackground);
        setDebugBackgroundColor(DebugBackgroundColor);
        window->setEnabled(SpriteEnabled);
        refreshWindowOrder();

        mouseDoubleClickConnection = Koro::connectHandler(*window, Koro::GUIWindow::EventMouseDoubleClick, this,
                                                          &Self::onMouseDoubleClick, HandlerPriority);
        mouseClickLeftConnection = Koro::connectHandler(*window, Koro::GUIWindow::EventMouseClickLeft, this,
                                                        &Self::onMouseClickLeft, HandlerPriority);
        mouseClickRightConnection = Koro::connectHandler(*window, Koro::GUIWindow::EventMouseClickRight, this,
                                                         &Self::onMouseClickRight, HandlerPriority);
        mouseEntersConnection = Koro::connectHandler(*window, Koro::GUIWindow::EventMouseEnters, this,
                                                     &Self::onMouseEnters, HandlerPriority);
        mouseLeavesConnection = Koro::connectHandler(*window, Koro::GUIWindow::EventMouseLeaves, this,
                                                     &Self::onMouseLeaves, HandlerPriority);
        if (Koro::InputSystem* input = Koro::InputSystem::getInstancePtr())
            mouseMovedConnection = Koro::connectHandler(*input, Koro::InputSystem::EventMouseMoved, this,
                                                        &Self::onMouseMoved, HandlerPriority);
        ownerActivatedConnection = Koro::connectHandler(*owner, Koro::GameObject::EventActivated, this,
                                                        &Self::onOwnerActivated, HandlerPriority);
        ownerDeactivatedConnection = Koro::connectHandler(*owner, Koro::GameObject::EventDeactivated, this,
                                                          &Self::onOwnerDeactivated, HandlerPriority);
        resizeConnection =
            Koro::connectHandler(*this, EventResizeToNativeTextureSize, this, &Self::onResizeToNativeTextureSize);
        reapplySpriteSize();
        updateWindowPosition();
    }
    initialized = true;
}

void Self::deinitialize()
{
    Koro::GUIWindowManager* windows = Koro::GUIWindowManager::getInstancePtr();
    if (window && windows)
    {
        window->setImage(Koro::StringUtil::STRING_EMPTY);
        window->setZOrderingEnabled(true);
        windows->freeImageElement(elementName);
    }
    // Without a manager the element went with it, and a later initialize must not reuse it.
    window = nullptr;
    for (ConnectionPtr* connection : inputConnections())
    {
        if (connection->isValid())
            (*connection)->disconnect();
        *connection = refs::null;
    }
    initialized = false;
}

std::array<Self::ConnectionPtr*, 8> Self::inputConnections()
{
    return {&mouseDoubleClickConnection, &mouseClickLeftConnection,  &mouseClickRightConnection,
            &mouseEntersConnection,      &mouseLeavesConnection,     &mouseMovedConnection,
            &ownerActivatedConnection,   &ownerDeactivatedConnection};
}

void Self::dropConnections()
{
    for (ConnectionPtr* connection : inputConnections())
        *connection = refs::null;
    resizeConnection = refs::null;
}

void Self::onComponentAddedToOwner(Koro::Component* component)
{
    interactionSought = false;
    Koro::GameObject* parent = getGameObject()->getParent();
    if (component == this && parent && parent->hasComponent(SpriteLayerComponent::getComponentTypeID()))
        SpriteLayerComponent::updateLayerOrder();
}

bool Self::ownerNameContains(const char* part) const
{
    const Koro::GameObject* owner = getGameObject();
    return owner && Koro::StringUtil::contains(owner->getNameAsString(), part);
}

// --- Picture --------------------------------------------------------------------------------------------------------

void Self::setSpriteImageFile(const std::string& file)
{
    if (ownerNameContains(JigsawPieceNamePart) && !canReadPicture(file))
        return;
    SpriteImageFile = file;
    if (window)
    {
        showOwnersPicture(*this, *window, SpriteImageFile);
        // A picture that cannot be shown takes no clicks either, whatever the one before it took.
        if (SpriteImageFile.empty() || !alphaMask.buildFromTexture(SpriteImageFile))
            alphaMask.clear();
    }
    resizeToNativeTextureSize();
    if (SpriteImageFile.empty())
        return;
    if (TumoApplicationModule* module =
            TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule()))
        module->updateScreenLayout();
}

Koro::UVector2 Self::getNativeTextureSize() const
{
    return pictureFileSize(SpriteImageFile)
        .value_or(Koro::UVector2({0.0f, FallbackTextureSide}, {0.0f, FallbackTextureSide}));
}

void Self::resizeToNativeTextureSize()
{
    if (const std::optional<Koro::UVector2> size = pictureFileSize(SpriteImageFile))
        setSpriteSize(*size);
}

bool Self::onResizeToNativeTextureSize(const Koro::EventArgs&)
{
    resizeToNativeTextureSize();
    return false;
}

bool Self::onMouseMoved(const Koro::EventArgs&)
{
    if (!window || !canInteract())
        return false;
    if (!UseAlphaMask)
    {
        window->setEnabled(SpriteEnabled);
        return false;
    }
    const Koro::Cursor* cursor = Koro::Cursor::getInstancePtr();
    if (!cursor)
        return false;
    const Koro::USize& pointer = cursor->getPosition();
    const MaskRect drawn = AlphaMask::drawnRect(window->getPosition(), window->getSize(), window->getPivot(),
                                                Koro::Application::getInstance().getWindowSize());
    window->setEnabled(SpriteEnabled && alphaMask.hitTest(drawn, pointer.x.pixels, pointer.y.pixels));
    return false;
}

// --- Geometry and look ----------------------------------------------------------------------------------------------

Koro::UVector2 Self::layoutSize() const
{
    const Koro::UVector2 native = getNativeTextureSize();
    const float scale = SpriteScaleFactor * g_GuiScale;
    return {{0.0f, native.x.pixels * scale}, {0.0f, native.y.pixels * scale}};
}

Koro::UVector2 Self::layoutPosition() const
{
    return {{SpritePosition.x.relative * g_GuiScaleX, g_GuiOffset.x.pixels},
            {SpritePosition.y.relative * g_GuiScaleY, g_GuiOffset.y.pixels}};
}

void Self::setSpriteSize(const Koro::UVector2& size)
{
    SpriteSize = size;
    if (window)
        window->setSize(layoutSize());
}

void Self::reapplySpriteSize()
{
    setSpriteSize(SpriteSize);
}

void Self::setSpriteScaleFactor(float factor)
{
    SpriteScaleFactor = factor;
    setSpriteSize(SpriteSize);
}

void Self::setSpriteScaleFactorInventory(float factor)
{
    SpriteScaleFactorInventory = factor;
    setSpriteSize(SpriteSize);
}

void Self::setSpritePosition(const Koro::UVector2& position)
{
    SpritePosition = position;
    updateWindowPosition();
}

void Self::updateWindowPosition()
{
    if (!window)
        return;
    setSpritePivot(SpritePivot);
    window->setPosition(layoutPosition());
}

void Self::setSpritePivot(const Koro::UVector2& pivot)
{
    SpritePivot = pivot;
    if (window)
        window->setPivot(SpritePivot);
}

Koro::UVector2 Self::getSpriteCenter() const
{
    const Koro::UVector2 position = window ? window->getPosition() : layoutPosition();
    const Koro::UVector2 size = window ? window->getSize() : layoutSize();
    return {{position.x.relative + 0.5f * size.x.relative,
             position.x.pixels - SpritePivot.x.relative * size.x.pixels + 0.5f * size.x.pixels},
            {position.y.relative + 0.5f * size.y.relative,
             position.y.pixels - SpritePivot.y.relative * size.y.pixels + 0.5f * size.y.pixels}};
}

void Self::setSpritePositionRelative(const Ogre::Vector2& position)
{
    setSpritePosition({{position.x, 0.0f}, {position.y, 0.0f}});
}

const Ogre::Vector2& Self::getSpritePositionRelative() const
{
    static Ogre::Vector2 view;
    view = SpritePosition.getRelative();
    return view;
}

void Self::setSpritePivotRelative(const Ogre::Vector2& pivot)
{
    setSpritePivot({{pivot.x, 0.0f}, {pivot.y, 0.0f}});
}

const Ogre::Vector2& Self::getSpritePivotRelative() const
{
    static Ogre::Vector2 view;
    view = SpritePivot.getRelative();
    return view;
}

void Self::setSpritePositionAsVector4(const Ogre::Vector4& position)
{
    setSpritePosition(Koro::UVector2::fromVector4(position));
}

const Ogre::Vector4& Self::getSpritePositionAsVector4() const
{
    static Ogre::Vector4 view;
    view = SpritePosition.asVector4();
    return view;
}

void Self::setSpriteSizeAsVector4(const Ogre::Vector4& size)
{
    setSpriteSize(Koro::UVector2::fromVector4(size));
}

const Ogre::Vector4& Self::getSpriteSizeAsVector4() const
{
    static Ogre::Vector4 view;
    view = SpriteSize.asVector4();
    return view;
}

void Self::setSpritePivotAsVector4(const Ogre::Vector4& pivot)
{
    setSpritePivot(Koro::UVector2::fromVector4(pivot));
}

const Ogre::Vector4& Self::getSpritePivotAsVector4() const
{
    static Ogre::Vector4 view;
    view = SpritePivot.asVector4();
    return view;
}

void Self::setSpriteVisible(bool visible)
{
    SpriteVisible = visible;
    if (!window)
        return;
    if (SpriteVisible && getGameObject()->isActive())
        window->show();
    else
        window->hide();
}

// The owner's activation is not the sprite's to end: the level's scripts and its other components hear it too.
bool Self::onOwnerActivated(const Koro::EventArgs&)
{
    setSpriteVisible(SpriteVisible);
    return false;
}

bool Self::onOwnerDeactivated(const Koro::EventArgs&)
{
    setSpriteVisible(SpriteVisible);
    return false;
}

void Self::setSpriteAlpha(float alpha)
{
    SpriteAlpha = alpha;
    DebugBackgroundColor.a = alpha;
    if (window)
        window->setAlpha(alpha);
}

void Self::setDebugBackgroundColor(const Ogre::ColourValue& colour)
{
    DebugBackgroundColor = colour;
    DebugBackgroundColor.a = SpriteAlpha;
    if (window)
        window->setColour(DebugBackgroundColor);
}

void Self::setDebugShowFrame(bool show)
{
    DebugShowFrame = show;
    if (window)
        window->setFrameEnabled(show);
}

void Self::setDebugShowBackground(bool show)
{
    DebugShowBackground = show;
    if (window)
        window->setFillEnabled(show);
}

void Self::setSpriteEnabled(bool enabled)
{
    SpriteEnabled = enabled;
    if (!enabled && window)
        window->setEnabled(false);
    onMouseMoved(Koro::EventArgs(nullptr));
}

void Self::refreshWindowOrder()
{
    if (window)
        restackWindow(*window);
}

// --- The road of a click --------------------------------------------------------------------------------------------

bool Self::canInteract()
{
    if (!playerMayAct(getGameObject(), interactionComponent, interactionSought, playerActionComponent))
        return false;
    // Unlike a layer, a sprite whose interaction is switched off takes no mouse, though the flags would let it.
    const Koro::InteractionComponent* interaction = interactionComponent.get();
    return !(interaction && playerActionComponent.isValid() && interaction->isIgnored());
}

bool Self::executeInteractionScript(const Koro::ObjectName& alias, const Koro::EventArgs& args)
{
    if (!alias.isValid())
        return false;
    const refs::Ptr<Koro::InteractionComponent> interaction =
        getGameObject()->getComponent<Koro::InteractionComponent>(false);
    interactionComponent = interaction;
    if (interaction.isNull())
    {
        KORO_LOG_DEBUG(Koro::LogLevel::Error, "No interaction component available.");
        return false;
    }
    Koro::ScriptInterpreter* interpreter = scriptInterpreter();
    if (!interpreter)
    {
        KORO_LOG_DEBUG(Koro::LogLevel::Error, "No script interpreter set.");
        return false;
    }
    Koro::ScriptObjectProxy* proxy = interaction->getScriptProxy();
    if (!interpreter->hasScriptedEventHandlerAlias(proxy, alias))
    {
        reportMissingAlias(alias);
        return false;
    }
    return proxy ? interpreter->executeScriptedEventHandlerAlias(proxy, alias, args)
                 : interpreter->executeScriptedEventHandlerAlias(alias, args);
}

void Self::reportMissingAlias(const Koro::ObjectName& alias)
{
    if (std::find(reportedAliases.begin(), reportedAliases.end(), alias) != reportedAliases.end())
        return;
    reportedAliases.push_back(alias);
    KORO_LOG_WARNING("The script alias '" + alias.toString() + "' of " + describeOwner(*this) +
                     " names no script function: the sprite's mouse event does nothing");
}

bool Self::triggerPlayerAction(const Koro::EventArgs& args)
{
    if (!canInteract())
        return false;
    Koro::GameObject* owner = getGameObject();
    const refs::Ptr<Koro::InteractionComponent> interaction = owner->getComponent<Koro::InteractionComponent>(false);
    interactionComponent = interaction;
    if (interaction.isNull())
        return false;
    if (const refs::Ptr<Koro::PlayerActionComponent> action = playerActionOf(applicationPlayer()); action.isValid())
    {
        action->setLastInteractor(owner);
        action->setMasterObject(owner);
        return action->_triggerAction(false);
    }
    // The interaction component passes it on to the listeners of the game object, as it does the player's action.
    return interaction->fire(Koro::InteractionComponent::EventActionPerformed, args);
}

bool Self::roadEnds(bool handled) const
{
    return handled || !initialized;
}

bool Self::relayMouseEvent(const Koro::ObjectName& event, const Koro::ObjectName& alias, const Koro::EventArgs& args)
{
    if (roadEnds(fire(event, args)))
        return true;
    return executeInteractionScript(alias, Koro::ObjectEventArgs(getGameObject(), window));
}

bool Self::onMouseDoubleClick(const Koro::EventArgs& args)
{
    return canInteract() && relayMouseEvent(EventMouseDoubleClick, ScriptMouseDoubleClickLeft, args);
}

bool Self::onMouseEnters(const Koro::EventArgs& args)
{
    return canInteract() && relayMouseEvent(EventMouseEnters, ScriptMouseEnter, args);
}

bool Self::onMouseLeaves(const Koro::EventArgs& args)
{
    return canInteract() && relayMouseEvent(EventMouseLeaves, ScriptMouseLeave, args);
}

bool Self::onMouseClickRight(const Koro::EventArgs& args)
{
    // A right click with an item in hand belongs to the display's own click handler.
    if (heldItemName().isValid())
        return false;
    if (!canInteract())
        return false;
    if (ownerNameContains(JigsawPieceNamePart))
    {
        rotateJigsawPiece();
        return true;
    }
    return relayMouseEvent(EventMouseClickRight, ScriptMouseClickRight, args);
}

bool Self::onMouseClickLeft(const Koro::EventArgs& args)
{
    if (!canInteract())
        return false;
    // The held piece's picture decides whether it is turned; without one, the clicked piece's own picture.
    if (ownerNameContains(JigsawFragment) && isTurned(heldPieceImage(SpriteImageFile)) &&
        roadEnds(fire(EventJigSawMistake, args)))
        return true;
    if (roadEnds(fire(EventMouseClickLeft, args)))
        return true;

    const Koro::ObjectEventArgs windowFirst(window, getGameObject());
    if (roadEnds(executeInteractionScript(ScriptMouseClickLeft, windowFirst)))
        return true;
    const Koro::LevelManager* levels = Koro::LevelManager::getInstancePtr();
    if (levels && levels->getMainLevelName() != MapLevelName && !isSoughtObject(getGameObject()->getName()))
    {
        Koro::ScriptInterpreter* interpreter = scriptInterpreter();
        if (interpreter && roadEnds(interpreter->executeScriptedEventHandler(InvalidSpriteClickFunction, windowFirst)))
            return true;
    }
    return triggerPlayerAction(windowFirst);
}

} // namespace Tumo
