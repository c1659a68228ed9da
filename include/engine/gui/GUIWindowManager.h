#pragma once
/// The GUI: hands out named elements, keeps their drawing order, draws them over the window and routes the mouse to
/// the element under the pointer. It also owns the cursor and shows the application's message text and company logo.
///
/// One manager lives with the window: make it after the `Window` and destroy it before; it owns the texture cache,
/// the fonts, the renderer and the `Cursor`, and the elements it still holds when it goes. Game code reaches it
/// through `Singleton<GUIWindowManager>`; the application hands it the window system's pointer records through the
/// input system, for which it is the `GuiRouter`, and asks it for its screens. When a task manager exists at
/// construction, the manager's own task "GUIWindowManager" runs last in each frame, on "DefaultClock": it advances
/// the message and the logo, renews the pick and draws, and the window is drawn only when something visible changed.
///
/// Drawing order of the elements without a parent, back to front (a parent's children follow it, in front of it):
/// 1. layers up to 49 but -1, not on top; 2. layers up to 49 on top, by layer; 3. layer -1; 4. layers
/// from 50 on but 64, by layer; 5. no layer set: not on top, then on top; 6. layer 64, only while a game state that
/// carries it is on the stack; 7. the game states' background plate, black over everything, then the message text.
/// Within a row, a layer and a parent's children, the one created, moved to the front or set on its layer last is in
/// front.
///
/// The mouse: drawing and picking share one layout. The frontmost visible, enabled element under the pointer takes
/// it, whatever it shows; a disabled one lets it through. Every move renews the pick (leaves, then enters), and so does
/// each frame in which elements changed under a resting pointer. A release over the element that took the press is
/// followed by its click.
///
/// Fonts: the game's media define them in "fonts.xml", read from the resource groups on first need:
///     <Fonts><Font name="Title-32" file="SomeFace.ttf" size="32"/> ...</Fonts>
/// Text is laid out at the font's size times the smaller of the window's width over 1280 and its height over 960.
/// Main thread only.

#include "KoroSingleton.h"
#include "engine/core/Coordinates.h"
#include "engine/core/ObjectName.h"
#include "engine/gui/FontCache.h"
#include "engine/gui/TextureCache.h"
#include "engine/input/GuiRouter.h"
#include "engine/runtime/Application.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Koro
{

class Cursor;
class FontCache;
class GUIWindow;
class QuadRenderer;
class Window;
struct PixelBuffer;
struct PixelRect;
struct Quad;

class GUIWindowManager : public Singleton<GUIWindowManager>, public GuiRouter, public ApplicationScreens
{
public:
    /// The layer of the elements that only a game state carrying it shows.
    static constexpr int CarriedLayer = 64;
    /// The layer drawn over the low layers, the ones on top included, and under the high ones.
    static constexpr int BorderLayer = -1;
    /// The highest of the low layers, which the always-on-top flag splits into two rows.
    static constexpr int HighestLowLayer = 49;
    /// The area whose size text is designed for.
    static constexpr float ReferenceWidth = 1280.0f;
    static constexpr float ReferenceHeight = 960.0f;
    static const char* const FontDefinitionFile;
    static const ObjectName FrameTaskName;
    static constexpr int FrameTaskPriority = 1 << 30;
    /// Fired as an event of no object (`Object::Fire`, empty arguments) when the manager starts to go, while its
    /// elements are still whole: whoever outlives the manager and keeps pointers to its elements lets go of them then.
    static const ObjectName EventClosing;

    explicit GUIWindowManager(Window& window, const TextureCache::Settings& textures = TextureCache::Settings());
    GUIWindowManager(const GUIWindowManager&) = delete;
    GUIWindowManager& operator=(const GUIWindowManager&) = delete;
    ~GUIWindowManager() override;

    // Elements.
    /// The element of that name, made as an image element when there is none; never null. The empty name makes a
    /// new element under a name of its own (`getDynamicName`).
    GUIWindow* requestImageElement(const ObjectName& name);
    /// As `requestImageElement`, for a text element. `menuText` false asks for a display's text, which starts on
    /// top, so that on a layer up to 49 it lies among the pictures on top that it labels; true for a text that starts
    /// as every element does. An element already of that name is handed out as it is.
    GUIWindow* requestTextElement(const ObjectName& name, bool menuText);
    /// Frees the element of that name, image or text alike; an unknown name does nothing.
    void freeImageElement(const ObjectName& name);
    void freeTextElement(const ObjectName& name);
    void destroy(const ObjectName& name);
    /// The element of that name or null; an unknown name throws `UnknownObjectException` when asked to.
    GUIWindow* getByName(const ObjectName& name, bool throwIfMissing) const;
    /// A new element of type `GUIWindow::ImageElementType` or `TextElementType`, or the element already of that
    /// name. Another type throws `Koro::Exception`.
    GUIWindow* create(const ObjectName& name, const ObjectName& typeName);
    std::size_t getElementCount() const { return m_elements.size(); }

    // ApplicationScreens.
    /// The text over everything, the plate included, for `seconds`; a new one replaces it.
    void showText(const std::string& text, float seconds) override;
    /// The text `showText` shows at the moment; empty once it has gone.
    std::string getShownText() const;
    /// The picture centred on black over the whole window, fading in and out over `seconds`, in front of the
    /// elements without a layer. The element (named after the picture) goes by itself at the end. `blocking` runs
    /// frames until then and gives null.
    GUIWindow* showCompanyLogo(const std::string& image, bool blocking, float seconds) override;

    // GuiRouter.
    void onPointerPosition(const MouseEventArgs& args) override;
    bool onPointerMoved(const MouseEventArgs& args) override;
    bool onPointerButton(const MouseEventArgs& args, bool down) override;
    bool onPointerClick(const MouseEventArgs& args) override;
    bool onPointerDoubleClick(const MouseEventArgs& args) override;
    bool onWheel(const MouseEventArgs& args) override;

    /// One frame of the GUI: the message and the logo, the pick, the drawing. The frame task calls it.
    void update(float seconds);
    /// Reads font definitions (see above) from the resource groups; false, with a logged reason, when the file
    /// cannot be read. Later definitions of a name replace earlier ones.
    bool loadFontDefinitions(const std::string& fileName);
    /// What text sizes are multiplied by.
    float getTextScale() const;
    /// One element as the player sees it: where it lies, how opaque it shows, whether it paints its rectangle (a
    /// picture or a fill) and its text's font and layout, or none.
    struct ShownElement
    {
        const GUIWindow* window;
        PixelRect rect;
        float alpha;
        bool paints;
        std::string font;
        const TextLayout* text;
    };
    /// Every element shown, the message text included, in drawing order, its text laid out as the next drawing lays
    /// it out. The layouts are valid until the elements change.
    std::vector<ShownElement> getShownElements();
    /// The element that has the mouse, or null.
    GUIWindow* getElementUnderPointer() const { return m_hovered; }
    /// The element a press at the position would go to: the frontmost visible, enabled one there, or null. Lays the
    /// elements out first when something changed.
    GUIWindow* pick(const USize& position);
    /// Every element in the drawing list, in drawing order, laid out for the present, those faded out to nothing
    /// included; valid until an element changes or goes.
    const std::vector<GUIWindow*>& getDrawnElements();

    TextureCache& getTextureCache() { return *m_textures; }
    FontCache& getFontCache() { return *m_fonts; }
    QuadRenderer& getRenderer() { return *m_renderer; }
    /// Draws the current state into the back buffer and copies the window's pixels out.
    void readPixels(PixelBuffer& out);

    // For GUIWindow.
    void _onElementChanged(bool order);
    /// An element was enabled or disabled: the pick is renewed, the layout and the drawing stay.
    void _onElementEnabled() { m_pickStale = true; }
    void _onElementDestroyed(GUIWindow* window);
    std::uint64_t _nextSerial() { return ++m_serial; }

private:
    class FrameTask;
    struct Logo
    {
        GUIWindow* backdrop = nullptr;
        GUIWindow* picture = nullptr;
        float elapsed = 0.0f;
        float seconds = 0.0f;
        /// Tells one logo from the next; 0 while none is shown.
        std::uint64_t serial = 0;
    };
    struct Message
    {
        /// Owned through `Object::destroy`, like the elements.
        GUIWindow* window = nullptr;
        float remaining = 0.0f;
    };
    static constexpr unsigned int ButtonCount = 3;

    GUIWindow* request(const ObjectName& name, const ObjectName& typeName);
    GUIWindow* makeElement(const ObjectName& name, const ObjectName& typeName);
    /// Polls the outside and recomputes the order, the rectangles and the alphas when anything changed.
    void layOut();
    void collectOrder();
    void place(GUIWindow& window, const PixelRect& parent, float parentAlpha);
    void placeTree(GUIWindow& window, const PixelRect& parent, float parentAlpha);
    void buildQuads();
    void appendElement(GUIWindow& window, std::vector<Quad>& quads);
    void layOutText(GUIWindow& window);
    /// The font a text of that font name is drawn in; empty when no font is defined at all.
    std::string resolveFont(const std::string& font);
    void ensureFontDefinitions();
    /// What elements do not report: the window's size, the plate, the states carrying the layer.
    void pollOutside();
    /// Picks at the arguments' position; leaves and enters when the element under the pointer changed.
    void hover(const MouseEventArgs& args);
    void renewPick();
    /// Fires the event on the element with the input's arguments; false when a handler freed the element.
    bool fireOn(GUIWindow* window, const ObjectName& event, const MouseEventArgs& args);
    void advanceMessage(float seconds);
    void advanceLogo(float seconds);
    void endLogo();

    Window& m_window;
    std::unique_ptr<TextureCache> m_textures;
    std::unique_ptr<FontCache> m_fonts;
    std::unique_ptr<QuadRenderer> m_renderer;
    std::unique_ptr<Cursor> m_cursor;
    std::unique_ptr<FrameTask> m_frameTask;

    /// Owned through `Object::destroy`, which a handler may call while the element fires.
    std::unordered_map<ObjectName, GUIWindow*> m_elements;
    std::uint64_t m_serial = 0;
    std::uint64_t m_unnamedCount = 0;
    bool m_layoutStale = true;
    bool m_orderStale = true;
    bool m_quadsStale = true;
    bool m_pickStale = false;
    /// Elements without a parent in drawing order; every element shown, in drawing order.
    std::vector<GUIWindow*> m_roots;
    std::vector<GUIWindow*> m_drawn;

    // What was last seen of the outside.
    Rect2D m_windowSize;
    bool m_layerCarried = false;
    bool m_plateShown = false;
    float m_plateAlpha = 0.0f;

    bool m_fontsRead = false;
    std::string m_firstFont;
    std::set<std::string> m_reportedFonts;

    GUIWindow* m_hovered = nullptr;
    std::array<GUIWindow*, ButtonCount> m_pressed{};
    bool m_havePointer = false;
    USize m_pointer;

    Message m_message;
    Logo m_logo;
    std::uint64_t m_logoSerial = 0;
    std::uint64_t m_framesRun = 0;
};

} // namespace Koro
