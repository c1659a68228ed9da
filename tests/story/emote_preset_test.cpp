#include "KoroSerializerOperators.h"
#include "engine/core/Log.h"
#include "engine/core/ResourceLoader.h"
#include "engine/core/Serializer.h"
#include "engine/story/EmotePreset.h"

#include "support/ResourceFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{

namespace fs = std::filesystem;
using namespace Koro;
using Koro::Testing::Bytes;
using Koro::Testing::LogMessages;

class EmotePresetFiles : public Koro::Testing::ResourceFolderTest
{
};

const char* const PresetXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<EmotePresetManager>
    <Preset name="neutral"/>
    <Preset name="smile">
        <Value name="mouth" value="0.8"/>
        <Value name="cheeks"/>
        <Value value="0.5"/>
        <Value name="brows" value="high"/>
        <Value name="mouth" value="0.25"/>
    </Preset>
    <Preset><Value name="lost" value="1"/></Preset>
    <Face name="other"/>
    <Preset name="neutral">
        <Value name="eyes" value="-0.5"/>
    </Preset>
</EmotePresetManager>
)";

/// What the file above describes: the second "neutral" takes the first one's place, and the second "mouth" the
/// first one's; the entries without a name or number are gone.
void expectPresets(const std::vector<EmotePresetDesc>& presets, const std::string& context)
{
    ASSERT_EQ(presets.size(), 2u) << context;
    EXPECT_EQ(presets[0].name, ObjectName("neutral")) << context;
    ASSERT_EQ(presets[0].values.size(), 1u) << context;
    EXPECT_EQ(presets[0].values[0].name, ObjectName("eyes")) << context;
    EXPECT_EQ(presets[0].values[0].value, -0.5f) << context;
    EXPECT_EQ(presets[1].name, ObjectName("smile")) << context;
    ASSERT_EQ(presets[1].values.size(), 2u) << context;
    EXPECT_EQ(presets[1].values[0].name, ObjectName("mouth")) << context;
    EXPECT_EQ(presets[1].values[0].value, 0.25f) << context;
    EXPECT_EQ(presets[1].values[1].name, ObjectName("cheeks")) << context;
    EXPECT_EQ(presets[1].values[1].value, 0.0f) << context;
}

TEST_F(EmotePresetFiles, ReadTheSameFromXmlBinaryAndXmlWrittenBack)
{
    writeFile("emotes.description.xml", PresetXml);
    EmotePresetManagerDesc xml;
    ASSERT_TRUE(xml.initFromXmlFile("emotes.description.xml"));
    const std::string warnings = LogMessages::joined(m_log.warnings);
    for (const char* skipped :
         {"row 7: ignoring a \"Value\" without a name", "row 8: ignoring the value 'brows'",
          "row 11: ignoring a \"Preset\" without a name", "row 12: ignoring the element \"Face\""})
        EXPECT_NE(warnings.find(skipped), std::string::npos) << skipped << " in:\n" << warnings;

    ASSERT_TRUE(xml.storeAsBinFile("emotes.bin"));
    EmotePresetManagerDesc binary;
    ASSERT_TRUE(binary.initFromBinFile("emotes.bin"));
    ASSERT_TRUE(xml.storeAsXmlFile("written.description.xml"));
    EmotePresetManagerDesc written;
    ASSERT_TRUE(written.initFromXmlFile("written.description.xml"));

    const std::pair<const char*, const EmotePresetManagerDesc*> forms[] = {
        {"xml", &xml}, {"binary", &binary}, {"xml written back", &written}};
    for (const auto& [form, desc] : forms)
    {
        expectPresets(desc->getPresets(), form);
        EmotePresetManager manager;
        manager.initFromObjectDesc(*desc);
        expectPresets(manager.getPresets(), std::string("manager from ") + form);
        EXPECT_EQ(manager.getValue("smile", "mouth"), 0.25f) << form;
    }
}

TEST_F(EmotePresetFiles, DamagedFilesAreRefusedWithTheFileNamedAndNothingHalfRead)
{
    ASSERT_TRUE(EmotePresetManagerDesc().storeAsBinFile("model.bin"));
    const Bytes model = readFile("model.bin");

    // A first preset that reads well, then a value count far beyond the bytes left.
    Serializer body(Serializer::Save);
    ObjectName name;
    ObjectName type("EmotePresetManager");
    unsigned int propertyCount = 0;
    unsigned int presetCount = 2;
    EmotePresetDesc first{"smile", {{"mouth", 0.5f}}};
    ObjectName second("frown");
    unsigned int hugeCount = 0x7fffffff;
    transferAll(body, name, type, propertyCount, presetCount, first, second, hugeCount);
    Serializer frame(Serializer::Save);
    Serializer id(Serializer::Load, model);
    unsigned int fileId = 0;
    id& fileId;
    unsigned int headerSize = 0;
    unsigned int bodySize = static_cast<unsigned int>(body.getSize());
    unsigned int crc = Serializer::crc32(body.getData().data(), body.getSize(), Serializer::crc32(nullptr, 0));
    transferAll(frame, fileId, headerSize, bodySize, crc);
    Bytes halfRead = frame.takeData();
    halfRead.insert(halfRead.end(), body.getData().begin(), body.getData().end());

    struct Case
    {
        const char* file;
        bool binary;
        Bytes content; ///< Empty: the file is not written.
        const char* reason;
    };
    auto text = [](const char* t) { return Bytes(t, t + std::char_traits<char>::length(t)); };
    const Case cases[] = {
        {"absent.description.xml", false, {}, "does not exist"},
        {"unclosed.description.xml", false, text("<EmotePresetManager><Preset name=\"a\">"), "Malformed XML"},
        {"wrongroot.description.xml", false, text("<QuestManager/>"), "\"EmotePresetManager\""},
        {"short.bin", true, Bytes(model.begin(), model.end() - 3), "Cannot read"},
        {"halfread.bin", true, halfRead, "Cannot read"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        if (!c.content.empty())
            writeFile(c.file, c.content);
        m_log.errors.clear();
        // Filled beforehand: what a failed read leaves is handed to the manager all the same.
        EmotePresetManagerDesc desc;
        desc.getPresets().push_back(first);
        EXPECT_FALSE(c.binary ? desc.initFromBinFile(c.file) : desc.initFromXmlFile(c.file));
        const std::string errors = LogMessages::joined(m_log.errors);
        EXPECT_NE(errors.find(c.file), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.reason), std::string::npos) << errors;
        if (c.content == halfRead)
        {
            EXPECT_TRUE(desc.getPresets().empty()) << "half-read presets left in the description";
        }
    }
}

TEST_F(EmotePresetFiles, TheManagerKeepsOnlyTheLastDescription)
{
    EmotePresetManager manager;
    EmotePresetManagerDesc first;
    first.getPresets() = {{"smile", {{"mouth", 0.5f}}}, {"frown", {}}};
    manager.initFromObjectDesc(first);

    EmotePresetManagerDesc second;
    second.getPresets() = {{ObjectName(), {{"lost", 1.0f}}}, {"surprised", {{"eyes", 0.75f}}}};
    manager.initFromObjectDesc(second);

    EXPECT_EQ(manager.getDescCount(), 2u);
    ASSERT_EQ(manager.getPresets().size(), 1u);
    EXPECT_TRUE(manager.hasPreset("surprised"));
    EXPECT_FALSE(manager.hasPreset("smile"));
    EXPECT_EQ(manager.getValue("surprised", "eyes"), 0.75f);
    EXPECT_EQ(manager.getValue("surprised", "mouth"), 0.0f);
    EXPECT_EQ(manager.getValue("smile", "mouth"), 0.0f);
    EXPECT_NE(LogMessages::joined(m_log.warnings).find("without a name"), std::string::npos);
}

} // namespace
