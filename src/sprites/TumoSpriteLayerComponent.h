#pragma once
/// One stacked 2-D layer of a level's picture: the component of type "SpriteLayer" (id 129) that shows one image as
/// a GUI image element named after its owner game object, laid over the reference area by the screen layout.
///
/// The engine creates it through the plug-in's component factory from a `SpriteLayerComponentDesc`; the owner
/// holds it. Until `initialize` it has no element and its setters only store their values. `initialize` requests
/// the element (the GUI window manager owns it), applies the properties and connects the element's mouse events,
/// the input system's mouse moves and the owner's activation and children; `deinitialize` frees the element and
/// drops the connections, after which `initialize` may run again. The element takes the mouse only while the
/// pointer is over an opaque texel of the image and SpriteEnabled is true, so clicks on transparent parts reach the
/// windows behind. Its five mouse events are fired again on the component for the level's scripts, while the play
/// state is on top and the player may act on the owner. LayerZValue decides the drawing order of all layers and
/// their clickable children (`updateLayerOrder`). Main thread only.

#include "TumoAlphaMask.h"
#include "TumoSpriteLayerComponentDesc.h"

#include "KoroAnimableProperty.h"
#include "KoroProperty.h"
#include "KoroPtr.h"
#include "engine/core/Component.h"
#include "engine/core/Coordinates.h"
#include "engine/core/EventArgs.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectName.h"

#include <OgreColourValue.h>
#include <OgreVector.h>

#include <list>
#include <string>
#include <vector>

namespace Koro
{
class GameObject;
class GUIWindow;
class InteractionComponent;
class PlayerActionComponent;
} // namespace Koro

namespace Tumo
{

class SpriteLayerComponent : public Koro::Component
{
public:
    using DescType = SpriteLayerComponentDesc;

    static Koro::GenericPropertyConstRef<SpriteLayerComponent, std::string> SpriteImageFileProperty;
    static Koro::GenericPropertyConstRef<SpriteLayerComponent, Koro::UVector2> SpritePositionProperty;
    static Koro::GenericPropertyConstRef<SpriteLayerComponent, Koro::UVector2> SpriteSizeProperty;
    static Koro::GenericPropertyConstRef<SpriteLayerComponent, Koro::UVector2> SpritePivotProperty;
    static Koro::GenericProperty<SpriteLayerComponent, bool> SpriteVisibleProperty;
    static Koro::GenericProperty<SpriteLayerComponent, bool> SpriteEnabledProperty;
    static Koro::GenericAnimableProperty<SpriteLayerComponent, float> SpriteAlphaProperty;
    static Koro::GenericProperty<SpriteLayerComponent, bool> DebugShowFrameProperty;
    static Koro::GenericProperty<SpriteLayerComponent, bool> DebugShowBackgroundProperty;
    static Koro::GenericPropertyConstRef<SpriteLayerComponent, Ogre::ColourValue> DebugBackgroundColorProperty;
    static Koro::GenericAnimableProperty<SpriteLayerComponent, int> LayerZValueProperty;
    /// Views of position, size and pivot as (x relative, x pixels, y relative, y pixels), for animation.
    static Koro::GenericAnimablePropertyConstRef<SpriteLayerComponent, Ogre::Vector4> SpritePositionAsVector4Property;
    static Koro::GenericAnimablePropertyConstRef<SpriteLayerComponent, Ogre::Vector4> SpriteSizeAsVector4Property;
    static Koro::GenericAnimablePropertyConstRef<SpriteLayerComponent, Ogre::Vector4> SpritePivotAsVector4Property;

    /// Fired by scripts on the component to give the layer its image's own size.
    static const Koro::ObjectName EventResizeToNativeTextureSize;

    static const Koro::ObjectName& getComponentTypeName();
    static unsigned int getComponentTypeID();

    /// Restacks every layer of the main level and the clickable sprites among their owners' children: ascending
    /// LayerZValue, equal values in the level's order. Without a main level it does nothing.
    static void updateLayerOrder();
    /// The sort predicate of `updateLayerOrder`: whether a's layer lies behind b's.
    static bool compareLayerZValue(Koro::GameObject* a, Koro::GameObject* b);

    /// Takes the description's values when it is a "SpriteLayer" description.
    explicit SpriteLayerComponent(const Koro::ComponentDesc& desc);
    ~SpriteLayerComponent() override;

    void initialize() override;
    void deinitialize() override;
    void onComponentAddedToOwner(Koro::Component* component) override;
    /// The base's properties, then the layer's fourteen.
    std::list<Koro::Property*> getPropertyList() const override;
    /// A "SpriteLayer" description is applied through the setters; another goes to the base.
    void initFromObjectDesc(const Koro::ObjectDesc& desc) override;
    void saveToObjectDesc(Koro::ObjectDesc& desc) const override;
    const Koro::ObjectName& getTypeName() const override;
    unsigned int getTypeID() const override;

    const std::string& getSpriteImageFile() const { return m_spriteImageFile; }
    /// Shows the image and rebuilds the mask from it; a non-empty name also switches the debug background off and
    /// lays the whole screen out again. A picture that cannot be found empties the mask, so it catches no clicks.
    void setSpriteImageFile(const std::string& file);
    const Koro::UVector2& getSpritePosition() const { return m_spritePosition; }
    void setSpritePosition(const Koro::UVector2& position);
    const Koro::UVector2& getSpriteSize() const { return m_spriteSize; }
    void setSpriteSize(const Koro::UVector2& size);
    const Koro::UVector2& getSpritePivot() const { return m_spritePivot; }
    void setSpritePivot(const Koro::UVector2& pivot);
    bool getSpriteVisible() const { return m_spriteVisible; }
    /// The element shows only while this is true, the owner is active and the alpha is above the hiding limit.
    void setSpriteVisible(bool visible);
    bool getSpriteEnabled() const { return m_spriteEnabled; }
    void setSpriteEnabled(bool enabled);
    float getSpriteAlpha() const { return m_spriteAlpha; }
    /// Also the debug background colour's alpha.
    void setSpriteAlpha(float alpha);
    bool getDebugShowFrame() const { return m_debugShowFrame; }
    void setDebugShowFrame(bool show);
    bool getDebugShowBackground() const { return m_debugShowBackground; }
    void setDebugShowBackground(bool show);
    const Ogre::ColourValue& getDebugBackgroundColor() const { return m_debugBackgroundColor; }
    /// Stored with the layer's alpha in place of its own.
    void setDebugBackgroundColor(const Ogre::ColourValue& colour);
    int getLayerZValue() const { return m_layerZValue; }
    /// Restacks the main level's layers on every call, whether or not the value changed.
    void setLayerZValue(int value);
    /// (x relative, x pixels, y relative, y pixels); each view is one object refilled at every call.
    const Ogre::Vector4& getSpritePositionAsVector4() const;
    void setSpritePositionAsVector4(const Ogre::Vector4& position);
    const Ogre::Vector4& getSpriteSizeAsVector4() const;
    void setSpriteSizeAsVector4(const Ogre::Vector4& size);
    const Ogre::Vector4& getSpritePivotAsVector4() const;
    void setSpritePivotAsVector4(const Ogre::Vector4& pivot);

    /// SpriteSize becomes the pixel size of the image file; without a known texture nothing changes.
    void resizeToNativeTextureSize();
    /// Restacks the clickable sprites among the owner's children, in child order, then the layer's own element.
    void refreshWindowOrder();
    /// Whether the layer's mouse events reach the scripts: only in play, and only when the owner's interaction
    /// flags share a bit with the player's action flags (or either side has no such component).
    bool canInteract();

    // Event handlers, connected by `initialize`.
    bool onMouseDoubleClick(const Koro::EventArgs& args);
    bool onMouseClickLeft(const Koro::EventArgs& args);
    bool onMouseClickRight(const Koro::EventArgs& args);
    bool onMouseEnters(const Koro::EventArgs& args);
    bool onMouseLeaves(const Koro::EventArgs& args);
    /// The hover test: lets the element take the mouse only over an opaque texel. Never consumes the move.
    bool onMouseMoved(const Koro::EventArgs& args);
    bool onOwnerActivated(const Koro::EventArgs& args);
    bool onOwnerDeactivated(const Koro::EventArgs& args);
    /// A clickable sprite joining the owner's children changes the drawing order.
    bool onChildAdded(const Koro::EventArgs& args);
    bool onResizeToNativeTextureSize(const Koro::EventArgs& args);

private:
    /// Fires the element's mouse event again on the component, under the same name.
    bool passOn(const Koro::ObjectName& event, const Koro::EventArgs& args);
    /// The hover test at the cursor's place, for changes that come without a mouse move.
    void refreshHover();
    void connectEvents();
    void dropConnections();

    Koro::GUIWindow* m_window = nullptr;
    Koro::ObjectName m_elementName;
    std::string m_spriteImageFile;
    Koro::UVector2 m_spritePosition{{0.0f, 50.0f}, {0.0f, 50.0f}};
    Koro::UVector2 m_spriteSize{{0.0f, 100.0f}, {0.0f, 100.0f}};
    Koro::UVector2 m_spritePivot;
    float m_spriteAlpha = 1.0f;
    int m_layerZValue = 0;
    bool m_spriteVisible = true;
    bool m_spriteEnabled = true;
    AlphaMask m_alphaMask{MaskOwner::SpriteLayer};
    bool m_debugShowFrame = false;
    bool m_debugShowBackground = true;
    Ogre::ColourValue m_debugBackgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<refs::Ptr<Koro::Object::Connection>> m_connections;
    refs::WeakPtr<Koro::InteractionComponent> m_interactionComponent;
    /// The owner had no interaction component when last searched, and gained no component since.
    bool m_interactionSought = false;
    refs::WeakPtr<Koro::PlayerActionComponent> m_playerActionComponent;
};

} // namespace Tumo
