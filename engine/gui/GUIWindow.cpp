#include "engine/gui/GUIWindow.h"

#include "engine/core/Log.h"
#include "engine/gui/GUIWindowManager.h"

#include <algorithm>

namespace Koro
{

namespace
{

constexpr unsigned int ReadWrite = Property::FlagReadable | Property::FlagWritable;
constexpr unsigned int HorizontalAlignmentCount = 8;
constexpr unsigned int VerticalAlignmentCount = 3;

std::string& defaultFont()
{
    static std::string font;
    return font;
}

/// Stores the value; true when it differs from the one before, so that only a real change is reported.
template <class T> bool assign(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

const ObjectName GUIWindow::EventMouseEnters("EventMouseEnters");
const ObjectName GUIWindow::EventMouseLeaves("EventMouseLeaves");
const ObjectName GUIWindow::EventMousePress("EventMousePress");
const ObjectName GUIWindow::EventMouseRelease("EventMouseRelease");
const ObjectName GUIWindow::EventMouseClick("EventMouseClick");
const ObjectName GUIWindow::EventMouseClickLeft("EventMouseClickLeft");
const ObjectName GUIWindow::EventMouseClickRight("EventMouseClickRight");
const ObjectName GUIWindow::EventMouseDoubleClick("EventMouseDoubleClick");
const ObjectName GUIWindow::EventMouseWheelUp("EventMouseWheelUp");
const ObjectName GUIWindow::EventMouseWheelDown("EventMouseWheelDown");

const ObjectName GUIWindow::ImageElementType("GUIImageElement");
const ObjectName GUIWindow::TextElementType("GUITextElement");

GenericAnimableProperty<GUIWindow, float> GUIWindow::AlphaProperty("Alpha", &GUIWindow::setAlpha, &GUIWindow::getAlpha,
                                                                   "GUIWindow", "Slider", 0.0f, 1.0f, ReadWrite);
GenericAnimablePropertyConstRef<GUIWindow, Ogre::ColourValue> GUIWindow::ColourProperty("Color", &GUIWindow::setColour,
                                                                                        &GUIWindow::getColour,
                                                                                        "GUIWindow", "ColourEditor",
                                                                                        0.0f, 1.0f, ReadWrite);
GenericAnimablePropertyConstRef<GUIWindow, Ogre::ColourValue>
    GUIWindow::TextColourProperty("TextColor", &GUIWindow::setTextColour, &GUIWindow::getTextColour, "GUIWindow",
                                  "ColourEditor", 0.0f, 1.0f, ReadWrite);
GenericAnimableProperty<GUIWindow, Ogre::Vector4>
    GUIWindow::PositionProperty("PositionAsVector4", &GUIWindow::setPositionAsVector4, &GUIWindow::getPositionAsVector4,
                                "GUIWindow", "Vector4Editor", 0.0f, 0.0f, ReadWrite);
GenericAnimableProperty<GUIWindow, Ogre::Vector4> GUIWindow::SizeProperty("SizeAsVector4", &GUIWindow::setSizeAsVector4,
                                                                          &GUIWindow::getSizeAsVector4, "GUIWindow",
                                                                          "Vector4Editor", 0.0f, 0.0f, ReadWrite);
GenericProperty<GUIWindow, bool> GUIWindow::InheritsAlphaProperty("InheritsAlpha", &GUIWindow::setInheritsAlpha,
                                                                  &GUIWindow::getInheritsAlpha, "GUIWindow", "CheckBox",
                                                                  0.0f, 1.0f, ReadWrite);

GUIWindow::GUIWindow(GUIWindowManager& manager, const ObjectName& name, const ObjectName& type, std::uint64_t serial)
    : Object(name), m_manager(&manager), m_type(type), m_serial(serial)
{
    for (const ObjectName* event : {&EventMouseEnters, &EventMouseLeaves, &EventMousePress, &EventMouseRelease,
                                    &EventMouseClick, &EventMouseClickLeft, &EventMouseClickRight,
                                    &EventMouseDoubleClick, &EventMouseWheelUp, &EventMouseWheelDown})
        addEvent(*event);
}

GUIWindow::~GUIWindow() = default;

void GUIWindow::onDestroy()
{
    // Everything that points into the manager goes now: the memory may outlive it.
    if (m_manager)
        m_manager->_onElementDestroyed(this);
    setParent(nullptr);
    for (GUIWindow* child : std::vector<GUIWindow*>(m_children))
        child->setParent(nullptr);
    m_picture.reset();
    m_textLayout.clear();
    m_manager = nullptr;
}

std::list<Property*> GUIWindow::getPropertyList() const
{
    std::list<Property*> list = Object::getPropertyList();
    for (Property* property :
         std::initializer_list<Property*>{&AlphaProperty, &ColourProperty, &TextColourProperty, &PositionProperty,
                                          &SizeProperty, &InheritsAlphaProperty})
        list.push_back(property);
    return list;
}

void GUIWindow::changed(bool order)
{
    if (m_manager)
        m_manager->_onElementChanged(order);
}

void GUIWindow::textChanged()
{
    m_textLayoutValid = false;
    changed();
}

void GUIWindow::setVisible(bool visible)
{
    if (assign(m_visible, visible))
        changed();
}

void GUIWindow::setEnabled(bool enabled)
{
    // Nothing drawn depends on it: only what takes the mouse.
    if (assign(m_enabled, enabled) && m_manager)
        m_manager->_onElementEnabled();
}

void GUIWindow::setAlwaysOnTop(bool onTop)
{
    if (assign(m_alwaysOnTop, onTop))
        changed(true);
}

void GUIWindow::setLayer(int layer)
{
    const bool sameLayer = m_hasLayer && layer == m_layer;
    const bool toFront = m_zOrdering && m_manager;
    if (sameLayer && !toFront)
        return;
    m_hasLayer = true;
    m_layer = layer;
    if (toFront)
        m_serial = m_manager->_nextSerial();
    changed(true);
}

void GUIWindow::moveToFront()
{
    if (!m_zOrdering || !m_manager)
        return;
    m_serial = m_manager->_nextSerial();
    changed(true);
}

void GUIWindow::setParent(GUIWindow* parent)
{
    if (parent == m_parent)
        return;
    for (const GUIWindow* ancestor = parent; ancestor; ancestor = ancestor->m_parent)
        if (ancestor == this)
        {
            KORO_LOG_ERROR("\"" + parent->getName().toString() + "\" cannot become the parent of \"" +
                           getName().toString() + "\", which holds it");
            return;
        }
    if (parent && !parent->m_manager && m_manager)
    {
        KORO_LOG_ERROR("\"" + getName().toString() + "\" cannot take a freed parent");
        return;
    }
    if (m_parent)
        std::erase(m_parent->m_children, this);
    m_parent = parent;
    if (m_parent)
        m_parent->m_children.push_back(this);
    changed(true);
}

void GUIWindow::setPosition(const UVector2& position)
{
    if (assign(m_position, position))
        changed();
}

void GUIWindow::setSize(const UVector2& size)
{
    if (assign(m_size, size))
        changed();
}

void GUIWindow::setPivot(const UVector2& pivot)
{
    if (assign(m_pivot, pivot))
        changed();
}

void GUIWindow::setAlpha(float alpha)
{
    if (assign(m_alpha, std::clamp(alpha, 0.0f, 1.0f)))
        changed();
}

void GUIWindow::setInheritsAlpha(bool inherits)
{
    if (assign(m_inheritsAlpha, inherits))
        changed();
}

void GUIWindow::setFillEnabled(bool enabled)
{
    if (assign(m_fillEnabled, enabled))
        changed();
}

void GUIWindow::setFrameEnabled(bool enabled)
{
    if (assign(m_frameEnabled, enabled))
        changed();
}

void GUIWindow::setColour(const Ogre::ColourValue& colour)
{
    if (assign(m_colour, colour))
        changed();
}

void GUIWindow::setImage(const std::string& fileName)
{
    if (!assign(m_imageFile, fileName))
        return;
    if (fileName.empty() || !m_manager)
        m_picture.reset();
    else
    {
        TextureCache& textures = m_manager->getTextureCache();
        m_picture = TextureRef(textures, textures.acquire(fileName));
    }
    changed();
}

void GUIWindow::setText(const std::string& text, bool)
{
    if (assign(m_text, text))
        textChanged();
}

void GUIWindow::setTextColour(const Ogre::ColourValue& colour)
{
    if (assign(m_textColour, colour))
        changed();
}

void GUIWindow::setFont(const std::string& font)
{
    if (assign(m_font, font))
        textChanged();
}

void GUIWindow::setHorizontalAlignment(unsigned int alignment)
{
    if (alignment >= HorizontalAlignmentCount)
    {
        KORO_LOG_WARNING("\"" + getName().toString() + "\" has no horizontal alignment " + std::to_string(alignment));
        return;
    }
    if (assign(m_horizontalAlignment, alignment))
        textChanged();
}

void GUIWindow::setVerticalAlignment(unsigned int alignment)
{
    if (alignment >= VerticalAlignmentCount)
    {
        KORO_LOG_WARNING("\"" + getName().toString() + "\" has no vertical alignment " + std::to_string(alignment));
        return;
    }
    if (assign(m_verticalAlignment, alignment))
        textChanged();
}

void GUIWindow::setDefaultFont(const std::string& font)
{
    defaultFont() = font;
    if (GUIWindowManager* manager = GUIWindowManager::getInstancePtr())
        manager->_onElementChanged(false);
}

const std::string& GUIWindow::getDefaultFont()
{
    return defaultFont();
}

} // namespace Koro
