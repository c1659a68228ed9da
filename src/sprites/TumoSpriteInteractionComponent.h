#pragma once
/// A clickable 2-D sprite: the component of type "SpriteInteraction" that shows its game object as a picture on
/// the reference area and turns the mouse over that picture into component events, scripts and the player's action.
/// Hidden objects, inventory items and jigsaw pieces are all such sprites.
///
/// The component factory builds it from its description, which sets every property at once; no window exists yet,
/// so the setters only store. `initialize` (the owner has taken the component) requests the GUI image element named
/// after the owner, applies every property to it and connects the mouse, the owner's activation and the input
/// system's moves; `deinitialize` frees the element and ends those connections, and may be followed by another
/// `initialize`. Between the two every setter acts on the element at once, and the screen layout re-applies size
/// and position. The element belongs to the GUI window manager; the component only requests and frees it by name.
///
/// Mouse input reaches the element only over an opaque texel of its picture (the hover test, run on every move),
/// and only while "Main" is the top game state and the player's action flags share a bit with the owner's
/// interaction flags. A left click then goes down a road of fallbacks until one takes it: the jigsaw mistake
/// ("EventJigSawMistake"), listeners of the component's "EventMouseClickLeft", the script alias, the script function
/// "onInvalidSpriteIconClicked" (except on the level "map") and last the player's action on the owner.
///
/// Main thread only; the static properties are shared by every sprite.

#include "KoroAnimableProperty.h"
#include "KoroProperty.h"
#include "KoroPtr.h"
#include "TumoAlphaMask.h"
#include "TumoSpriteInteractionComponentDesc.h"
#include "engine/core/Component.h"
#include "engine/core/Coordinates.h"
#include "engine/core/EventArgs.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectName.h"

#include <OgreColourValue.h>
#include <OgreVector.h>

#include <array>
#include <list>
#include <string>
#include <vector>

namespace Koro
{
class GUIWindow;
class InteractionComponent;
class PlayerActionComponent;
} // namespace Koro

namespace Tumo
{

class SpriteInteractionComponent : public Koro::Component
{
public:
    using DescType = SpriteInteractionComponentDesc;
    using Self = SpriteInteractionComponent;

    static constexpr unsigned int TypeID = 128;
    /// The drawing layer of every sprite's element.
    static constexpr int DrawingLayer = 49;
    static constexpr unsigned int HandlerPriority = 100;

    /// Component events, fired on the component with the GUI's event arguments for the level's scripts.
    static const Koro::ObjectName EventMouseDoubleClick;
    static const Koro::ObjectName EventMouseClickLeft;
    static const Koro::ObjectName EventMouseClickRight;
    static const Koro::ObjectName EventMouseEnters;
    static const Koro::ObjectName EventMouseLeaves;
    /// A left click on a jigsaw sprite while the piece in question is turned.
    static const Koro::ObjectName EventJigSawMistake;
    /// Fired by others (scripts) on the component to give the sprite its picture's own size.
    static const Koro::ObjectName EventResizeToNativeTextureSize;

    static Koro::GenericPropertyConstRef<Self, std::string> SpriteImageFileProperty;
    static Koro::GenericPropertyConstRef<Self, Koro::UVector2> SpritePositionProperty;
    static Koro::GenericAnimablePropertyConstRef<Self, Ogre::Vector2> SpritePositionRelativeProperty;
    static Koro::GenericPropertyConstRef<Self, Koro::UVector2> SpriteSizeProperty;
    static Koro::GenericAnimableProperty<Self, float> SpriteScaleFactorProperty;
    static Koro::GenericAnimableProperty<Self, float> SpriteScaleFactorInventoryProperty;
    static Koro::GenericPropertyConstRef<Self, Koro::UVector2> SpritePivotProperty;
    static Koro::GenericAnimablePropertyConstRef<Self, Ogre::Vector2> SpritePivotRelativeProperty;
    static Koro::GenericProperty<Self, bool> SpriteVisibleProperty;
    static Koro::GenericAnimableProperty<Self, float> SpriteAlphaProperty;
    static Koro::GenericProperty<Self, bool> DebugShowFrameProperty;
    static Koro::GenericProperty<Self, bool> DebugShowBackgroundProperty;
    static Koro::GenericPropertyConstRef<Self, Ogre::ColourValue> DebugBackgroundColorProperty;
    static Koro::GenericPropertyConstRef<Self, Koro::ObjectName> ScriptMouseDoubleClickLeftProperty;
    static Koro::GenericPropertyConstRef<Self, Koro::ObjectName> ScriptMouseClickLeftProperty;
    static Koro::GenericPropertyConstRef<Self, Koro::ObjectName> ScriptMouseClickRightProperty;
    static Koro::GenericPropertyConstRef<Self, Koro::ObjectName> ScriptMouseEnterProperty;
    static Koro::GenericPropertyConstRef<Self, Koro::ObjectName> ScriptMouseLeaveProperty;
    static Koro::GenericProperty<Self, bool> UseAlphaMaskProperty;
    static Koro::GenericProperty<Self, bool> SpriteEnabledProperty;
    static Koro::GenericAnimablePropertyConstRef<Self, Ogre::Vector4> SpritePositionAsVector4Property;
    static Koro::GenericAnimablePropertyConstRef<Self, Ogre::Vector4> SpriteSizeAsVector4Property;
    static Koro::GenericAnimablePropertyConstRef<Self, Ogre::Vector4> SpritePivotAsVector4Property;
    static Koro::GenericPropertyConstRef<Self, Koro::Rotate> SpriteRotationProperty;
    static Koro::GenericPropertyConstRef<Self, Koro::ObjectName> ItemTypeNameProperty;
    static Koro::GenericPropertyConstRef<Self, Koro::ObjectName> InventoryHintProperty;

    static const Koro::ObjectName& getComponentTypeName();
    static unsigned int getComponentTypeID() { return TypeID; }

    explicit SpriteInteractionComponent(const Koro::ComponentDesc& desc);
    ~SpriteInteractionComponent() override;

    // The engine's entry points.
    void initialize() override;
    void deinitialize() override;
    bool isInitialized() const override { return initialized; }
    /// Restacks the owner's sprite layer when this component joins an owner that is a layer's child.
    void onComponentAddedToOwner(Koro::Component* component) override;
    /// The base's properties, then the sprite's 26.
    std::list<Koro::Property*> getPropertyList() const override;
    /// A "SpriteInteraction" description sets every property, the script aliases included; any other goes to the
    /// base alone.
    void initFromObjectDesc(const Koro::ObjectDesc& desc) override;
    void saveToObjectDesc(Koro::ObjectDesc& desc) const override;
    const Koro::ObjectName& getTypeName() const override { return getComponentTypeName(); }
    unsigned int getTypeID() const override { return TypeID; }

    // Properties.
    /// Shows the picture, rebuilds the hover mask, takes the picture's size and lays the screen out again. A jigsaw
    /// piece refuses a picture that cannot be read, so that a missing rotation leaves it as it was.
    void setSpriteImageFile(const std::string& file);
    const std::string& getSpriteImageFile() const { return SpriteImageFile; }
    /// Only the relative parts place the element, on the reference area.
    void setSpritePosition(const Koro::UVector2& position);
    const Koro::UVector2& getSpritePosition() const { return SpritePosition; }
    /// Sets the relative parts and clears the pixel parts.
    void setSpritePositionRelative(const Ogre::Vector2& position);
    const Ogre::Vector2& getSpritePositionRelative() const;
    /// Stored only: the element always takes the picture's own size times the scale factor and the layout's scale.
    void setSpriteSize(const Koro::UVector2& size);
    const Koro::UVector2& getSpriteSize() const { return SpriteSize; }
    void setSpriteScaleFactor(float factor);
    float getSpriteScaleFactor() const { return SpriteScaleFactor; }
    /// The scale of the picture in the inventory and on the cursor.
    void setSpriteScaleFactorInventory(float factor);
    float getSpriteScaleFactorInventory() const { return SpriteScaleFactorInventory; }
    void setSpritePivot(const Koro::UVector2& pivot);
    const Koro::UVector2& getSpritePivot() const { return SpritePivot; }
    void setSpritePivotRelative(const Ogre::Vector2& pivot);
    const Ogre::Vector2& getSpritePivotRelative() const;
    /// The element shows while this is set and the owner is active.
    void setSpriteVisible(bool visible);
    bool getSpriteVisible() const { return SpriteVisible; }
    /// The debug background's alpha follows.
    void setSpriteAlpha(float alpha);
    float getSpriteAlpha() const { return SpriteAlpha; }
    void setDebugShowFrame(bool show);
    bool getDebugShowFrame() const { return DebugShowFrame; }
    void setDebugShowBackground(bool show);
    bool getDebugShowBackground() const { return DebugShowBackground; }
    /// Keeps the colour's alpha at SpriteAlpha.
    void setDebugBackgroundColor(const Ogre::ColourValue& colour);
    const Ogre::ColourValue& getDebugBackgroundColor() const { return DebugBackgroundColor; }
    void setScriptMouseDoubleClickLeft(const Koro::ObjectName& alias) { ScriptMouseDoubleClickLeft = alias; }
    const Koro::ObjectName& getScriptMouseDoubleClickLeft() const { return ScriptMouseDoubleClickLeft; }
    void setScriptMouseClickLeft(const Koro::ObjectName& alias) { ScriptMouseClickLeft = alias; }
    const Koro::ObjectName& getScriptMouseClickLeft() const { return ScriptMouseClickLeft; }
    void setScriptMouseClickRight(const Koro::ObjectName& alias) { ScriptMouseClickRight = alias; }
    const Koro::ObjectName& getScriptMouseClickRight() const { return ScriptMouseClickRight; }
    void setScriptMouseEnter(const Koro::ObjectName& alias) { ScriptMouseEnter = alias; }
    const Koro::ObjectName& getScriptMouseEnter() const { return ScriptMouseEnter; }
    void setScriptMouseLeave(const Koro::ObjectName& alias) { ScriptMouseLeave = alias; }
    const Koro::ObjectName& getScriptMouseLeave() const { return ScriptMouseLeave; }
    void setUseAlphaMask(bool use) { UseAlphaMask = use; }
    bool getUseAlphaMask() const { return UseAlphaMask; }
    /// False takes the mouse away at once; true gives it back only where the hover test allows.
    void setSpriteEnabled(bool enabled);
    bool getSpriteEnabled() const { return SpriteEnabled; }
    /// (x relative, x pixels, y relative, y pixels).
    void setSpritePositionAsVector4(const Ogre::Vector4& position);
    const Ogre::Vector4& getSpritePositionAsVector4() const;
    void setSpriteSizeAsVector4(const Ogre::Vector4& size);
    const Ogre::Vector4& getSpriteSizeAsVector4() const;
    void setSpritePivotAsVector4(const Ogre::Vector4& pivot);
    const Ogre::Vector4& getSpritePivotAsVector4() const;
    void setSpriteRotation(const Koro::Rotate& rotation) { SpriteRotation = rotation; }
    const Koro::Rotate& getSpriteRotation() const { return SpriteRotation; }
    /// The item type under which the heads-up display counts and finds the sprite.
    void setItemTypeName(const Koro::ObjectName& name) { ItemTypeName = name; }
    const Koro::ObjectName& getItemTypeName() const { return ItemTypeName; }
    /// The text id of the inventory hint.
    void setInventoryHint(const Koro::ObjectName& hint) { InventoryHint = hint; }
    const Koro::ObjectName& getInventoryHint() const { return InventoryHint; }

    // Services for the screen layout, the layers and the heads-up display.
    /// Null while the component is not initialized.
    Koro::GUIWindow* getWindow() const { return window; }
    /// Sizes the element again for the current layout scale.
    void reapplySpriteSize();
    /// Places the element from SpritePosition and the current layout.
    void updateWindowPosition();
    /// The centre of the element as drawn; without an element, where its centre would be.
    Koro::UVector2 getSpriteCenter() const;
    /// The picture's own size in the pixel parts; 32 x 32 without a picture.
    Koro::UVector2 getNativeTextureSize() const;
    /// Stores the picture's own size as SpriteSize; nothing without a picture.
    void resizeToNativeTextureSize();
    /// Brings the element in front of everything stacked before it and fixes it there.
    void refreshWindowOrder();

    // Handlers; each answers whether it took the event.
    bool onResizeToNativeTextureSize(const Koro::EventArgs& args);
    bool onOwnerActivated(const Koro::EventArgs& args);
    bool onOwnerDeactivated(const Koro::EventArgs& args);
    /// The hover test: gives the element the mouse only over an opaque texel. Never takes the move.
    bool onMouseMoved(const Koro::EventArgs& args);
    bool onMouseDoubleClick(const Koro::EventArgs& args);
    bool onMouseClickLeft(const Koro::EventArgs& args);
    bool onMouseClickRight(const Koro::EventArgs& args);
    bool onMouseEnters(const Koro::EventArgs& args);
    bool onMouseLeaves(const Koro::EventArgs& args);

    // The road of a click.
    /// Whether the sprite reacts at all: "Main" on top, and the owner's interaction flags shared by the player's
    /// action flags unless either component is missing, and the interaction not ignored.
    bool canInteract();
    /// Runs the alias through the script interpreter; false for the empty alias and when it is not handled. An
    /// alias that names no script function is warned of once, with the owner and its level.
    bool executeInteractionScript(const Koro::ObjectName& alias, const Koro::EventArgs& args);
    /// The player's action on the owner, or without a player's action component
    /// `InteractionComponent::EventActionPerformed` fired on the owner's interaction component, which its game
    /// object's listeners hear too.
    bool triggerPlayerAction(const Koro::EventArgs& args);

    // Jigsaw pieces: the rotation is the choice among four picture files.
    /// A quarter turn; nothing for a sprite that is no piece.
    void rotateJigsawPiece();
    /// A random quarter of a turn, none included.
    void randomizeJigsawRotation();

private:
    using ConnectionPtr = refs::Ptr<Koro::Object::Connection>;

    /// Where and how large the element is placed for the current layout.
    Koro::UVector2 layoutPosition() const;
    Koro::UVector2 layoutSize() const;
    bool ownerNameContains(const char* part) const;
    /// Whether the road of a click stops: a step took the click, or took the sprite down while it ran.
    bool roadEnds(bool handled) const;
    void reportMissingAlias(const Koro::ObjectName& alias);
    /// Fires the component event and, when no listener takes it, runs the alias with (owner, window).
    bool relayMouseEvent(const Koro::ObjectName& event, const Koro::ObjectName& alias, const Koro::EventArgs& args);
    /// The connections to the element, the input system and the owner, which `deinitialize` ends; the one of the
    /// component's own resize event outlives it.
    std::array<ConnectionPtr*, 8> inputConnections();
    void dropConnections();

    bool initialized = false;
    Koro::GUIWindow* window = nullptr;
    Koro::ObjectName elementName;
    std::string SpriteImageFile;
    Koro::UVector2 SpritePosition{{0.0f, 50.0f}, {0.0f, 50.0f}};
    Koro::UVector2 SpriteSize{{0.0f, 100.0f}, {0.0f, 100.0f}};
    Koro::UVector2 SpritePivot;
    float SpriteAlpha = 1.0f;
    bool SpriteVisible = true;
    float SpriteScaleFactor = 1.0f;
    float SpriteScaleFactorInventory = 1.0f;
    Koro::Rotate SpriteRotation;
    Koro::ObjectName ItemTypeName;
    Koro::ObjectName InventoryHint;
    bool UseAlphaMask = true;
    bool SpriteEnabled = true;
    AlphaMask alphaMask{MaskOwner::SpriteInteraction};
    Koro::ObjectName ScriptMouseDoubleClickLeft;
    Koro::ObjectName ScriptMouseClickLeft;
    Koro::ObjectName ScriptMouseClickRight;
    Koro::ObjectName ScriptMouseEnter;
    Koro::ObjectName ScriptMouseLeave;
    bool DebugShowFrame = false;
    bool DebugShowBackground = true;
    Ogre::ColourValue DebugBackgroundColor{0.3f, 0.5f, 0.7f, 1.0f};

    ConnectionPtr mouseDoubleClickConnection;
    ConnectionPtr mouseClickLeftConnection;
    ConnectionPtr mouseClickRightConnection;
    ConnectionPtr mouseEntersConnection;
    ConnectionPtr mouseLeavesConnection;
    ConnectionPtr mouseMovedConnection;
    ConnectionPtr ownerActivatedConnection;
    ConnectionPtr ownerDeactivatedConnection;
    ConnectionPtr resizeConnection;

    refs::WeakPtr<Koro::InteractionComponent> interactionComponent;
    /// The owner had no interaction component when last searched, and gained no component since.
    bool interactionSought = false;
    refs::WeakPtr<Koro::PlayerActionComponent> playerActionComponent;
    /// The aliases that named no script function, warned of already.
    std::vector<Koro::ObjectName> reportedAliases;
};

} // namespace Tumo
