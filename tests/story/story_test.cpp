#include "KoroSerializerOperators.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/ResourceLoader.h"
#include "engine/core/Serializer.h"
#include "engine/story/Quest.h"
#include "engine/story/StringTable.h"

#include "support/ResourceFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace
{

namespace fs = std::filesystem;
using namespace Koro;
using Koro::Testing::Bytes;
using Koro::Testing::LogMessages;

class StoryFiles : public Koro::Testing::ResourceFolderTest
{
};

/// A binary description file around `body`, of the kind whose stored file `model` is.
Bytes frameLike(const Bytes& model, const Bytes& body)
{
    Serializer in(Serializer::Load, model);
    unsigned int id = 0;
    in& id;
    Serializer out(Serializer::Save);
    unsigned int headerSize = 0;
    unsigned int bodySize = static_cast<unsigned int>(body.size());
    unsigned int crc = Serializer::crc32(body.data(), body.size(), Serializer::crc32(nullptr, 0));
    transferAll(out, id, headerSize, bodySize, crc);
    Bytes bytes = out.takeData();
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

/// The start of a description's body: its name, its type name and an empty property map.
Serializer descBody()
{
    Serializer body(Serializer::Save);
    ObjectName name("Interface");
    ObjectName type;
    unsigned int propertyCount = 0;
    transferAll(body, name, type, propertyCount);
    return body;
}

// ---------------------------------------------------------------------------------------------------------------------
// String tables

// Without a declaration: the files are UTF-8 whether they say so or not.
const char* const InterfaceXml = R"(<StringTable name="Interface">
    <String id="ID_PLAYTIME">Spielzeit</String>
    <String id="ID_UTF8">Grüße – 日本語 ✓</String>
    <String id="ID_BLANKS">  two  blanks   inside  </String>
    <String id="ID_MARKUP">a &lt;b&gt; &amp; &quot;c&quot; &#x263A;</String>
    <String id="ID_LINES">first
	second</String>
    <String id="ID_EMPTY"></String>
    <String>no id</String>
</StringTable>
)";

struct ExpectedString
{
    const char* id;
    const char* text;
};

const ExpectedString InterfaceStrings[] = {
    {"ID_PLAYTIME", "Spielzeit"},          {"ID_UTF8", "Grüße – 日本語 ✓"}, {"ID_BLANKS", "  two  blanks   inside  "},
    {"ID_MARKUP", "a <b> & \"c\" \u263A"}, {"ID_LINES", "first\n\tsecond"}, {"ID_EMPTY", ""},
};

TEST_F(StoryFiles, StringTableReadsTheSameFromXmlAndBinary)
{
    writeFile("interface.string_table.xml", InterfaceXml);
    StringTableDesc desc;
    ASSERT_TRUE(desc.initFromXmlFile("interface.string_table.xml"));
    EXPECT_EQ(LogMessages::count(m_log.warnings, {"interface.string_table.xml", "row 9", "without an id"}), 1u);
    ASSERT_TRUE(desc.storeAsBinFile("interface.string_table.bin"));
    ASSERT_TRUE(desc.storeAsXmlFile("written.string_table.xml"));

    struct Form
    {
        const char* name;
        bool (StringMultiTable::*load)(const std::string&, ResourceLoader*);
        const char* file;
    };
    const Form forms[] = {
        {"XML", &StringMultiTable::loadFromXmlFile, "interface.string_table.xml"},
        {"binary", &StringMultiTable::loadFromBinFile, "interface.string_table.bin"},
        {"XML written back", &StringMultiTable::loadFromXmlFile, "written.string_table.xml"},
    };
    for (const Form& form : forms)
    {
        StringMultiTable tables;
        ASSERT_TRUE((tables.*form.load)(form.file, nullptr)) << form.name;
        StringTable* table = Singleton<StringMultiTable>::getInstance().getStringTable("Interface");
        ASSERT_NE(table, nullptr) << form.name;
        for (const ExpectedString& expected : InterfaceStrings)
        {
            bool found = false;
            EXPECT_TRUE(table->hasString(expected.id)) << form.name << " " << expected.id;
            EXPECT_EQ(table->getString(expected.id, &found), expected.text) << form.name << " " << expected.id;
            EXPECT_TRUE(found) << form.name << " " << expected.id;
        }
    }
    EXPECT_TRUE(m_log.errors.empty());
}

TEST_F(StoryFiles, LaterFileAddsToTheTableOfItsName)
{
    writeFile("shared.xml", R"(<StringTable name="Interface"><String id="ID_A">A</String>
                               <String id="ID_B">B</String></StringTable>)");
    writeFile("localized.xml", R"(<StringTable name="Interface"><String id="ID_B">B2</String>
                                  <String id="ID_C">C</String></StringTable>)");
    writeFile("hero.xml", R"(<StringTable name="hero"><String id="ID_A">hero's A</String></StringTable>)");
    StringMultiTable tables;
    for (const char* file : {"shared.xml", "localized.xml", "hero.xml"})
        ASSERT_TRUE(tables.loadFromXmlFile(file)) << file;

    const struct
    {
        const char* table;
        const char* id;
        const char* text;
        bool found;
    } cases[] = {
        {"Interface", "ID_A", "A", true},     {"Interface", "ID_B", "B2", true}, {"Interface", "ID_C", "C", true},
        {"hero", "ID_A", "hero's A", true},   {"hero", "ID_B", "ID_B", false},   {"Nowhere", "ID_A", "ID_A", false},
        {"Interface", nullptr, "0x0", false},
    };
    for (const auto& c : cases)
    {
        bool found = !c.found;
        EXPECT_EQ(tables.getLocalizedString(c.table, c.id, &found), c.text) << c.table << " " << c.text;
        EXPECT_EQ(found, c.found) << c.table << " " << c.text;
    }
    EXPECT_EQ(tables.getStringTable("Nowhere"), nullptr);
    tables.clear();
    EXPECT_EQ(tables.getStringTable("Interface"), nullptr);
}

TEST_F(StoryFiles, MissingIdIsAnsweredWithItsTextAndLoggedOncePerId)
{
    StringMultiTable tables;
    StringTable* table = tables.createStringTable("Interface");
    table->setString("ID_LOADING", "Loading");

    bool found = true;
    EXPECT_EQ(table->getString("ID_EARLY", &found), "ID_EARLY");
    EXPECT_FALSE(found);

    // Opened later, as the game does: an id missed before still reaches it on its next lookup.
    Log* missing = m_logs.createLog(StringTable::MissingStringsLogName);
    LogMessages missingLines;
    missing->addListener(&missingLines);
    for (const char* id : {"ID_EARLY", "ID_GONE", "ID_GONE", "ID_LOADING", "ID_OTHER", "ID_GONE"})
        table->getString(id);
    EXPECT_FALSE(table->hasString("ID_ASKED"));
    missing->removeListener(&missingLines);

    ASSERT_EQ(missingLines.warnings.size(), 3u);
    for (const char* id : {"'ID_EARLY'", "'ID_GONE'", "'ID_OTHER'"})
        EXPECT_EQ(LogMessages::count(missingLines.warnings, {id, "'Interface'"}), 1u) << id;
    EXPECT_EQ(table->getString("ID_LOADING", &found), "Loading");
    EXPECT_TRUE(found);
}

// ---------------------------------------------------------------------------------------------------------------------
// Malformed files

TEST_F(StoryFiles, MalformedFilesAreRefusedWithTheFileNamed)
{
    StringTableDesc table;
    table.setObjectName("Interface");
    table.setString("ID_A", "A");
    ASSERT_TRUE(table.storeAsBinFile("model.string_table.bin"));
    const Bytes tableModel = readFile("model.string_table.bin");
    ASSERT_TRUE(QuestManagerDesc().storeAsBinFile("model.quests.bin"));
    const Bytes questModel = readFile("model.quests.bin");

    // A string count far beyond the bytes left.
    Serializer hugeStrings = descBody();
    unsigned int hugeCount = 0x7fffffff;
    hugeStrings& hugeCount;
    // A first quest that reads well, then a checklist count beyond the bytes left.
    Serializer halfQuests = descBody();
    unsigned int questCount = 2;
    QuestDesc first{"Global", {{"RelaxModusOn", true}}, {}};
    ObjectName second("Act1");
    transferAll(halfQuests, questCount, first, second, hugeCount);

    enum class Kind
    {
        StringXml,
        StringBin,
        QuestXml,
        QuestBin
    };
    struct Case
    {
        const char* file;
        Kind kind;
        Bytes content; ///< Empty: the file is not written.
        const char* reason;
    };
    auto text = [](const char* t) { return Bytes(t, t + std::char_traits<char>::length(t)); };
    const Case cases[] = {
        {"absent.xml", Kind::StringXml, {}, "does not exist"},
        {"unclosed.xml", Kind::StringXml, text("<StringTable name=\"I\"><String id=\"A\">x</StringTable>"), "row"},
        {"wrongroot.xml", Kind::StringXml, text("<QuestManager/>"), "\"StringTable\""},
        {"noname.xml", Kind::StringXml, text("<StringTable><String id=\"A\">x</String></StringTable>"), "no name"},
        {"short.bin", Kind::StringBin, Bytes(tableModel.begin(), tableModel.end() - 3), "Cannot read"},
        {"hugecount.bin", Kind::StringBin, frameLike(tableModel, hugeStrings.getData()), "Cannot read"},
        {"otherkind.bin", Kind::StringBin, questModel, "header id"},
        {"notxml.quest_manager.xml", Kind::QuestXml, text("<QuestManager><Quest name=\"G\">"), "Malformed XML"},
        {"wrongroot.quest_manager.xml", Kind::QuestXml, text("<StringTable name=\"I\"/>"), "\"QuestManager\""},
        {"halfread.quests.bin", Kind::QuestBin, frameLike(questModel, halfQuests.getData()), "Cannot read"},
    };
    for (const Case& c : cases)
    {
        if (!c.content.empty())
            writeFile(c.file, c.content);
        m_log.errors.clear();
        StringMultiTable tables;
        // Filled beforehand, as the game reuses one description for every quest file.
        QuestManagerDesc quests;
        quests.getQuests().push_back(first);
        bool read = true;
        switch (c.kind)
        {
        case Kind::StringXml:
            read = tables.loadFromXmlFile(c.file);
            break;
        case Kind::StringBin:
            read = tables.loadFromBinFile(c.file);
            break;
        case Kind::QuestXml:
            read = quests.initFromXmlFile(c.file);
            break;
        case Kind::QuestBin:
            read = quests.initFromBinFile(c.file);
            break;
        }
        EXPECT_FALSE(read) << c.file;
        EXPECT_EQ(LogMessages::count(m_log.errors, {c.file, c.reason}), 1u) << c.file;
        EXPECT_EQ(tables.getStringTable("Interface"), nullptr) << c.file;
        if (c.kind == Kind::QuestBin)
        {
            EXPECT_TRUE(quests.getQuests().empty()) << c.file << ": half-read quests left in the description";
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Quests

const char* const QuestXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<QuestManager>
    <Quest name="Global">
        <Item name="RelaxModusOn" done="false"/>
        <Item name="MetTheCaptain" done="true"/>
        <Variable name="Count" type="int" value="0"/>
        <Variable name="Coins" value="-12"/>
    </Quest>
    <Quest name="Act1">
        <Item name="FoundKey"/>
        <Item done="true"/>
        <Variable name="Ratio" type="float" value="0.5"/>
    </Quest>
</QuestManager>
)";

struct ExpectedItem
{
    const char* quest;
    const char* item;
    bool done;
};
struct ExpectedVariable
{
    const char* quest;
    const char* variable;
    int value;
};

const ExpectedItem QuestItems[] = {
    {"Global", "RelaxModusOn", false},
    {"Global", "MetTheCaptain", true},
    {"Act1", "FoundKey", false},
};
const ExpectedVariable QuestVariables[] = {
    {"Global", "Count", 0},
    {"Global", "Coins", -12},
};

void expectQuestsAtStart(const QuestManager& manager, const std::string& context)
{
    for (const ExpectedItem& e : QuestItems)
    {
        Quest* quest = manager.getByName(e.quest);
        ASSERT_NE(quest, nullptr) << context << " " << e.quest;
        EXPECT_TRUE(quest->hasChecklistItem(e.item)) << context << " " << e.item;
        EXPECT_EQ(quest->isDone(e.item), e.done) << context << " " << e.item;
    }
    for (const ExpectedVariable& e : QuestVariables)
    {
        Quest* quest = manager.getByName(e.quest);
        ASSERT_NE(quest, nullptr) << context << " " << e.quest;
        EXPECT_TRUE(quest->hasCustomVariable(e.variable)) << context << " " << e.variable;
        EXPECT_EQ(quest->getCustomIntVariable(e.variable), e.value) << context << " " << e.variable;
    }
}

TEST_F(StoryFiles, QuestsReadTheSameFromXmlAndBinary)
{
    writeFile("act1.quest_manager.xml", QuestXml);
    QuestManagerDesc xml;
    ASSERT_TRUE(xml.initFromXmlFile("act1.quest_manager.xml"));
    EXPECT_EQ(LogMessages::count(m_log.warnings, {"act1.quest_manager.xml", "row 11", "without a name"}), 1u);
    EXPECT_EQ(LogMessages::count(m_log.warnings, {"act1.quest_manager.xml", "row 12", "'float'"}), 1u);
    ASSERT_TRUE(xml.storeAsBinFile("quests.bin"));
    QuestManagerDesc binary;
    ASSERT_TRUE(binary.initFromBinFile("quests.bin"));
    ASSERT_TRUE(xml.storeAsXmlFile("written.quest_manager.xml"));
    QuestManagerDesc written;
    ASSERT_TRUE(written.initFromXmlFile("written.quest_manager.xml"));

    const std::pair<const char*, const QuestManagerDesc*> forms[] = {
        {"XML", &xml}, {"binary", &binary}, {"XML written back", &written}};
    for (const auto& [context, desc] : forms)
    {
        QuestManager manager;
        manager.initFromObjectDesc(*desc);
        expectQuestsAtStart(manager, context);
        EXPECT_FALSE(manager.getByName("Act1")->hasCustomVariable("Ratio")) << context;
        EXPECT_EQ(manager.getStateDesc().getQuests().size(), 2u) << context;
    }
    EXPECT_TRUE(m_log.errors.empty());
}

TEST_F(StoryFiles, InitFromObjectDescReturnsKnownQuestsToTheirStart)
{
    writeFile("act1.quest_manager.xml", QuestXml);
    QuestManagerDesc desc;
    ASSERT_TRUE(desc.initFromXmlFile("act1.quest_manager.xml"));
    QuestManager manager;
    manager.initFromObjectDesc(desc);

    Quest* global = manager.getByName("Global", true);
    global->setDone("RelaxModusOn", true);
    global->setCustomIntVariable("Coins", 40);
    manager.getByName("Act1")->setDone("FoundKey", true);

    // Another file, read into the same description, brings another quest only.
    writeFile("act2.quest_manager.xml", R"(<QuestManager><Quest name="Act2"><Item name="Sailed"/></Quest>
                                           </QuestManager>)");
    ASSERT_TRUE(desc.initFromXmlFile("act2.quest_manager.xml"));
    manager.initFromObjectDesc(desc);
    expectQuestsAtStart(manager, "after another file");
    ASSERT_NE(manager.getByName("Act2"), nullptr);
    EXPECT_FALSE(manager.getByName("Act2")->isDone("Sailed"));

    // An empty description resets all the same, as when no quest file is found.
    global->setCustomIntVariable("Count", 3);
    manager.initFromObjectDesc(QuestManagerDesc());
    expectQuestsAtStart(manager, "after an empty description");

    // A quest named again: its new start replaces the old one, and its new entries join the old ones.
    QuestManagerDesc again;
    again.getQuests().push_back({"Global", {{"RelaxModusOn", true}, {"Extra", true}}, {{"Count", 7}}});
    manager.initFromObjectDesc(again);
    global->setCustomIntVariable("Count", 8);
    manager.initFromObjectDesc(QuestManagerDesc());
    EXPECT_TRUE(global->isDone("RelaxModusOn"));
    EXPECT_TRUE(global->isDone("Extra"));
    EXPECT_TRUE(global->isDone("MetTheCaptain"));
    EXPECT_EQ(global->getCustomIntVariable("Count"), 7);
    EXPECT_EQ(global->getCustomIntVariable("Coins"), -12);
}

TEST_F(StoryFiles, UnknownQuestsItemsAndVariablesAreRefused)
{
    QuestManager manager;
    QuestManagerDesc desc;
    desc.getQuests().push_back({"Global", {{"RelaxModusOn", false}}, {{"Count", 1}}});
    desc.getQuests().push_back({ObjectName(), {{"Orphan", true}}, {}});
    manager.initFromObjectDesc(desc);

    EXPECT_EQ(manager.getByName("Nowhere"), nullptr);
    EXPECT_THROW(manager.getByName("Nowhere", true), UnknownObjectException);
    EXPECT_EQ(manager.getByName(ObjectName()), nullptr);
    Quest* global = manager.getByName("Global", true);

    m_log.warnings.clear();
    EXPECT_FALSE(global->setDone("RelaxModusOff", true));
    EXPECT_FALSE(global->hasChecklistItem("RelaxModusOff"));
    EXPECT_FALSE(global->isDone("RelaxModusOff"));
    EXPECT_FALSE(global->setCustomIntVariable("Cuont", 5));
    EXPECT_FALSE(global->hasCustomVariable("Cuont"));
    EXPECT_EQ(global->getCustomIntVariable("Cuont"), 0);
    EXPECT_EQ(global->getCustomIntVariable("Count"), 1);
    EXPECT_EQ(LogMessages::count(m_log.warnings, {"'Global'", "'RelaxModusOff'"}), 2u);
    EXPECT_EQ(LogMessages::count(m_log.warnings, {"'Global'", "'Cuont'"}), 2u);
}

TEST_F(StoryFiles, SavedQuestStateComesBackOverTheStart)
{
    writeFile("act1.quest_manager.xml", QuestXml);
    QuestManagerDesc desc;
    ASSERT_TRUE(desc.initFromXmlFile("act1.quest_manager.xml"));
    QuestManager manager;
    manager.initFromObjectDesc(desc);
    Quest* global = manager.getByName("Global");
    global->setDone("RelaxModusOn", true);
    global->setCustomIntVariable("Coins", 99);

    // A save that lacks a known quest and names one that is no longer known.
    QuestManagerDesc saved = manager.getStateDesc();
    std::erase_if(saved.getQuests(), [](const QuestDesc& quest) { return quest.name == "Act1"; });
    saved.getQuests().push_back({"Removed", {{"Gone", true}}, {}});
    ASSERT_TRUE(saved.storeAsBinFile("state.bin"));
    QuestManagerDesc loaded;
    ASSERT_TRUE(loaded.initFromBinFile("state.bin"));

    global->setCustomIntVariable("Count", 5);
    manager.getByName("Act1")->setDone("FoundKey", true);
    m_log.warnings.clear();
    manager.applyStateDesc(loaded);

    EXPECT_TRUE(global->isDone("RelaxModusOn"));
    EXPECT_TRUE(global->isDone("MetTheCaptain"));
    EXPECT_EQ(global->getCustomIntVariable("Coins"), 99);
    EXPECT_EQ(global->getCustomIntVariable("Count"), 0);
    EXPECT_FALSE(manager.getByName("Act1")->isDone("FoundKey"));
    EXPECT_EQ(manager.getByName("Removed"), nullptr);
    EXPECT_EQ(LogMessages::count(m_log.warnings, {"'Removed'"}), 1u);
}

} // namespace
