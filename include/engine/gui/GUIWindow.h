#pragma once
/// One element of the GUI: a rectangle drawn, back to front, as an optional fill, an optional picture, an optional
/// text and an optional frame, and the target of the mouse events over it.
///
/// The `GUIWindowManager` makes, names, orders, draws and frees elements; nobody else creates or deletes one. Freeing
/// one (through the manager, or `Object::destroy`) releases its name, picture, connections and animations at once,
/// and its memory when the outermost dispatch has ended, so a handler may free the element that fires. Children of a
/// freed element stay, as elements without a parent.
///
/// Placement. Position and size are `UVector2`s: relative parts are fractions of the parent's size (the window's for
/// an element without a parent), pixel parts are window pixels. The pivot, a fraction of the element's own size plus
/// pixels, is the point the position places: none by default (the top-left corner), the middle after `centrePivot`.
/// `getPosition` gives the position as set. A child is placed, shown and drawn with its parent, in front of it, and
/// multiplies its alpha by the parent's while "InheritsAlpha" is true (the default).
///
/// Order. An element without a parent belongs to a row of the manager's drawing order by its layer and its
/// always-on-top flag; within a row, a layer or a parent's children, the one created or moved to the front last is
/// in front. `setLayer` moves the element to the front of its layer as well, also when it is on that layer already,
/// so that a label set on its layer after its panel was moved to the front stays over the panel. Either moves it only
/// while z-ordering is enabled, which it is until `setZOrderingEnabled(false)`, so that a restacked element keeps its
/// place.
///
/// Look. A new element is visible, enabled and opaque, of zero size, without picture, fill or frame; its fill colour
/// is black (the fill's own alpha included, the picture is not tinted) and its text white, wrapped and left-aligned.
/// Text is UTF-8, in a font the game's font definitions name, at the font's size scaled as the window is against the
/// manager's reference area and shrunk further when it does not fit; an element of zero width or height does not
/// bound its text that way. Pictures and text do not count for the mouse: the rectangle does.
///
/// Properties: "Alpha" (float), "Color", "TextColor" (`Ogre::ColourValue`), "PositionAsVector4", "SizeAsVector4"
/// (`Ogre::Vector4`: x relative, x pixels, y relative, y pixels), all animable, and "InheritsAlpha" (bool).
/// Main thread only.

#include "KoroAnimableProperty.h"
#include "KoroProperty.h"
#include "engine/core/Coordinates.h"
#include "engine/core/Object.h"
#include "engine/gui/FontCache.h"
#include "engine/gui/TextureCache.h"

#include <OgreColourValue.h>
#include <OgreVector.h>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace Koro
{

class GUIWindowManager;

class GUIWindow : public Object
{
public:
    /// The events, fired on the element with `MouseEventArgs` whose sender is the element.
    static const ObjectName EventMouseEnters;
    static const ObjectName EventMouseLeaves;
    static const ObjectName EventMousePress;
    static const ObjectName EventMouseRelease;
    /// A button pressed and released over the element; `EventMouseClickLeft` or `EventMouseClickRight` follows.
    static const ObjectName EventMouseClick;
    static const ObjectName EventMouseClickLeft;
    static const ObjectName EventMouseClickRight;
    static const ObjectName EventMouseDoubleClick;
    static const ObjectName EventMouseWheelUp;
    static const ObjectName EventMouseWheelDown;

    /// The type names of the manager's `create`.
    static const ObjectName ImageElementType;
    static const ObjectName TextElementType;

    /// `setHorizontalAlignment`: one of the first four, plus `WordWrap` to wrap the text at the element's width.
    static constexpr unsigned int LeftAligned = 0;
    static constexpr unsigned int RightAligned = 1;
    static constexpr unsigned int HorzCentred = 2;
    static constexpr unsigned int HorzJustified = 3;
    static constexpr unsigned int WordWrap = 4;
    static constexpr unsigned int WordWrapCentred = WordWrap + HorzCentred;
    /// `setVerticalAlignment`.
    static constexpr unsigned int TopAligned = 0;
    static constexpr unsigned int VertCentred = 1;
    static constexpr unsigned int BottomAligned = 2;

    static GenericAnimableProperty<GUIWindow, float> AlphaProperty;
    static GenericAnimablePropertyConstRef<GUIWindow, Ogre::ColourValue> ColourProperty;
    static GenericAnimablePropertyConstRef<GUIWindow, Ogre::ColourValue> TextColourProperty;
    static GenericAnimableProperty<GUIWindow, Ogre::Vector4> PositionProperty;
    static GenericAnimableProperty<GUIWindow, Ogre::Vector4> SizeProperty;
    static GenericProperty<GUIWindow, bool> InheritsAlphaProperty;

    ~GUIWindow() override;

    std::list<Property*> getPropertyList() const override;
    /// `ImageElementType` or `TextElementType`.
    const ObjectName& getTypeName() const override { return m_type; }
    /// The name the manager knows the element by.
    const ObjectName& getDynamicName() const { return getName(); }
    GUIWindowManager* getManager() const { return m_manager; }

    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    /// Whether the element takes the mouse; a disabled one lets it through to what lies behind.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // Order.
    void setAlwaysOnTop(bool onTop);
    bool isAlwaysOnTop() const { return m_alwaysOnTop; }
    void setLayer(int layer);
    int getLayer() const { return m_layer; }
    bool hasLayer() const { return m_hasLayer; }
    void moveToFront();
    void setZOrderingEnabled(bool enabled) { m_zOrdering = enabled; }
    bool isZOrderingEnabled() const { return m_zOrdering; }
    /// Null makes it an element without a parent; a parent that would make a cycle is refused with an error.
    void setParent(GUIWindow* parent);
    GUIWindow* getParent() const { return m_parent; }

    // Placement.
    void setPosition(const UVector2& position);
    /// Relative parts only.
    void setPosition(const Ogre::Vector2& position) { setPosition(UVector2({position.x, 0.0f}, {position.y, 0.0f})); }
    /// Window pixels, not scaled.
    void setPixelPosition(const Ogre::Vector2& pixels) { setPosition(UVector2({0.0f, pixels.x}, {0.0f, pixels.y})); }
    const UVector2& getPosition() const { return m_position; }
    /// Where the manager's last layout placed the element, in window pixels.
    const PixelRect& getScreenRect() const { return m_rect; }
    void setSize(const UVector2& size);
    void setSize(const Ogre::Vector2& size) { setSize(UVector2({size.x, 0.0f}, {size.y, 0.0f})); }
    const UVector2& getSize() const { return m_size; }
    void setPivot(const UVector2& pivot);
    void centrePivot() { setPivot(UVector2({0.5f, 0.0f}, {0.5f, 0.0f})); }
    const UVector2& getPivot() const { return m_pivot; }

    // Look.
    /// Clamped to 0..1.
    void setAlpha(float alpha);
    float getAlpha() const { return m_alpha; }
    void setInheritsAlpha(bool inherits);
    bool getInheritsAlpha() const { return m_inheritsAlpha; }
    void setFillEnabled(bool enabled);
    bool isFillEnabled() const { return m_fillEnabled; }
    void setFrameEnabled(bool enabled);
    bool isFrameEnabled() const { return m_frameEnabled; }
    /// The fill's colour and alpha.
    void setColour(const Ogre::ColourValue& colour);
    const Ogre::ColourValue& getColour() const { return m_colour; }
    /// A picture file found in any resource group; the empty name shows none.
    void setImage(const std::string& fileName);
    const std::string& getImage() const { return m_imageFile; }

    // Text.
    /// The flag is accepted for callers that pass it; every text behaves alike.
    void setText(const std::string& text, bool flag = true);
    const std::string& getText() const { return m_text; }
    void setTextColour(const Ogre::ColourValue& colour);
    const Ogre::ColourValue& getTextColour() const { return m_textColour; }
    /// A font name of the game's font definitions; the empty name stands for the default font.
    void setFont(const std::string& font);
    const std::string& getFont() const { return m_font; }
    /// 0 to 7; see the constants. Another value is refused with a warning.
    void setHorizontalAlignment(unsigned int alignment);
    unsigned int getHorizontalAlignment() const { return m_horizontalAlignment; }
    /// 0 to 2; see the constants. Another value is refused with a warning.
    void setVerticalAlignment(unsigned int alignment);
    unsigned int getVerticalAlignment() const { return m_verticalAlignment; }
    /// The font of elements whose font is empty; when it is empty too, the first font the definitions name.
    static void setDefaultFont(const std::string& font);
    static const std::string& getDefaultFont();

    // For the animable properties.
    void setPositionAsVector4(Ogre::Vector4 position) { setPosition(UVector2::fromVector4(position)); }
    Ogre::Vector4 getPositionAsVector4() const { return m_position.asVector4(); }
    void setSizeAsVector4(Ogre::Vector4 size) { setSize(UVector2::fromVector4(size)); }
    Ogre::Vector4 getSizeAsVector4() const { return m_size.asVector4(); }

protected:
    void onDestroy() override;

private:
    friend class GUIWindowManager;

    GUIWindow(GUIWindowManager& manager, const ObjectName& name, const ObjectName& type, std::uint64_t serial);

    /// Tells the manager that what it draws changed; `order` when the drawing order may have changed too.
    void changed(bool order = false);
    void textChanged();

    GUIWindowManager* m_manager;
    ObjectName m_type;
    std::uint64_t m_serial;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_alwaysOnTop = false;
    bool m_hasLayer = false;
    bool m_zOrdering = true;
    bool m_inheritsAlpha = true;
    bool m_fillEnabled = false;
    bool m_frameEnabled = false;
    int m_layer = 0;
    GUIWindow* m_parent = nullptr;
    std::vector<GUIWindow*> m_children;
    UVector2 m_position;
    UVector2 m_size;
    UVector2 m_pivot;
    float m_alpha = 1.0f;
    Ogre::ColourValue m_colour = Ogre::ColourValue::Black;
    Ogre::ColourValue m_textColour = Ogre::ColourValue::White;
    std::string m_imageFile;
    TextureRef m_picture;
    std::string m_text;
    std::string m_font;
    unsigned int m_horizontalAlignment = WordWrap + LeftAligned;
    unsigned int m_verticalAlignment = TopAligned;

    // Written by the manager when it lays the elements out.
    PixelRect m_rect{0.0f, 0.0f, 0.0f, 0.0f};
    float m_shownAlpha = 1.0f;
    /// The text as last laid out, and what it was laid out for.
    TextLayout m_textLayout;
    bool m_textLayoutValid = false;
    PixelRect m_textLayoutRect{0.0f, 0.0f, 0.0f, 0.0f};
    float m_textLayoutScale = 0.0f;
    std::string m_textLayoutFont;
};

} // namespace Koro
