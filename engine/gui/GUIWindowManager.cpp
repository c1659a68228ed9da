#include "engine/gui/GUIWindowManager.h"

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/XmlHelper.h"
#include "engine/gui/Cursor.h"
#include "engine/gui/FontCache.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/QuadRenderer.h"
#include "engine/platform/Window.h"
#include "engine/runtime/GameState.h"
#include "engine/runtime/Task.h"

#include <OgreResourceGroupManager.h>

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace Koro
{

namespace
{

constexpr const char* SourceFile = "engine\\gui\\GUIWindowManager";
constexpr const char* UnnamedPrefix = "Koro/GUIWindow/";
constexpr const char* MessageName = "Koro/MessageText";
constexpr const char* LogoPictureSuffix = "/Picture";
constexpr float FrameThickness = 1.0f;
constexpr float MessageFadeSeconds = 0.5f;
constexpr float LogoFadeSeconds = 0.5f;
/// The message lies across the lower part of the window, on a dark band that keeps it readable over anything.
const Ogre::Vector2 MessagePosition(0.1f, 0.8f);
const Ogre::Vector2 MessageSize(0.8f, 0.1f);
const Ogre::ColourValue MessageBand(0.0f, 0.0f, 0.0f, 0.6f);
/// Font sizes the definitions may give.
constexpr int SmallestFontSize = 1;
constexpr int LargestFontSize = 512;

/// The rows of the drawing order, back to front.
enum class Row : int
{
    LowLayers,
    LowLayersOnTop,
    Borders,
    HighLayers,
    Unlayered,
    Carried,
};

struct OrderKey
{
    Row row;
    int within; ///< the layer, or 1 for the unlayered ones on top
    std::uint64_t serial;

    bool operator<(const OrderKey& o) const
    {
        if (row != o.row)
            return row < o.row;
        if (within != o.within)
            return within < o.within;
        return serial < o.serial;
    }
};

OrderKey orderOf(const GUIWindow& window, std::uint64_t serial)
{
    if (!window.hasLayer())
        return {Row::Unlayered, window.isAlwaysOnTop() ? 1 : 0, serial};
    const int layer = window.getLayer();
    if (layer == GUIWindowManager::BorderLayer)
        return {Row::Borders, 0, serial};
    if (layer == GUIWindowManager::CarriedLayer)
        return {Row::Carried, 0, serial};
    if (layer <= GUIWindowManager::HighestLowLayer)
        return window.isAlwaysOnTop() ? OrderKey{Row::LowLayersOnTop, layer, serial}
                                      : OrderKey{Row::LowLayers, 0, serial};
    return {Row::HighLayers, layer, serial};
}

bool sameRect(const PixelRect& a, const PixelRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool contains(const PixelRect& rect, float x, float y)
{
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

Ogre::ColourValue faded(Ogre::ColourValue colour, float alpha)
{
    colour.a *= alpha;
    return colour;
}

TextStyle styleOf(unsigned int horizontal, unsigned int vertical, float scale)
{
    static constexpr HorizontalAlignment Horizontal[] = {HorizontalAlignment::Left, HorizontalAlignment::Right,
                                                         HorizontalAlignment::Centre, HorizontalAlignment::Justified};
    static constexpr VerticalAlignment Vertical[] = {VerticalAlignment::Top, VerticalAlignment::Middle,
                                                     VerticalAlignment::Bottom};
    TextStyle style;
    style.horizontal = Horizontal[horizontal % GUIWindow::WordWrap];
    style.wrap = horizontal >= GUIWindow::WordWrap;
    style.vertical = Vertical[vertical];
    style.scale = scale;
    return style;
}

} // namespace

const char* const GUIWindowManager::FontDefinitionFile = "fonts.xml";
const ObjectName GUIWindowManager::FrameTaskName("GUIWindowManager");
const ObjectName GUIWindowManager::EventClosing("EventGUIWindowManagerClosing");

class GUIWindowManager::FrameTask : public Task
{
public:
    explicit FrameTask(GUIWindowManager& manager) : Task(FrameTaskName), m_manager(manager)
    {
        setPriority(FrameTaskPriority);
    }

protected:
    void onUpdate(float seconds) override { m_manager.update(seconds); }

private:
    GUIWindowManager& m_manager;
};

GUIWindowManager::GUIWindowManager(Window& window, const TextureCache::Settings& textures)
    : m_window(window), m_textures(std::make_unique<TextureCache>(textures)),
      m_fonts(std::make_unique<FontCache>(*m_textures)),
      m_renderer(std::make_unique<QuadRenderer>(window, *m_textures)),
      m_cursor(std::make_unique<Cursor>(&window, m_textures.get())), m_windowSize(window.getSize())
{
    // The message is no element of the map: nobody finds, frees or points at it.
    m_message.window = new GUIWindow(*this, MessageName, GUIWindow::TextElementType, 0);
    GUIWindow& message = *m_message.window;
    message.hide();
    message.setPosition(MessagePosition);
    message.setSize(MessageSize);
    message.setHorizontalAlignment(GUIWindow::WordWrapCentred);
    message.setVerticalAlignment(GUIWindow::VertCentred);
    message.setFillEnabled(true);
    message.setColour(MessageBand);

    if (TaskManager* tasks = TaskManager::getInstancePtr())
    {
        m_frameTask = std::make_unique<FrameTask>(*this);
        tasks->add(FrameTaskName, m_frameTask.get());
    }
}

GUIWindowManager::~GUIWindowManager()
{
    Object::Fire(EventClosing, EventArgs());
    m_frameTask.reset();
    {
        // The elements let go of their pictures now, while the texture cache is still there.
        Object::DestructionScope scope;
        std::vector<GUIWindow*> elements;
        elements.reserve(m_elements.size());
        for (const auto& [name, window] : m_elements)
            elements.push_back(window);
        for (GUIWindow* window : elements)
            Object::destroy(window);
        Object::destroy(m_message.window);
    }
    m_elements.clear();
}

// --- Elements -------------------------------------------------------------------------------------------------------

GUIWindow* GUIWindowManager::makeElement(const ObjectName& name, const ObjectName& typeName)
{
    ObjectName actual = name;
    while (actual.empty() || m_elements.count(actual))
        actual = ObjectName(UnnamedPrefix + std::to_string(++m_unnamedCount));
    // Owned through `Object::destroy`, which a handler may call while the element fires.
    auto* window = new GUIWindow(*this, actual, typeName, _nextSerial());
    m_elements.emplace(actual, window);
    _onElementChanged(true);
    return window;
}

GUIWindow* GUIWindowManager::request(const ObjectName& name, const ObjectName& typeName)
{
    if (GUIWindow* existing = getByName(name, false))
        return existing;
    return makeElement(name, typeName);
}

GUIWindow* GUIWindowManager::requestImageElement(const ObjectName& name)
{
    return request(name, GUIWindow::ImageElementType);
}

GUIWindow* GUIWindowManager::requestTextElement(const ObjectName& name, bool menuText)
{
    if (GUIWindow* existing = getByName(name, false))
        return existing;
    GUIWindow* window = makeElement(name, GUIWindow::TextElementType);
    if (!menuText)
        window->setAlwaysOnTop(true);
    return window;
}

GUIWindow* GUIWindowManager::create(const ObjectName& name, const ObjectName& typeName)
{
    if (typeName != GUIWindow::ImageElementType && typeName != GUIWindow::TextElementType)
        KORO_THROW(Exception, "There is no GUI element of the type '" + typeName.toString() + "'", __LINE__,
                   "Koro::GUIWindowManager::create", SourceFile, 0);
    return request(name, typeName);
}

void GUIWindowManager::destroy(const ObjectName& name)
{
    if (GUIWindow* window = getByName(name, false))
        Object::destroy(window);
}

void GUIWindowManager::freeImageElement(const ObjectName& name)
{
    destroy(name);
}

void GUIWindowManager::freeTextElement(const ObjectName& name)
{
    destroy(name);
}

GUIWindow* GUIWindowManager::getByName(const ObjectName& name, bool throwIfMissing) const
{
    const auto it = name.empty() ? m_elements.end() : m_elements.find(name);
    if (it != m_elements.end())
        return it->second;
    if (throwIfMissing)
        KORO_THROW(UnknownObjectException, "There is no GUI element named '" + name.toString() + "'", __LINE__,
                   "Koro::GUIWindowManager::getByName", SourceFile, 0);
    return nullptr;
}

void GUIWindowManager::_onElementChanged(bool order)
{
    m_layoutStale = true;
    m_pickStale = true;
    if (order)
        m_orderStale = true;
}

void GUIWindowManager::_onElementDestroyed(GUIWindow* window)
{
    const auto it = m_elements.find(window->getName());
    if (it != m_elements.end() && it->second == window)
        m_elements.erase(it);
    if (m_hovered == window)
        m_hovered = nullptr;
    for (GUIWindow*& pressed : m_pressed)
        if (pressed == window)
            pressed = nullptr;
    if (m_logo.backdrop == window)
        m_logo.backdrop = nullptr;
    if (m_logo.picture == window)
        m_logo.picture = nullptr;
    // The lists may name it until they are rebuilt, which happens before anyone reads them again.
    _onElementChanged(true);
}

// --- Layout and drawing ---------------------------------------------------------------------------------------------

float GUIWindowManager::getTextScale() const
{
    const Rect2D size = m_window.getSize();
    if (size.width == 0 || size.height == 0)
        return 1.0f;
    return std::min(static_cast<float>(size.width) / ReferenceWidth, static_cast<float>(size.height) / ReferenceHeight);
}

void GUIWindowManager::pollOutside()
{
    const Rect2D size = m_window.getSize();
    if (size != m_windowSize)
    {
        m_windowSize = size;
        m_layoutStale = true;
        m_pickStale = true;
    }
    const GameStateManager* states = GameStateManager::getInstancePtr();
    const bool carried = states && states->isDrawingLayerCarried(CarriedLayer);
    if (carried != m_layerCarried)
    {
        m_layerCarried = carried;
        m_layoutStale = true;
        m_pickStale = true;
    }
    const bool plateShown = states && states->isBackgroundPlateVisible();
    const float plateAlpha = states ? states->getBackgroundPlateAlpha() : 0.0f;
    if (plateShown != m_plateShown || plateAlpha != m_plateAlpha)
    {
        m_plateShown = plateShown;
        m_plateAlpha = plateAlpha;
        m_quadsStale = true;
    }
}

void GUIWindowManager::collectOrder()
{
    m_roots.clear();
    for (const auto& [name, window] : m_elements)
    {
        if (!window->m_parent)
            m_roots.push_back(window);
        std::sort(window->m_children.begin(), window->m_children.end(),
                  [](const GUIWindow* a, const GUIWindow* b) { return a->m_serial < b->m_serial; });
    }
    std::sort(m_roots.begin(), m_roots.end(),
              [](const GUIWindow* a, const GUIWindow* b)
              { return orderOf(*a, a->m_serial) < orderOf(*b, b->m_serial); });
    m_orderStale = false;
}

void GUIWindowManager::place(GUIWindow& window, const PixelRect& parent, float parentAlpha)
{
    const float parentWidth = parent.right - parent.left;
    const float parentHeight = parent.bottom - parent.top;
    const float width = window.m_size.x.asAbsolute(parentWidth);
    const float height = window.m_size.y.asAbsolute(parentHeight);
    const float left = parent.left + window.m_position.x.asAbsolute(parentWidth) - window.m_pivot.x.asAbsolute(width);
    const float top = parent.top + window.m_position.y.asAbsolute(parentHeight) - window.m_pivot.y.asAbsolute(height);
    // Whole pixels, so that a picture at its own size shows each texel once.
    window.m_rect = PixelRect(std::round(left), std::round(top), std::round(left + width), std::round(top + height));
    window.m_shownAlpha = window.m_alpha * (window.m_inheritsAlpha ? parentAlpha : 1.0f);
}

void GUIWindowManager::placeTree(GUIWindow& window, const PixelRect& parent, float parentAlpha)
{
    if (!window.m_visible)
        return;
    place(window, parent, parentAlpha);
    m_drawn.push_back(&window);
    for (GUIWindow* child : window.m_children)
        placeTree(*child, window.m_rect, window.m_shownAlpha);
}

void GUIWindowManager::layOut()
{
    pollOutside();
    if (!m_layoutStale)
        return;
    if (m_orderStale)
        collectOrder();
    m_drawn.clear();
    const PixelRect screen(0.0f, 0.0f, static_cast<float>(m_windowSize.width), static_cast<float>(m_windowSize.height));
    for (GUIWindow* root : m_roots)
        if (root->m_layer != CarriedLayer || !root->m_hasLayer || m_layerCarried)
            placeTree(*root, screen, 1.0f);
    if (m_message.window->m_visible)
        place(*m_message.window, screen, 1.0f);
    m_layoutStale = false;
    m_quadsStale = true;
}

void GUIWindowManager::buildQuads()
{
    std::vector<Quad>& quads = m_renderer->editQuads();
    quads.clear();
    for (GUIWindow* window : m_drawn)
        appendElement(*window, quads);
    if (m_plateShown && m_plateAlpha > 0.0f)
    {
        Quad plate;
        plate.width = static_cast<float>(m_windowSize.width);
        plate.height = static_cast<float>(m_windowSize.height);
        plate.colour = Ogre::ColourValue(0.0f, 0.0f, 0.0f, m_plateAlpha);
        quads.push_back(plate);
    }
    if (m_message.window->m_visible)
        appendElement(*m_message.window, quads);
    m_quadsStale = false;
}

void GUIWindowManager::appendElement(GUIWindow& window, std::vector<Quad>& quads)
{
    const float alpha = window.m_shownAlpha;
    if (alpha <= 0.0f)
        return;
    const PixelRect& rect = window.m_rect;
    Quad area;
    area.x = rect.left;
    area.y = rect.top;
    area.width = rect.right - rect.left;
    area.height = rect.bottom - rect.top;
    if (window.m_fillEnabled)
    {
        Quad fill = area;
        fill.colour = faded(window.m_colour, alpha);
        quads.push_back(fill);
    }
    if (window.m_picture)
    {
        Quad picture = area;
        picture.texture = window.m_picture.get();
        picture.colour = Ogre::ColourValue(1.0f, 1.0f, 1.0f, alpha);
        quads.push_back(picture);
    }
    if (!window.m_text.empty())
    {
        layOutText(window);
        window.m_textLayout.appendQuads(quads, faded(window.m_textColour, alpha));
    }
    if (window.m_frameEnabled)
        appendFrame(quads, rect, FrameThickness, faded(Ogre::ColourValue::White, alpha));
}

std::vector<GUIWindowManager::ShownElement> GUIWindowManager::getShownElements()
{
    layOut();
    std::vector<ShownElement> shown;
    const auto collect = [&](GUIWindow& window)
    {
        if (window.m_shownAlpha <= 0.0f)
            return;
        const bool hasText = !window.m_text.empty();
        if (hasText)
            layOutText(window);
        shown.push_back({&window, window.m_rect, window.m_shownAlpha, window.m_fillEnabled || window.m_picture,
                         hasText ? window.m_textLayoutFont : std::string(), hasText ? &window.m_textLayout : nullptr});
    };
    for (GUIWindow* window : m_drawn)
        collect(*window);
    if (m_message.window->m_visible)
        collect(*m_message.window);
    return shown;
}

void GUIWindowManager::layOutText(GUIWindow& window)
{
    const float scale = getTextScale();
    const std::string font = resolveFont(window.m_font);
    if (window.m_textLayoutValid && sameRect(window.m_rect, window.m_textLayoutRect) &&
        scale == window.m_textLayoutScale && font == window.m_textLayoutFont)
        return;
    window.m_textLayoutValid = true;
    window.m_textLayoutRect = window.m_rect;
    window.m_textLayoutScale = scale;
    window.m_textLayoutFont = font;
    if (font.empty())
    {
        window.m_textLayout.clear();
        return;
    }
    m_fonts->layout(font, window.m_text, window.m_rect,
                    styleOf(window.m_horizontalAlignment, window.m_verticalAlignment, scale), window.m_textLayout);
}

std::string GUIWindowManager::resolveFont(const std::string& font)
{
    const std::string& wanted = font.empty() ? GUIWindow::getDefaultFont() : font;
    if (!wanted.empty() && m_fonts->hasFont(wanted))
        return wanted;
    ensureFontDefinitions();
    if (!wanted.empty() && m_fonts->hasFont(wanted))
        return wanted;
    const std::string& fallback =
        m_fonts->hasFont(GUIWindow::getDefaultFont()) ? GUIWindow::getDefaultFont() : m_firstFont;
    if (m_reportedFonts.insert(wanted).second)
    {
        if (fallback.empty())
            KORO_LOG_ERROR("No font is defined: texts stay empty");
        else if (!wanted.empty())
            KORO_LOG_ERROR("Unknown font \"" + wanted + "\"; \"" + fallback + "\" instead");
    }
    return fallback;
}

void GUIWindowManager::ensureFontDefinitions()
{
    if (m_fontsRead)
        return;
    // The resource groups may not hold the file yet; it is looked for again at the next unknown font.
    try
    {
        if (!Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(FontDefinitionFile))
            return;
    }
    catch (const Ogre::Exception&)
    {
        return;
    }
    m_fontsRead = true;
    loadFontDefinitions(FontDefinitionFile);
}

bool GUIWindowManager::loadFontDefinitions(const std::string& fileName)
{
    std::string text;
    try
    {
        Ogre::DataStreamPtr stream = Ogre::ResourceGroupManager::getSingleton().openResource(
            fileName, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
        text = stream->getAsString();
    }
    catch (const Ogre::Exception& e)
    {
        KORO_LOG_ERROR("Cannot read the font definitions \"" + fileName + "\": " + e.getDescription());
        return false;
    }
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    const TiXmlElement* root = document.RootElement();
    if (document.Error() || !root || root->ValueStr() != "Fonts")
    {
        KORO_LOG_ERROR("The font definitions \"" + fileName + "\" are no <Fonts> document" +
                       (document.Error() ? std::string(": ") + document.ErrorDesc() + " at line " +
                                               std::to_string(document.ErrorRow())
                                         : std::string()));
        return false;
    }
    for (const TiXmlElement* entry = root->FirstChildElement("Font"); entry; entry = entry->NextSiblingElement("Font"))
    {
        std::string name;
        std::string file;
        int size = 0;
        if (!XmlHelper::getAttributeString(entry, "name", name) || name.empty() ||
            !XmlHelper::getAttributeString(entry, "file", file) || !XmlHelper::getAttributeInt(entry, "size", size) ||
            size < SmallestFontSize || size > LargestFontSize)
        {
            KORO_LOG_ERROR("A font of \"" + fileName + "\" at line " + std::to_string(entry->Row()) +
                           " needs a name, a file and a size from 1 to 512");
            continue;
        }
        if (m_fonts->defineFont(name, file, static_cast<unsigned int>(size)) && m_firstFont.empty())
            m_firstFont = name;
    }
    // Texts laid out without these fonts are laid out again.
    _onElementChanged(false);
    for (const auto& [elementName, window] : m_elements)
        window->m_textLayoutValid = false;
    return true;
}

void GUIWindowManager::update(float seconds)
{
    ++m_framesRun;
    advanceMessage(seconds);
    advanceLogo(seconds);
    renewPick();
    layOut();
    if (m_quadsStale)
        buildQuads();
    m_renderer->renderFrame();
}

void GUIWindowManager::readPixels(PixelBuffer& out)
{
    layOut();
    if (m_quadsStale)
        buildQuads();
    m_renderer->readPixels(out);
}

// --- The mouse ------------------------------------------------------------------------------------------------------

GUIWindow* GUIWindowManager::pick(const USize& position)
{
    layOut();
    const float x = position.x.pixels;
    const float y = position.y.pixels;
    for (auto it = m_drawn.rbegin(); it != m_drawn.rend(); ++it)
        if ((*it)->m_enabled && contains((*it)->m_rect, x, y))
            return *it;
    return nullptr;
}

const std::vector<GUIWindow*>& GUIWindowManager::getDrawnElements()
{
    layOut();
    return m_drawn;
}

bool GUIWindowManager::fireOn(GUIWindow* window, const ObjectName& event, const MouseEventArgs& args)
{
    if (!window || !window->m_manager)
        return false;
    window->fire(event, MouseEventArgs(window, args.getPosition(), args.getButton(), args.getWheelChange()));
    return window->m_manager != nullptr;
}

void GUIWindowManager::hover(const MouseEventArgs& args)
{
    m_havePointer = true;
    m_pointer = args.getPosition();
    m_pickStale = false;
    GUIWindow* target = pick(m_pointer);
    if (target == m_hovered)
        return;
    GUIWindow* previous = m_hovered;
    m_hovered = target;
    fireOn(previous, GUIWindow::EventMouseLeaves, args);
    // A handler of the leave may have moved the pick on already.
    if (m_hovered == target)
        fireOn(target, GUIWindow::EventMouseEnters, args);
}

void GUIWindowManager::renewPick()
{
    // A new window size or a state that starts or stops carrying a layer moves what lies under the pointer too.
    pollOutside();
    if (!m_pickStale || !m_havePointer)
        return;
    Object::DestructionScope scope;
    hover(MouseEventArgs(nullptr, m_pointer));
}

void GUIWindowManager::onPointerPosition(const MouseEventArgs& args)
{
    m_cursor->_setPosition(args.getPosition());
}

bool GUIWindowManager::onPointerMoved(const MouseEventArgs& args)
{
    Object::DestructionScope scope;
    hover(args);
    return m_hovered != nullptr;
}

bool GUIWindowManager::onPointerButton(const MouseEventArgs& args, bool down)
{
    Object::DestructionScope scope;
    // Handlers earlier in the frame may have changed what lies under the pointer.
    hover(args);
    GUIWindow* target = m_hovered;
    const unsigned int button = args.getButton();
    if (down && button < ButtonCount)
        m_pressed[button] = target;
    fireOn(target, down ? GUIWindow::EventMousePress : GUIWindow::EventMouseRelease, args);
    return target != nullptr;
}

bool GUIWindowManager::onPointerClick(const MouseEventArgs& args)
{
    Object::DestructionScope scope;
    const unsigned int button = args.getButton();
    GUIWindow* pressed = nullptr;
    if (button < ButtonCount)
        std::swap(pressed, m_pressed[button]);
    GUIWindow* target = m_hovered;
    if (!target || target != pressed)
        return false;
    if (!fireOn(target, GUIWindow::EventMouseClick, args))
        return true;
    if (button == MouseEventArgs::Left)
        fireOn(target, GUIWindow::EventMouseClickLeft, args);
    else if (button == MouseEventArgs::Right)
        fireOn(target, GUIWindow::EventMouseClickRight, args);
    return true;
}

bool GUIWindowManager::onPointerDoubleClick(const MouseEventArgs& args)
{
    Object::DestructionScope scope;
    GUIWindow* target = m_hovered;
    fireOn(target, GUIWindow::EventMouseDoubleClick, args);
    return target != nullptr;
}

bool GUIWindowManager::onWheel(const MouseEventArgs& args)
{
    Object::DestructionScope scope;
    hover(args);
    GUIWindow* target = m_hovered;
    if (args.getWheelChange() != 0)
        fireOn(target, args.getWheelChange() > 0 ? GUIWindow::EventMouseWheelUp : GUIWindow::EventMouseWheelDown, args);
    return target != nullptr;
}

// --- Message and logo -----------------------------------------------------------------------------------------------

void GUIWindowManager::showText(const std::string& text, float seconds)
{
    GUIWindow& message = *m_message.window;
    message.setText(text);
    message.setFont(GUIWindow::getDefaultFont());
    message.setAlpha(1.0f);
    m_message.remaining = std::max(seconds, 0.0f);
    message.setVisible(!text.empty() && m_message.remaining > 0.0f);
}

std::string GUIWindowManager::getShownText() const
{
    return m_message.window->m_visible ? m_message.window->getText() : std::string();
}

void GUIWindowManager::advanceMessage(float seconds)
{
    GUIWindow& message = *m_message.window;
    if (!message.m_visible)
        return;
    m_message.remaining -= seconds;
    if (m_message.remaining <= 0.0f)
        message.hide();
    else
        message.setAlpha(m_message.remaining / MessageFadeSeconds);
}

GUIWindow* GUIWindowManager::showCompanyLogo(const std::string& image, bool blocking, float seconds)
{
    endLogo();
    GUIWindow* backdrop = makeElement(image, GUIWindow::ImageElementType);
    backdrop->setSize(Ogre::Vector2(1.0f, 1.0f));
    backdrop->setFillEnabled(true);
    backdrop->setColour(Ogre::ColourValue::Black);
    backdrop->setAlwaysOnTop(true);
    backdrop->setEnabled(false);
    backdrop->setAlpha(0.0f);

    GUIWindow* picture = makeElement(image + LogoPictureSuffix, GUIWindow::ImageElementType);
    picture->setParent(backdrop);
    picture->setImage(image);
    picture->setEnabled(false);
    // At its own size, made smaller to fit the window.
    const Rect2D own = m_textures->getSize(picture->m_picture.get());
    if (own.width > 0 && own.height > 0 && m_windowSize.width > 0 && m_windowSize.height > 0)
    {
        const float fit = std::min({1.0f, static_cast<float>(m_windowSize.width) / own.width,
                                    static_cast<float>(m_windowSize.height) / own.height});
        picture->setSize(UVector2({0.0f, std::round(own.width * fit)}, {0.0f, std::round(own.height * fit)}));
    }
    picture->setPosition(Ogre::Vector2(0.5f, 0.5f));
    picture->centrePivot();

    m_logo = {backdrop, picture, 0.0f, std::max(seconds, 0.0f), ++m_logoSerial};
    if (!blocking)
        return backdrop;
    TaskManager* tasks = TaskManager::getInstancePtr();
    if (!tasks || !m_frameTask)
    {
        KORO_LOG_WARNING("No frames run for the GUI: the logo \"" + image + "\" does not wait");
        return backdrop;
    }
    const std::uint64_t shown = m_logo.serial;
    while (m_logo.serial == shown)
    {
        const std::uint64_t before = m_framesRun;
        tasks->updateTasksOnce(0.0f);
        // Someone took the frame task away: waiting would never end.
        if (m_framesRun == before)
        {
            KORO_LOG_WARNING("The GUI's frames stopped while the logo \"" + image + "\" was shown");
            endLogo();
        }
    }
    return nullptr;
}

void GUIWindowManager::advanceLogo(float seconds)
{
    if (m_logo.serial == 0)
        return;
    m_logo.elapsed += seconds;
    if (!m_logo.backdrop || !m_logo.picture || m_logo.elapsed >= m_logo.seconds)
    {
        endLogo();
        return;
    }
    const float fade = std::min(LogoFadeSeconds, m_logo.seconds / 4.0f);
    const float alpha = fade > 0.0f ? std::min(m_logo.elapsed, m_logo.seconds - m_logo.elapsed) / fade : 1.0f;
    m_logo.backdrop->setAlpha(alpha);
}

void GUIWindowManager::endLogo()
{
    Object::destroy(m_logo.picture);
    Object::destroy(m_logo.backdrop);
    m_logo = Logo();
}

} // namespace Koro
