// The layout file: a root "menuscreen" with its "items", each an element with a name, a type, a place and the
// records of its mouse events.

#include "menu/TumoMenuLayout.h"

#include "KoroStringConverter.h"
#include "engine/core/Log.h"
#include "engine/core/OgreResourceLoader.h"
#include "engine/gui/GUIWindow.h"

#include <OgreException.h>
#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace Tumo
{

namespace
{
constexpr const char* ReaderSource = "Tumo::MenuLayout::initFromXmlFile";
constexpr int ReaderLogLine = 90;
/// Every layout file is looked up in this resource group.
constexpr const char* LayoutResourceGroup = "General";

constexpr const char* SmallFont = "Cheboyga-20";

/// The event names of a file, by the index of their record.
constexpr std::pair<const char*, int> EventNames[] = {
    {"EventMouseEnters", MenuLayout::MouseEnters},
    {"EventMouseLeaves", MenuLayout::MouseLeaves},
    {"EventMousePress", MenuLayout::MousePress},
    {"EventMousePressLeft", MenuLayout::MousePressLeft},
    {"EventMousePressRight", MenuLayout::MousePressRight},
    {"EventMouseRelease", MenuLayout::MouseRelease},
    {"EventMouseReleaseLeft", MenuLayout::MouseReleaseLeft},
    {"EventMouseReleaseRight", MenuLayout::MouseReleaseRight},
    {"EventMouseClick", MenuLayout::MouseClick},
    {"EventMouseClickLeft", MenuLayout::MouseClickLeft},
    {"EventMouseClickRight", MenuLayout::MouseClickRight},
    {"EventMouseDoubleClick", MenuLayout::MouseDoubleClick},
    {"EventMouseWheelUp", MenuLayout::MouseWheelUp},
    {"EventMouseWheelDown", MenuLayout::MouseWheelDown},
};

constexpr std::pair<const char*, std::uint32_t> HorizontalAlignments[] = {
    {"LeftAligned", 0},         {"RightAligned", 1},         {"HorzCentred", 2},     {"HorzJustified", 3},
    {"WordWrapLeftAligned", 4}, {"WordWrapRightAligned", 5}, {"WordWrapCentred", 6}, {"WordWrapJustified", 7},
};

constexpr std::pair<const char*, std::uint32_t> VerticalAlignments[] = {
    {"TopAligned", 0},
    {"VertCentred", 1},
    {"BottomAligned", 2},
};

void logFileError(const std::string& fileName, const std::string& what)
{
    std::string text = "Could not load XML file '";
    text.append(fileName).append("'.\n").append(what);
    Koro::logMessage(ReaderSource, ReaderLogLine, Koro::LogLevel::Error, text);
}

/// A faulty part of a readable file: the file, where, and what is wrong.
void logFaultyPart(const std::string& fileName, const std::string& what)
{
    std::string text = "The layout file '";
    text.append(fileName).append("' ").append(what);
    Koro::logMessage(ReaderSource, __LINE__, Koro::LogLevel::Error, text);
}

template <std::size_t N>
void readAlignment(const TiXmlElement& item, const char* child, const std::pair<const char*, std::uint32_t> (&table)[N],
                   std::uint32_t& target)
{
    const TiXmlElement* element = item.FirstChildElement(child);
    const char* value = element ? element->Attribute("value") : nullptr;
    if (!value)
        return;
    for (const auto& [name, number] : table)
        if (std::string(value) == name)
            target = number;
}

bool readVector(const TiXmlElement& item, const char* child, Ogre::Vector2& target)
{
    const TiXmlElement* element = item.FirstChildElement(child);
    const char* value = element ? element->Attribute("value") : nullptr;
    if (!value)
        return false;
    target = Koro::fromString<Ogre::Vector2>(value);
    return true;
}

void readBool(const TiXmlElement& element, const char* attribute, bool& target)
{
    if (const char* value = element.Attribute(attribute))
        target = Koro::fromString<bool>(value);
}

void readName(const TiXmlElement& element, const char* attribute, Koro::ObjectName& target)
{
    if (const char* value = element.Attribute(attribute))
        target = Koro::ObjectName(value);
}

void readColour(const TiXmlElement& element, const char* attribute, Ogre::ColourValue& target)
{
    if (const char* value = element.Attribute(attribute))
        target = Koro::fromString<Ogre::ColourValue>(value);
}

/// The nodes taken as items or records: the first child of that name and every sibling after it, comments left
/// out. Text between them is no item: it is logged and left out too.
template <class Visit>
void forEachListedNode(const std::string& fileName, const TiXmlNode& parent, const char* firstName, Visit visit)
{
    for (const TiXmlNode* node = parent.FirstChild(firstName); node; node = node->NextSibling())
    {
        if (node->Type() == TiXmlNode::TINYXML_COMMENT)
            continue;
        if (const TiXmlElement* element = node->ToElement())
            visit(*element);
        else
            logFaultyPart(fileName, std::string("holds text where an element belongs, in '") + parent.Value() +
                                        "': it is left out.");
    }
}

} // namespace

int MenuLayout::eventIndexOf(const std::string& eventName)
{
    for (const auto& [name, index] : EventNames)
        if (eventName == name)
            return index;
    return MouseEnters;
}

bool MenuLayout::parseFloat(const char* text, float& value)
{
    if (!text)
        return false;
    value = Koro::fromString<float>(text);
    return true;
}

bool MenuLayout::parseString(const char* text, std::string& value)
{
    if (!text)
        return false;
    value = Koro::fromString<std::string>(text);
    return true;
}

void MenuLayout::initFromXmlFile(const std::string& fileName)
{
    if (!items.empty())
        return;

    TiXmlDocument document;
    {
        Koro::DataWrapper<unsigned char> data;
        auto loader = std::make_unique<Koro::OgreResourceLoader>();
        try
        {
            loader->loadRawData(fileName, data, LayoutResourceGroup, true, Koro::OgreResourceLoader::AllBytes);
        }
        catch (const Ogre::Exception& e)
        {
            logFileError(fileName, "The file is missing or cannot be read: " + e.getDescription());
            return;
        }
        document.Parse(reinterpret_cast<const char*>(data.data), nullptr, TIXML_ENCODING_UNKNOWN);
        loader->unloadRawData(data);
    }
    if (document.Error())
    {
        std::string what = "TinyXML said: ";
        what.append(document.ErrorDesc())
            .append(" The error occurred in row ")
            .append(std::to_string(document.ErrorRow()))
            .append(", column ")
            .append(std::to_string(document.ErrorCol()))
            .append(".");
        logFileError(fileName, what);
        return;
    }

    const TiXmlElement* root = TiXmlHandle(&document).FirstChildElement("menuscreen").ToElement();
    if (!root)
    {
        logFileError(fileName, "It has no root element 'menuscreen'.");
        return;
    }
    const TiXmlElement* itemList = root->FirstChildElement("items");
    if (!itemList)
    {
        logFileError(fileName, "Its 'menuscreen' has no 'items'.");
        return;
    }

    for (const auto& [child, target] : {std::pair{"wheel_up", &wheelUpLuaFunc}, {"wheel_down", &wheelDownLuaFunc}})
        if (const TiXmlElement* wheel = root->FirstChildElement(child))
            if (!parseString(wheel->Attribute("lua_func"), *target))
                logFaultyPart(fileName, std::string("gives '") + child + "' without 'lua_func'.");

    if (parseFloat(root->Attribute("background_alpha"), backgroundAlpha))
        background->setFillEnabled(true);
    parseString(root->Attribute("intro_cutscene"), introCutscene);
    parseString(root->Attribute("extro_cutscene"), extroCutscene);

    ItemData item;
    forEachListedNode(fileName, *itemList, "item",
                      [&](const TiXmlElement& element)
                      {
                          item.reset();
                          if (readItem(fileName, element, item))
                              items.push_back(item);
                      });
    // A screen without a single element cannot be shown or left; the player must hear which file it was.
    if (items.empty())
        logFileError(fileName, "Its 'items' give no item that can be read.");
}

bool MenuLayout::readItem(const std::string& fileName, const TiXmlElement& element, ItemData& item)
{
    const char* name = element.Attribute("name");
    const char* type = element.Attribute("type");
    if (!name || !type)
    {
        logFaultyPart(fileName, std::string("has an item without a ") + (name ? "type" : "name") + " in row " +
                                    std::to_string(element.Row()) + ": it is left out.");
        return false;
    }
    item.name = name;
    item.type = type;
    if (const char* image = element.Attribute("image"))
        item.image = image;
    readName(element, "text", item.text);
    if (const char* font = element.Attribute("font"))
        item.font = font;
    if (const char* parent = element.Attribute("parent"))
        item.parent = parent;
    readColour(element, "color", item.colour);
    readBool(element, "enabled", item.enabled);
    readBool(element, "visible", item.visible);
    readBool(element, "always_on_top", item.alwaysOnTop);
    readBool(element, "inherit_alpha", item.inheritAlpha);

    if (item.font == "DefaultBig" || item.font == "DefaultMenu")
        item.font = Koro::GUIWindow::getDefaultFont();
    else if (item.font == "DefaultSmall")
        item.font = SmallFont;

    for (const char* child : {"position", "size"})
    {
        if (!readVector(element, child, std::string(child) == "position" ? item.position : item.size))
        {
            logFaultyPart(fileName, "gives the item '" + item.name + "' no '" + child + "' value: it is left out.");
            return false;
        }
    }
    readAlignment(element, "horz_align", HorizontalAlignments, item.horzAlign);
    readAlignment(element, "vert_align", VerticalAlignments, item.vertAlign);
    if (const TiXmlElement* events = element.FirstChildElement("events"))
        readEvents(fileName, *events, item);
    return true;
}

void MenuLayout::readEvents(const std::string& fileName, const TiXmlElement& events, ItemData& item)
{
    forEachListedNode(
        fileName, events, "event",
        [&](const TiXmlElement& element)
        {
            const char* name = element.Attribute("name");
            if (!name)
            {
                logFaultyPart(fileName, "gives the item '" + item.name + "' an event without a name: it is left out.");
                return;
            }
            const int index = eventIndexOf(name);
            if (EventData* earlier = item.events[index])
                std::erase_if(records,
                              [earlier](const std::unique_ptr<EventData>& record) { return record.get() == earlier; });
            auto record = std::make_unique<EventData>();
            record->image = item.image;
            record->colour = item.colour;
            if (const char* image = element.Attribute("image"))
                record->image = image;
            readColour(element, "color", record->colour);
            readName(element, "text", record->text);
            for (const auto& [attribute, target] :
                 {std::pair{"sound", &record->sound}, {"lua_func", &record->luaFunc}, {"func", &record->func}})
                if (const char* value = element.Attribute(attribute))
                    *target = value;
            parseString(element.Attribute("effect_cutscene"), record->effectCutscene);
            item.events[index] = record.get();
            records.push_back(std::move(record));
        });
}

} // namespace Tumo
