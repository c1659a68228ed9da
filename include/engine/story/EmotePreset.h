#pragma once
/// Emote presets: named facial expressions that conversations and cutscenes ask for by name. A preset is a list of
/// named values, the weight of each part of the face it moves. Nothing is drawn in 3-D here, so the manager only
/// keeps what it is given, for the game and its tests to read back.
///
/// The runtime creates the one `EmotePresetManager` (a singleton) with its other managers; the game reads an
/// `EmotePresetManagerDesc` during start-up and hands it over with `initFromObjectDesc`, which replaces every preset
/// held before. Main thread only.
///
/// XML ("emote_preset_mgr.description.xml"): a root "EmotePresetManager" holding
/// `<Preset name="smile"><Value name="mouth_corners" value="0.8"/></Preset>`; "value" defaults to 0. A preset or
/// value without a name, or a value that is not a number, is skipped with a warning naming the file and row; a name
/// given twice keeps its first place and takes the later content. The binary form ("emote_preset_mgr.bin") is the
/// description's file form.

#include "KoroSingleton.h"
#include "engine/core/ObjectName.h"
#include "engine/story/StoryFileDesc.h"

#include <string>
#include <vector>

namespace Koro
{

class Serializer;

struct EmotePresetValueDesc
{
    ObjectName name;
    float value = 0.0f;
};

struct EmotePresetDesc
{
    ObjectName name;
    std::vector<EmotePresetValueDesc> values;
};

Serializer& operator&(Serializer& s, EmotePresetValueDesc& value);
Serializer& operator&(Serializer& s, EmotePresetDesc& preset);

class EmotePresetManagerDesc : public StoryFileDesc
{
public:
    EmotePresetManagerDesc();
    ~EmotePresetManagerDesc() override;

    /// Empties the presets and the property map.
    void setToDefault() override;
    void serialize(Serializer& serializer, unsigned int version) override;
    void initFromXml(TiXmlNode* root) override;
    void storeAsXml(std::ostream& out, unsigned int indent) override;

    /// In the order read.
    std::vector<EmotePresetDesc>& getPresets() { return m_presets; }
    const std::vector<EmotePresetDesc>& getPresets() const { return m_presets; }

private:
    std::vector<EmotePresetDesc> m_presets;
};

class EmotePresetManager : public Singleton<EmotePresetManager>
{
public:
    EmotePresetManager();
    ~EmotePresetManager();

    /// Forgets the presets held and takes the description's; a preset without a name is skipped with a warning.
    void initFromObjectDesc(const EmotePresetManagerDesc& desc);

    /// In the order given.
    const std::vector<EmotePresetDesc>& getPresets() const { return m_presets; }
    /// The preset of that name, or null.
    const EmotePresetDesc* getPreset(const ObjectName& name) const;
    bool hasPreset(const ObjectName& name) const { return getPreset(name) != nullptr; }
    /// The value a preset gives a part of the face; 0 when the preset or the value is unknown.
    float getValue(const ObjectName& preset, const ObjectName& value) const;
    /// How many descriptions have been handed over.
    unsigned int getDescCount() const { return m_descCount; }

private:
    std::vector<EmotePresetDesc> m_presets;
    unsigned int m_descCount = 0;
};

} // namespace Koro
