#include "engine/story/EmotePreset.h"

#include "KoroSerializerOperators.h"
#include "KoroStringConverter.h"
#include "engine/core/Log.h"
#include "engine/core/Serializer.h"
#include "engine/core/XmlHelper.h"
#include "story/StoryXml.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Koro
{

namespace
{

constexpr const char* RootElement = "EmotePresetManager";
constexpr const char* PresetElement = "Preset";
constexpr const char* ValueElement = "Value";

/// Appends `entry`, or replaces the content of the one of the same name in its place: a name stands for one entry.
template <class T> void putByName(std::vector<T>& entries, T entry)
{
    auto same = std::find_if(entries.begin(), entries.end(), [&](const T& e) { return e.name == entry.name; });
    if (same == entries.end())
        entries.push_back(std::move(entry));
    else
        *same = std::move(entry);
}

EmotePresetDesc readPreset(const TiXmlElement* element, const std::string& file)
{
    EmotePresetDesc preset;
    preset.name = StoryXml::entryName(element, file);
    StoryXml::forEachChild(
        element, ValueElement, file,
        [&](const TiXmlElement* entry)
        {
            EmotePresetValueDesc value;
            value.name = StoryXml::entryName(entry, file);
            if (!value.name.isValid())
                return;
            if (entry->Attribute("value") &&
                (!XmlHelper::getAttributeFloat(entry, "value", value.value) || !std::isfinite(value.value)))
            {
                KORO_LOG_WARNING(StoryXml::where(file, entry) + ": ignoring the value '" + value.name.toString() +
                                 "', whose value '" + entry->Attribute("value") + "' is not a number");
                return;
            }
            putByName(preset.values, value);
        });
    return preset;
}

} // namespace

Serializer& operator&(Serializer& s, EmotePresetValueDesc& value)
{
    return transferAll(s, value.name, value.value);
}

Serializer& operator&(Serializer& s, EmotePresetDesc& preset)
{
    return transferAll(s, preset.name, preset.values);
}

EmotePresetManagerDesc::EmotePresetManagerDesc() : StoryFileDesc(RootElement, false)
{
    setTypeName(ObjectName(RootElement));
}

EmotePresetManagerDesc::~EmotePresetManagerDesc() = default;

void EmotePresetManagerDesc::setToDefault()
{
    ObjectDesc::setToDefault();
    m_presets.clear();
}

void EmotePresetManagerDesc::serialize(Serializer& serializer, unsigned int version)
{
    ObjectDesc::serialize(serializer, version);
    // The game hands the description over whether reading succeeded or not: no half-read presets.
    transferWhole(serializer, m_presets);
}

void EmotePresetManagerDesc::initFromXml(TiXmlNode* root)
{
    const TiXmlElement* manager = beginXml(root, "a list of emote presets");
    if (!manager)
        return;
    StoryXml::forEachChild(manager, PresetElement, sourceFile(),
                           [&](const TiXmlElement* element)
                           {
                               EmotePresetDesc preset = readPreset(element, sourceFile());
                               if (preset.name.isValid())
                                   putByName(m_presets, std::move(preset));
                           });
}

void EmotePresetManagerDesc::storeAsXml(std::ostream& out, unsigned int indent)
{
    const std::string pad = indentation(indent);
    const std::string presetPad = indentation(indent + 1);
    const std::string valuePad = indentation(indent + 2);
    out << pad << '<' << RootElement << ">\n";
    for (const EmotePresetDesc& preset : m_presets)
    {
        out << presetPad << '<' << PresetElement << " name=\"" << XmlHelper::escape(preset.name.toString()) << "\">\n";
        for (const EmotePresetValueDesc& value : preset.values)
            out << valuePad << '<' << ValueElement << " name=\"" << XmlHelper::escape(value.name.toString())
                << "\" value=\"" << XmlHelper::escape(toString(value.value)) << "\"/>\n";
        out << presetPad << "</" << PresetElement << ">\n";
    }
    out << pad << "</" << RootElement << ">\n";
}

EmotePresetManager::EmotePresetManager() = default;

EmotePresetManager::~EmotePresetManager() = default;

void EmotePresetManager::initFromObjectDesc(const EmotePresetManagerDesc& desc)
{
    m_presets.clear();
    for (const EmotePresetDesc& preset : desc.getPresets())
    {
        if (!preset.name.isValid())
        {
            KORO_LOG_WARNING("Ignoring an emote preset without a name");
            continue;
        }
        putByName(m_presets, preset);
    }
    ++m_descCount;
}

const EmotePresetDesc* EmotePresetManager::getPreset(const ObjectName& name) const
{
    for (const EmotePresetDesc& preset : m_presets)
        if (preset.name == name)
            return &preset;
    return nullptr;
}

float EmotePresetManager::getValue(const ObjectName& preset, const ObjectName& value) const
{
    if (const EmotePresetDesc* found = getPreset(preset))
        for (const EmotePresetValueDesc& entry : found->values)
            if (entry.name == value)
                return entry.value;
    return 0.0f;
}

} // namespace Koro
