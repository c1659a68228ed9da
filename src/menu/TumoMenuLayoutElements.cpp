// The element operations: screens and scripts change one item by its name, in its record and, while the layout is
// loaded, on its element.

#include "menu/TumoMenuLayout.h"

#include "KoroAssert.h"
#include "engine/core/Log.h"
#include "engine/gui/GUIWindow.h"

namespace Tumo
{

namespace
{
const Koro::ObjectName ColourProperty("Color");
constexpr float ElementAnimationSeconds = 0.25f;
constexpr unsigned int LinearAnimation = 0;
constexpr const char* OperationSource = "Tumo::MenuLayout::";
constexpr const char* LayoutSourceFile = ".\\src\\TumoMenuLayout";

std::string operationSource(const char* operation)
{
    std::string source = OperationSource;
    source.append(operation);
    return source;
}
} // namespace

MenuLayout::ItemData* MenuLayout::findItemFor(const std::string& name, const char* operation, int line)
{
    ItemData* item = findItem(name);
    if (!item)
        Koro::logMessage(operationSource(operation), line, Koro::LogLevel::Error, "no such element: " + name);
    return item;
}

namespace
{
/// The element of the item while the layout is loaded, for the two types that have one.
Koro::GUIWindow* liveWindow(bool loaded, const MenuLayout::ItemData& item)
{
    return loaded && item.hasElementType() ? item.window : nullptr;
}

void applyColour(Koro::GUIWindow& window, const MenuLayout::ItemData& item, const Ogre::ColourValue& colour)
{
    if (item.isText())
    {
        window.stopAnimatingProperty(Koro::GUIWindow::TextColourProperty.getName());
        window.setTextColour(colour);
        return;
    }
    window.stopAnimatingProperty(ColourProperty);
    window.setColour(colour);
    window.setFillEnabled(item.image.empty());
}
} // namespace

template <int Line, int AssertLine>
MenuLayout::EventData* MenuLayout::recordFor(const std::string& name, const std::string& eventName,
                                             const char* operation)
{
    ItemData* item = findItemFor(name, operation, Line);
    if (!item)
        return nullptr;
    EventData* record = item->events[eventIndexOf(eventName)];
    // One assertion site per operation, so that each can be ignored on its own.
    KORO_ASSERT_SITE(record != nullptr, "No event set present", AssertLine, LayoutSourceFile,
                     operationSource(operation));
    return record;
}

void MenuLayout::animateElementColor(const std::string& name, const Ogre::ColourValue& colour)
{
    ItemData* item = findItemFor(name, "animateElementColor", 933);
    if (!item)
        return;
    Koro::GUIWindow* window = liveWindow(loaded, *item);
    if (!window)
        return;
    if (item->isText())
    {
        if (window->hasObjectProperty(Koro::GUIWindow::TextColourProperty.getName()))
            window->animate(Koro::GUIWindow::TextColourProperty.getName(), colour, ElementAnimationSeconds,
                            LinearAnimation);
        else
            window->setTextColour(colour);
        return;
    }
    window->animate(Koro::GUIWindow::AlphaProperty.getName(), colour.a, ElementAnimationSeconds, LinearAnimation);
    window->setColour(colour);
    window->setFillEnabled(item->image.empty());
}

void MenuLayout::animateElementAlpha(const std::string& name, float alpha, float duration)
{
    ItemData* item = findItemFor(name, "animateElementAlpha", 980);
    if (Koro::GUIWindow* window = item ? liveWindow(loaded, *item) : nullptr)
        window->animate(Koro::GUIWindow::AlphaProperty.getName(), alpha, duration, LinearAnimation);
}

bool MenuLayout::isElementEnabled(const std::string& name)
{
    ItemData* item = findItemFor(name, "isElementEnabled", 1134);
    Koro::GUIWindow* window = item ? liveWindow(loaded, *item) : nullptr;
    return window && window->isEnabled();
}

bool MenuLayout::isElementVisible(const std::string& name)
{
    ItemData* item = findItemFor(name, "isElementVisible", 1170);
    Koro::GUIWindow* window = item ? liveWindow(loaded, *item) : nullptr;
    return window && window->isVisible();
}

void MenuLayout::setElementColor(const std::string& name, const Ogre::ColourValue& colour)
{
    ItemData* item = findItemFor(name, "setElementColor", 1206);
    if (!item)
        return;
    item->colour = colour;
    if (Koro::GUIWindow* window = liveWindow(loaded, *item))
        applyColour(*window, *item, colour);
}

void MenuLayout::setElementText(const std::string& name, const Koro::ObjectName& textId)
{
    ItemData* item = findItemFor(name, "setElementText", 1262);
    if (!item)
        return;
    item->text = textId;
    Koro::GUIWindow* window = liveWindow(loaded, *item);
    if (window && item->isText() && textId.isValid())
        window->setText(localisedText(textId), true);
}

void MenuLayout::setElementImage(const std::string& name, const std::string& image)
{
    ItemData* item = findItemFor(name, "setElementImage", 1300);
    if (!item)
        return;
    item->image = image;
    Koro::GUIWindow* window = liveWindow(loaded, *item);
    if (window && item->isImage() && !image.empty())
        window->setImage(image);
}

void MenuLayout::setElementAlpha(const std::string& name, float alpha)
{
    ItemData* item = findItemFor(name, "setElementAlpha", 1341);
    if (Koro::GUIWindow* window = item ? liveWindow(loaded, *item) : nullptr)
        window->setAlpha(alpha);
}

void MenuLayout::setElementVisible(const std::string& name, bool visible)
{
    ItemData* item = findItemFor(name, "setElementVisible", 1379);
    if (!item)
        return;
    item->visible = visible;
    if (Koro::GUIWindow* window = liveWindow(loaded, *item))
    {
        window->setVisible(visible);
        window->setAlpha(1.0f);
    }
}

void MenuLayout::setElementEnabled(const std::string& name, bool enabled)
{
    ItemData* item = findItemFor(name, "setElementEnabled", 1421);
    if (!item)
        return;
    applyEnabled(*item, enabled);
}

void MenuLayout::applyEnabled(ItemData& item, bool enabled)
{
    item.enabled = enabled;
    Koro::GUIWindow* window = liveWindow(loaded, item);
    if (window && fadeConnection.isNull())
        window->setEnabled(enabled);
}

void MenuLayout::setElementLuaFunc(const std::string& name, const std::string& eventName, const std::string& luaFunc)
{
    if (EventData* record = recordFor<1460, 1481>(name, eventName, "setElementLuaFunc"))
        record->luaFunc = luaFunc;
}

void MenuLayout::setElementImage(const std::string& name, const std::string& eventName, const std::string& image)
{
    if (EventData* record = recordFor<1503, 1523>(name, eventName, "setElementImage"))
        record->image = image;
}

void MenuLayout::setElementColor(const std::string& name, const std::string& eventName, const Ogre::ColourValue& colour)
{
    if (EventData* record = recordFor<1545, 1565>(name, eventName, "setElementColor"))
        record->colour = colour;
}

void MenuLayout::setElementText(const std::string& name, const std::string& eventName, const Koro::ObjectName& textId)
{
    if (EventData* record = recordFor<1586, 1606>(name, eventName, "setElementText"))
        record->text = textId;
}

void MenuLayout::setElementAlpha(const std::string& name, const std::string& eventName, float alpha)
{
    if (EventData* record = recordFor<1628, 1648>(name, eventName, "setElementAlpha"))
        record->colour.a = alpha;
}

} // namespace Tumo
