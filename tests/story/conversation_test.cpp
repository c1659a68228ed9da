// Conversation and cutscene descriptions: the same from XML, from the binary form and from XML written back, with
// what cannot be used skipped and named; and what a conversation tells about its blocks, speakers and jumps.

#include "engine/core/Log.h"
#include "engine/core/ResourceLoader.h"
#include "engine/story/Conversation.h"
#include "engine/story/Cutscene.h"

#include "support/ResourceFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{

namespace fs = std::filesystem;
using namespace Koro;
using Koro::Testing::Bytes;
using Koro::Testing::LogMessages;

class StoryDescriptions : public Koro::Testing::ResourceFolderTest
{
};

const char* const TalkXml = R"xml(<Conversation name="talk" stringTable="Talk">
    <Block name="start" next="ask">
        <Sentence speaker="ann" text="ID_HELLO" script="Greet('a &amp; b')"/>
        <Sentence text="ID_LOST"/>
        <Sentence speaker="ben" text="ID_HI"/>
        <Remark speaker="ben" text="ID_HM"/>
    </Block>
    <Block next="start"/>
    <Block name="ask">
        <Choice speaker="ann" text="ID_GO" next="start"/>
        <Choice speaker="carl" text="ID_BYE"/>
    </Block>
</Conversation>
)xml";

void expectTalk(const ConversationDesc& desc, const std::string& form)
{
    SCOPED_TRACE(form);
    EXPECT_EQ(desc.getObjectName(), ObjectName("talk"));
    EXPECT_EQ(desc.getStringTableName(), ObjectName("Talk"));
    const auto& blocks = desc.getBlocks();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].name, ObjectName("start"));
    EXPECT_EQ(blocks[0].next, ObjectName("ask"));
    ASSERT_EQ(blocks[0].sentences.size(), 2u);
    EXPECT_EQ(blocks[0].sentences[0].speaker, ObjectName("ann"));
    EXPECT_EQ(blocks[0].sentences[0].text, ObjectName("ID_HELLO"));
    EXPECT_EQ(blocks[0].sentences[0].script, "Greet('a & b')");
    EXPECT_EQ(blocks[0].sentences[1].speaker, ObjectName("ben"));
    EXPECT_TRUE(blocks[0].choices.empty());
    EXPECT_FALSE(blocks[1].next.isValid());
    ASSERT_EQ(blocks[1].choices.size(), 2u);
    EXPECT_EQ(blocks[1].choices[0].next, ObjectName("start"));
    EXPECT_FALSE(blocks[1].choices[1].next.isValid());
    EXPECT_TRUE(blocks[1].choices[1].script.empty());
}

TEST_F(StoryDescriptions, AConversationReadsTheSameFromXmlBinaryAndXmlWrittenBack)
{
    writeFile("talk.conversation.xml", TalkXml);
    ConversationDesc xml;
    ASSERT_TRUE(xml.initFromXmlFile("talk.conversation.xml"));
    for (const char* skipped : {"row 4: ignoring a \"Sentence\" without a speaker or a text",
                                "row 6: ignoring the element \"Remark\"", "row 8: ignoring a block without a name"})
        EXPECT_NE(m_log.all.find(skipped), std::string::npos) << skipped << " in:\n" << m_log.all;

    ASSERT_TRUE(xml.storeAsBinFile("talk.conversation.bin"));
    ConversationDesc binary;
    ASSERT_TRUE(binary.initFromBinFile("talk.conversation.bin"));
    ASSERT_TRUE(xml.storeAsXmlFile("written.conversation.xml"));
    ConversationDesc written;
    ASSERT_TRUE(written.initFromXmlFile("written.conversation.xml"));
    expectTalk(xml, "xml");
    expectTalk(binary, "binary");
    expectTalk(written, "xml written back");

    // Another kind of file is refused by its root.
    writeFile("quests.conversation.xml", "<QuestManager/>");
    EXPECT_FALSE(written.initFromXmlFile("quests.conversation.xml"));
    EXPECT_NE(m_log.all.find("the root element should be \"Conversation\""), std::string::npos);
}

TEST_F(StoryDescriptions, AConversationKnowsItsChoicesSpeakersAndJumps)
{
    writeFile("talk.conversation.xml", TalkXml);
    ConversationDesc desc;
    ASSERT_TRUE(desc.initFromXmlFile("talk.conversation.xml"));
    ConversationManager manager;
    Conversation* talk = manager.add(desc);
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(manager.getByName(ObjectName("talk")), talk);
    EXPECT_EQ(talk->getFirstBlock()->getName(), ObjectName("start"));

    const ConversationBlock* ask = talk->getBlock(ObjectName("ask"));
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->getMultiChoiceElements(true).size(), 2u);
    EXPECT_EQ(talk->getFirstBlock()->getMultiChoiceElements(true).size(), 0u);
    EXPECT_EQ(talk->getFirstBlock()->getMultiChoiceElements(false).size(), 2u);
    EXPECT_TRUE(ask->getMultiChoiceElements(true).front()->isChoice());
    EXPECT_EQ(talk->getSpeakerNames(),
              (std::vector<ObjectName>{ObjectName("ann"), ObjectName("ben"), ObjectName("carl")}));
    EXPECT_EQ(talk->findUnknownTarget(), "");

    // A jump to a block that is not there is found, whether a block's or a choice's.
    for (bool fromChoice : {false, true})
    {
        ConversationDesc broken;
        ASSERT_TRUE(broken.initFromXmlFile("talk.conversation.xml"));
        if (fromChoice)
            broken.getBlocks()[1].choices[1].next = ObjectName("nowhere");
        else
            broken.getBlocks()[1].next = ObjectName("nowhere");
        Conversation* replaced = manager.add(broken);
        ASSERT_NE(replaced, nullptr);
        EXPECT_EQ(replaced->findUnknownTarget(), "the block 'ask' jumps to the unknown block 'nowhere'");
    }

    // Without a running game nothing starts, and an unknown name is reported.
    EXPECT_FALSE(manager.start(ObjectName("absent")));
    EXPECT_NE(m_log.all.find("There is no conversation named 'absent'"), std::string::npos);
    ConversationDesc nameless;
    EXPECT_EQ(manager.add(nameless), nullptr);
}

TEST_F(StoryDescriptions, ARoundOfEmptyBlocksIsFoundAndRefused)
{
    struct Block
    {
        const char* name;
        const char* next;
        bool speaks;
    };
    struct Case
    {
        std::vector<Block> blocks;
        const char* found;
    };
    // Only a round in which no block has a line would run without end; a round with a line waits for the player.
    const Case cases[] = {
        {{{"a", "a", false}}, "the empty blocks from 'a' on jump round without end"},
        {{{"a", "b", false}, {"b", "a", false}}, "the empty blocks from 'a' on jump round without end"},
        {{{"a", "b", false}, {"b", "c", false}, {"c", "b", false}},
         "the empty blocks from 'a' on jump round without end"},
        {{{"a", "b", false}, {"b", "a", true}}, ""},
        {{{"a", "b", false}, {"b", "", false}}, ""},
    };
    ConversationManager manager;
    for (const Case& c : cases)
    {
        ConversationDesc desc;
        desc.setObjectName(ObjectName("round"));
        for (const Block& block : c.blocks)
        {
            ConversationBlockDesc& added = desc.getBlocks().emplace_back();
            added.name = ObjectName(block.name);
            added.next = ObjectName(block.next);
            if (block.speaks)
                added.sentences.push_back({ObjectName("ann"), ObjectName("ID_HI"), "", ObjectName()});
        }
        Conversation* round = manager.add(desc);
        ASSERT_NE(round, nullptr);
        EXPECT_EQ(round->findEmptyRound(), c.found) << c.blocks.size() << " blocks";
    }
}

TEST_F(StoryDescriptions, ACutsceneReadsTheSameFromXmlAndBinaryWithoutUnusableSteps)
{
    writeFile("intro.cutscene.xml", R"xml(<Cutscene name="intro">
        <Step script="first()"/>
        <Step seconds="1.5" script="second()"/>
        <Step seconds="-1" script="never()"/>
        <Step seconds="soon" script="never()"/>
        <Step seconds="2"/>
        <Pause seconds="2"/>
    </Cutscene>)xml");
    CutsceneDesc xml;
    ASSERT_TRUE(xml.initFromXmlFile("intro.cutscene.xml"));
    for (const char* skipped : {"row 4: ignoring the element \"Step\"", "row 5: ignoring the element \"Step\"",
                                "row 6: ignoring the element \"Step\"", "row 7: ignoring the element \"Pause\""})
        EXPECT_NE(m_log.all.find(skipped), std::string::npos) << skipped << " in:\n" << m_log.all;
    ASSERT_TRUE(xml.storeAsBinFile("intro.cutscene.bin"));
    CutsceneDesc binary;
    ASSERT_TRUE(binary.initFromBinFile("intro.cutscene.bin"));
    for (const CutsceneDesc* desc : {&xml, &binary})
    {
        EXPECT_EQ(desc->getObjectName(), ObjectName("intro"));
        ASSERT_EQ(desc->getSteps().size(), 2u);
        EXPECT_EQ(desc->getSteps()[0].seconds, 0.0f);
        EXPECT_EQ(desc->getSteps()[0].script, "first()");
        EXPECT_EQ(desc->getSteps()[1].seconds, 1.5f);
        EXPECT_EQ(desc->getSteps()[1].script, "second()");
    }
    CutsceneManager manager;
    EXPECT_TRUE(manager.add(binary));
    EXPECT_TRUE(manager.has(ObjectName("intro")));
    EXPECT_FALSE(manager.play(ObjectName("outro")));
    EXPECT_NE(m_log.all.find("There is no cutscene named 'outro'"), std::string::npos);
}

} // namespace
