#include "TumoSpriteLayerComponent.h"

#include "TumoApplicationModule.h"
#include "TumoSpriteGate.h"
#include "TumoSpriteInteractionComponent.h"
#include "TumoSpriteOwner.h"

#include "KoroEventHandler.h"
#include "engine/core/GameObject.h"
#include "engine/gui/Cursor.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Application.h"
#include "engine/scene/InteractionComponent.h"
#include "engine/scene/PlayerActionComponent.h"

#include <optional>

namespace Tumo
{

namespace
{

constexpr unsigned int SpriteLayerTypeID = 129;

const char* const PropertyGroup = "SpriteLayer";
constexpr unsigned int ReadWrite = Koro::Property::FlagReadable | Koro::Property::FlagWritable;
constexpr float AlphaMinimum = 0.0f;
constexpr float AlphaMaximum = 1.0f;
constexpr float ZValueMinimum = -10.0f;
constexpr float ZValueMaximum = 10.0f;

/// At this alpha or below the element is hidden, so that a faded-out layer takes no clicks.
constexpr float HiddenAlpha = 0.001f;
/// The drawing layer of every sprite and sprite layer.
constexpr int SpriteDrawingLayer = 49;
/// The one layer that a level starts with hidden: the map, which the player opens.
const Koro::ObjectName HiddenAtStart("layer_map_1");

/// The properties the destructor stops animating on the owner, in this order.
const Koro::ObjectName AnimatedProperties[] = {"SpriteAlpha", "SpritePositionAsVector4", "SpriteSizeAsVector4",
                                               "SpritePivotAsVector4", "DebugBackgroundColor"};

/// Sprites and layers hear the mouse before the heads-up display and the menus.
constexpr unsigned int MousePriority = 100;
constexpr unsigned int ResizePriority = 0;

enum class EventSource
{
    Window,
    Owner,
    InputSystem,
    Component
};

struct LayerConnection
{
    EventSource source;
    const Koro::ObjectName* event;
    bool (SpriteLayerComponent::*handler)(const Koro::EventArgs&);
    unsigned int priority;
};

const LayerConnection LayerConnections[] = {
    {EventSource::Window, &Koro::GUIWindow::EventMouseDoubleClick, &SpriteLayerComponent::onMouseDoubleClick,
     MousePriority},
    {EventSource::Window, &Koro::GUIWindow::EventMouseClickLeft, &SpriteLayerComponent::onMouseClickLeft,
     MousePriority},
    {EventSource::Window, &Koro::GUIWindow::EventMouseClickRight, &SpriteLayerComponent::onMouseClickRight,
     MousePriority},
    {EventSource::Window, &Koro::GUIWindow::EventMouseEnters, &SpriteLayerComponent::onMouseEnters, MousePriority},
    {EventSource::Window, &Koro::GUIWindow::EventMouseLeaves, &SpriteLayerComponent::onMouseLeaves, MousePriority},
    {EventSource::Owner, &Koro::GameObject::EventActivated, &SpriteLayerComponent::onOwnerActivated, MousePriority},
    {EventSource::Owner, &Koro::GameObject::EventDeactivated, &SpriteLayerComponent::onOwnerDeactivated, MousePriority},
    {EventSource::Owner, &Koro::GameObject::EventChildAdded, &SpriteLayerComponent::onChildAdded, MousePriority},
    {EventSource::InputSystem, &Koro::InputSystem::EventMouseMoved, &SpriteLayerComponent::onMouseMoved, MousePriority},
    {EventSource::Component, &SpriteLayerComponent::EventResizeToNativeTextureSize,
     &SpriteLayerComponent::onResizeToNativeTextureSize, ResizePriority},
};

/// The element's own size and position stay with the screen layout; the editor shows them without letting them
/// be changed.
Koro::Property* const LaidOutProperties[] = {
    &SpriteLayerComponent::SpriteSizeProperty,     &SpriteLayerComponent::SpriteSizeAsVector4Property,
    &SpriteLayerComponent::SpritePositionProperty, &SpriteLayerComponent::SpritePositionAsVector4Property,
    &SpriteLayerComponent::SpritePivotProperty,    &SpriteLayerComponent::SpritePivotAsVector4Property,
};

void layOutScreen()
{
    if (TumoApplicationModule* module =
            TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule()))
        module->updateScreenLayout();
}

} // namespace

Koro::GenericPropertyConstRef<SpriteLayerComponent, std::string>
    SpriteLayerComponent::SpriteImageFileProperty("SpriteImageFile", &SpriteLayerComponent::setSpriteImageFile,
                                                  &SpriteLayerComponent::getSpriteImageFile, PropertyGroup,
                                                  "FileChooser", 0.0f, 0.0f, ReadWrite);
Koro::GenericPropertyConstRef<SpriteLayerComponent, Koro::UVector2>
    SpriteLayerComponent::SpritePositionProperty("SpritePosition", &SpriteLayerComponent::setSpritePosition,
                                                 &SpriteLayerComponent::getSpritePosition, PropertyGroup,
                                                 "UVector2Editor", 0.0f, 0.0f, ReadWrite);
Koro::GenericPropertyConstRef<SpriteLayerComponent, Koro::UVector2>
    SpriteLayerComponent::SpriteSizeProperty("SpriteSize", &SpriteLayerComponent::setSpriteSize,
                                             &SpriteLayerComponent::getSpriteSize, PropertyGroup, "UVector2Editor",
                                             0.0f, 0.0f, ReadWrite);
Koro::GenericPropertyConstRef<SpriteLayerComponent, Koro::UVector2>
    SpriteLayerComponent::SpritePivotProperty("SpritePivot", &SpriteLayerComponent::setSpritePivot,
                                              &SpriteLayerComponent::getSpritePivot, PropertyGroup, "UVector2Editor",
                                              0.0f, 0.0f, ReadWrite);
Koro::GenericProperty<SpriteLayerComponent, bool>
    SpriteLayerComponent::SpriteVisibleProperty("SpriteVisible", &SpriteLayerComponent::setSpriteVisible,
                                                &SpriteLayerComponent::getSpriteVisible, PropertyGroup, "Checkbox",
                                                0.0f, 0.0f, ReadWrite);
Koro::GenericProperty<SpriteLayerComponent, bool>
    SpriteLayerComponent::SpriteEnabledProperty("SpriteEnabled", &SpriteLayerComponent::setSpriteEnabled,
                                                &SpriteLayerComponent::getSpriteEnabled, PropertyGroup, "Checkbox",
                                                0.0f, 0.0f, ReadWrite);
Koro::GenericAnimableProperty<SpriteLayerComponent, float>
    SpriteLayerComponent::SpriteAlphaProperty("SpriteAlpha", &SpriteLayerComponent::setSpriteAlpha,
                                              &SpriteLayerComponent::getSpriteAlpha, PropertyGroup, "Slider",
                                              AlphaMinimum, AlphaMaximum, ReadWrite);
Koro::GenericProperty<SpriteLayerComponent, bool>
    SpriteLayerComponent::DebugShowFrameProperty("DebugShowFrame", &SpriteLayerComponent::setDebugShowFrame,
                                                 &SpriteLayerComponent::getDebugShowFrame, PropertyGroup, "Checkbox",
                                                 0.0f, 0.0f, ReadWrite);
Koro::GenericProperty<SpriteLayerComponent, bool> SpriteLayerComponent::DebugShowBackgroundProperty(
    "DebugShowBackground", &SpriteLayerComponent::setDebugShowBackground, &SpriteLayerComponent::getDebugShowBackground,
    PropertyGroup, "Checkbox", 0.0f, 0.0f, ReadWrite);
Koro::GenericPropertyConstRef<SpriteLayerComponent, Ogre::ColourValue>
    SpriteLayerComponent::DebugBackgroundColorProperty("DebugBackgroundColor",
                                                       &SpriteLayerComponent::setDebugBackgroundColor,
                                                       &SpriteLayerComponent::getDebugBackgroundColor, PropertyGroup,
                                                       "ColorChooser", 0.0f, 0.0f, ReadWrite);
Koro::GenericAnimableProperty<SpriteLayerComponent, int>
    SpriteLayerComponent::LayerZValueProperty("LayerZValue", &SpriteLayerComponent::setLayerZValue,
                                              &SpriteLayerComponent::getLayerZValue, PropertyGroup, "Spinbox",
                                              ZValueMinimum, ZValueMaximum, ReadWrite);
Koro::GenericAnimablePropertyConstRef<SpriteLayerComponent, Ogre::Vector4>
    SpriteLayerComponent::SpritePositionAsVector4Property("SpritePositionAsVector4",
                                                          &SpriteLayerComponent::setSpritePositionAsVector4,
                                                          &SpriteLayerComponent::getSpritePositionAsVector4,
                                                          PropertyGroup, "Vector4Editor", 0.0f, 0.0f, ReadWrite);
Koro::GenericAnimablePropertyConstRef<SpriteLayerComponent, Ogre::Vector4>
    SpriteLayerComponent::SpriteSizeAsVector4Property("SpriteSizeAsVector4",
                                                      &SpriteLayerComponent::setSpriteSizeAsVector4,
                                                      &SpriteLayerComponent::getSpriteSizeAsVector4, PropertyGroup,
                                                      "Vector4Editor", 0.0f, 0.0f, ReadWrite);
Koro::GenericAnimablePropertyConstRef<SpriteLayerComponent, Ogre::Vector4>
    SpriteLayerComponent::SpritePivotAsVector4Property("SpritePivotAsVector4",
                                                       &SpriteLayerComponent::setSpritePivotAsVector4,
                                                       &SpriteLayerComponent::getSpritePivotAsVector4, PropertyGroup,
                                                       "Vector4Editor", 0.0f, 0.0f, ReadWrite);

const Koro::ObjectName SpriteLayerComponent::EventResizeToNativeTextureSize("EventResizeToNativeTextureSize");

const Koro::ObjectName& SpriteLayerComponent::getComponentTypeName()
{
    static const Koro::ObjectName name(SpriteLayerComponentDesc::TypeName);
    return name;
}

unsigned int SpriteLayerComponent::getComponentTypeID()
{
    return SpriteLayerTypeID;
}

SpriteLayerComponent::SpriteLayerComponent(const Koro::ComponentDesc& desc) : Koro::Component(desc)
{
    for (Koro::Property* property : LaidOutProperties)
        property->setUserEditable(false);
    // There is no element yet: the setters only store, but an image still asks for a layout and the z value still
    // restacks the main level.
    initFromObjectDesc(desc);
}

SpriteLayerComponent::~SpriteLayerComponent()
{
    stopOwnerAnimations(*this, AnimatedProperties);
}

void SpriteLayerComponent::initialize()
{
    Koro::GameObject* owner = getGameObject();
    owner->setSaveGameBehaviour(Koro::SaveGameBehaviour::KeepState);
    refreshInteractionComponents(owner, m_interactionComponent, m_interactionSought, m_playerActionComponent);

    Koro::GUIWindowManager* windows = Koro::GUIWindowManager::getInstancePtr();
    if (!m_window && windows)
    {
        m_elementName = owner->getName();
        m_window = windows->requestImageElement(m_elementName);
        if (m_window)
            m_window->setLayer(SpriteDrawingLayer);
    }
    if (m_window)
    {
        setSpriteImageFile(m_spriteImageFile);
        m_window->setPosition(m_spritePosition);
        m_window->setSize(m_spriteSize);
        m_window->setAlpha(m_spriteAlpha);
        setSpriteVisible(m_spriteVisible);
        setDebugBackgroundColor(m_debugBackgroundColor);
        m_window->setFrameEnabled(m_debugShowFrame);
        m_window->setFillEnabled(m_debugShowBackground);
        // The pivot reaches the element only through later calls of `setSpritePivot`.
        setLayerZValue(m_layerZValue);
        connectEvents();
    }
    if (owner->getName() == HiddenAtStart)
        setSpriteVisible(false);
}

void SpriteLayerComponent::deinitialize()
{
    // Without a manager the element went with it; the pointer is forgotten either way.
    if (m_window && Koro::GUIWindowManager::getInstancePtr())
    {
        m_window->setImage("");
        m_window->setZOrderingEnabled(true);
        Koro::GUIWindowManager::getInstance().freeImageElement(m_elementName);
    }
    m_window = nullptr;
    dropConnections();
}

std::list<Koro::Property*> SpriteLayerComponent::getPropertyList() const
{
    std::list<Koro::Property*> list = Koro::Component::getPropertyList();
    list.insert(list.end(),
                {&SpriteImageFileProperty, &SpritePositionProperty, &SpriteSizeProperty, &SpritePivotProperty,
                 &SpriteVisibleProperty, &SpriteEnabledProperty, &SpriteAlphaProperty, &DebugShowFrameProperty,
                 &DebugShowBackgroundProperty, &DebugBackgroundColorProperty, &LayerZValueProperty,
                 &SpritePositionAsVector4Property, &SpriteSizeAsVector4Property, &SpritePivotAsVector4Property});
    return list;
}

void SpriteLayerComponent::initFromObjectDesc(const Koro::ObjectDesc& desc)
{
    const auto* layer = dynamic_cast<const SpriteLayerComponentDesc*>(&desc);
    if (!layer || desc.getTypeName() != getComponentTypeName())
    {
        Koro::Component::initFromObjectDesc(desc);
        return;
    }
    setSpriteImageFile(layer->SpriteImageFile);
    setSpritePosition(layer->SpritePosition);
    setSpriteSize(layer->SpriteSize);
    setSpritePivot(layer->SpritePivot);
    setDebugBackgroundColor(layer->DebugBackgroundColor);
    setDebugShowBackground(layer->DebugShowBackground);
    setDebugShowFrame(layer->DebugShowFrame);
    setLayerZValue(layer->LayerZValue);
    setSpriteVisible(layer->SpriteVisible);
    setSpriteAlpha(layer->SpriteAlpha);
    setSpriteEnabled(layer->SpriteEnabled);
}

void SpriteLayerComponent::saveToObjectDesc(Koro::ObjectDesc& desc) const
{
    auto* layer = dynamic_cast<SpriteLayerComponentDesc*>(&desc);
    if (!layer || desc.getTypeName() != getComponentTypeName())
    {
        Koro::Component::saveToObjectDesc(desc);
        return;
    }
    layer->SpriteImageFile = m_spriteImageFile;
    layer->SpritePosition = m_spritePosition;
    layer->SpriteSize = m_spriteSize;
    layer->SpritePivot = m_spritePivot;
    layer->DebugShowFrame = m_debugShowFrame;
    layer->DebugShowBackground = m_debugShowBackground;
    layer->DebugBackgroundColor = m_debugBackgroundColor;
    layer->LayerZValue = m_layerZValue;
    layer->SpriteVisible = m_spriteVisible;
    layer->SpriteEnabled = m_spriteEnabled;
    layer->SpriteAlpha = m_spriteAlpha;
}

const Koro::ObjectName& SpriteLayerComponent::getTypeName() const
{
    return getComponentTypeName();
}

unsigned int SpriteLayerComponent::getTypeID() const
{
    return getComponentTypeID();
}

void SpriteLayerComponent::setSpriteImageFile(const std::string& file)
{
    m_spriteImageFile = file;
    if (m_window)
    {
        showOwnersPicture(*this, *m_window, file);
        if (file.empty())
            m_alphaMask.clear();
        else
        {
            setDebugShowBackground(false);
            // A picture that is not there draws nothing, so it must not catch the clicks of an earlier one.
            if (!m_alphaMask.buildFromTexture(file))
                m_alphaMask.clear();
        }
    }
    if (!file.empty())
        layOutScreen();
    refreshHover();
}

void SpriteLayerComponent::setSpritePosition(const Koro::UVector2& position)
{
    m_spritePosition = position;
    if (m_window)
        m_window->setPosition(position);
    refreshHover();
}

void SpriteLayerComponent::setSpriteSize(const Koro::UVector2& size)
{
    m_spriteSize = size;
    if (m_window)
        m_window->setSize(size);
    refreshHover();
}

void SpriteLayerComponent::setSpritePivot(const Koro::UVector2& pivot)
{
    m_spritePivot = pivot;
    if (m_window)
        m_window->setPivot(pivot);
    refreshHover();
}

void SpriteLayerComponent::setSpriteVisible(bool visible)
{
    m_spriteVisible = visible;
    if (!m_window)
        return;
    const Koro::GameObject* owner = getGameObject();
    m_window->setVisible(visible && owner && owner->isActive() && m_spriteAlpha > HiddenAlpha);
}

void SpriteLayerComponent::setSpriteEnabled(bool enabled)
{
    m_spriteEnabled = enabled;
    refreshHover();
}

void SpriteLayerComponent::setSpriteAlpha(float alpha)
{
    m_spriteAlpha = alpha;
    m_debugBackgroundColor.a = alpha;
    if (!m_window)
        return;
    m_window->setAlpha(alpha);
    m_window->setVisible(m_spriteVisible && alpha > HiddenAlpha);
}

void SpriteLayerComponent::setDebugShowFrame(bool show)
{
    m_debugShowFrame = show;
    if (m_window)
        m_window->setFrameEnabled(show);
}

void SpriteLayerComponent::setDebugShowBackground(bool show)
{
    m_debugShowBackground = show;
    if (m_window)
        m_window->setFillEnabled(show);
}

void SpriteLayerComponent::setDebugBackgroundColor(const Ogre::ColourValue& colour)
{
    m_debugBackgroundColor = Ogre::ColourValue(colour.r, colour.g, colour.b, m_spriteAlpha);
    if (m_window)
        m_window->setColour(m_debugBackgroundColor);
}

void SpriteLayerComponent::setLayerZValue(int value)
{
    m_layerZValue = value;
    updateLayerOrder();
}

void SpriteLayerComponent::setSpritePositionAsVector4(const Ogre::Vector4& position)
{
    setSpritePosition(Koro::UVector2::fromVector4(position));
}

const Ogre::Vector4& SpriteLayerComponent::getSpritePositionAsVector4() const
{
    static Ogre::Vector4 view;
    view = m_spritePosition.asVector4();
    return view;
}

void SpriteLayerComponent::setSpriteSizeAsVector4(const Ogre::Vector4& size)
{
    setSpriteSize(Koro::UVector2::fromVector4(size));
}

const Ogre::Vector4& SpriteLayerComponent::getSpriteSizeAsVector4() const
{
    static Ogre::Vector4 view;
    view = m_spriteSize.asVector4();
    return view;
}

void SpriteLayerComponent::setSpritePivotAsVector4(const Ogre::Vector4& pivot)
{
    setSpritePivot(Koro::UVector2::fromVector4(pivot));
}

const Ogre::Vector4& SpriteLayerComponent::getSpritePivotAsVector4() const
{
    static Ogre::Vector4 view;
    view = m_spritePivot.asVector4();
    return view;
}

void SpriteLayerComponent::resizeToNativeTextureSize()
{
    if (const std::optional<Koro::UVector2> size = pictureFileSize(m_spriteImageFile))
        setSpriteSize(*size);
}

bool SpriteLayerComponent::canInteract()
{
    return playerMayAct(getGameObject(), m_interactionComponent, m_interactionSought, m_playerActionComponent);
}

void SpriteLayerComponent::onComponentAddedToOwner(Koro::Component*)
{
    m_interactionSought = false;
}

bool SpriteLayerComponent::passOn(const Koro::ObjectName& event, const Koro::EventArgs& args)
{
    return canInteract() && fire(event, args);
}

bool SpriteLayerComponent::onMouseDoubleClick(const Koro::EventArgs& args)
{
    return passOn(Koro::GUIWindow::EventMouseDoubleClick, args);
}

bool SpriteLayerComponent::onMouseClickLeft(const Koro::EventArgs& args)
{
    return passOn(Koro::GUIWindow::EventMouseClickLeft, args);
}

bool SpriteLayerComponent::onMouseClickRight(const Koro::EventArgs& args)
{
    return passOn(Koro::GUIWindow::EventMouseClickRight, args);
}

bool SpriteLayerComponent::onMouseEnters(const Koro::EventArgs& args)
{
    return passOn(Koro::GUIWindow::EventMouseEnters, args);
}

bool SpriteLayerComponent::onMouseLeaves(const Koro::EventArgs& args)
{
    return passOn(Koro::GUIWindow::EventMouseLeaves, args);
}

bool SpriteLayerComponent::onMouseMoved(const Koro::EventArgs&)
{
    const Koro::Application* application = Koro::Application::getInstancePtr();
    const Koro::Cursor* cursor = Koro::Cursor::getInstancePtr();
    if (!m_window || !application || !cursor)
        return false;
    const MaskRect drawn =
        AlphaMask::drawnRect(m_spritePosition, m_spriteSize, m_window->getPivot(), application->getWindowSize());
    const Koro::USize& pointer = cursor->getPosition();
    m_window->setEnabled(m_spriteEnabled && m_alphaMask.hitTest(drawn, pointer.x.pixels, pointer.y.pixels));
    return false;
}

// A pointer resting over the layer sends no move, yet what lies under it changes with the picture and the placement.
void SpriteLayerComponent::refreshHover()
{
    onMouseMoved(Koro::EventArgs(nullptr));
}

// The layer only follows what happens to its owner: the level's scripts and the owner's other components must
// hear it too, so none of these handlers claims the event.
bool SpriteLayerComponent::onOwnerActivated(const Koro::EventArgs&)
{
    setSpriteVisible(m_spriteVisible);
    return false;
}

bool SpriteLayerComponent::onOwnerDeactivated(const Koro::EventArgs&)
{
    setSpriteVisible(m_spriteVisible);
    return false;
}

bool SpriteLayerComponent::onChildAdded(const Koro::EventArgs& args)
{
    const Koro::GameObject* child = Koro::GameObjectEventArgs::toSelfType(args).getGameObject();
    if (child && child->hasComponent(SpriteInteractionComponent::getComponentTypeID()))
        updateLayerOrder();
    return false;
}

bool SpriteLayerComponent::onResizeToNativeTextureSize(const Koro::EventArgs&)
{
    resizeToNativeTextureSize();
    return false;
}

void SpriteLayerComponent::connectEvents()
{
    dropConnections();
    Koro::Object* const sources[] = {m_window, getGameObject(), Koro::InputSystem::getInstancePtr(), this};
    for (const LayerConnection& connection : LayerConnections)
    {
        if (Koro::Object* source = sources[static_cast<std::size_t>(connection.source)])
            m_connections.push_back(
                Koro::connectHandler(*source, *connection.event, this, connection.handler, connection.priority, true));
    }
}

void SpriteLayerComponent::dropConnections()
{
    m_connections.clear();
}

} // namespace Tumo
