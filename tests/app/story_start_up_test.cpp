// What start-up makes of the story: the choice presenter registered from the first steps to shut-down, the
// conversations and cutscenes of the media, the conversation cameras in the main level, and a cutscene that plays its
// steps over "Main".

#include "GameDirectory.h"
#include "TumoApplicationModule.h"
#include "hud/TumoMultiChoicePresenter.h"
#include "support/GameFixture.h"

#include "engine/core/GameObject.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/GameState.h"
#include "engine/scene/Level.h"
#include "engine/scene/LevelManager.h"
#include "engine/story/Conversation.h"
#include "engine/story/Cutscene.h"

#include <gtest/gtest.h>

namespace
{

using Koro::ObjectName;

constexpr float Step = 0.05f;

class StoryStartUpTest : public Koro::Testing::GameFixture
{
protected:
    void write(const std::string& file, const std::string& text)
    {
        Koro::Testing::writeTextFile(directory.path() / "media" / file, text);
    }
    void start()
    {
        Koro::Testing::GameOptions options = directory.options({{"game_mode", "None"}, {"starting_level", "stage"}});
        options.step = Step;
        boot(options);
        game().advance(Step);
    }
    static ObjectName topState() { return Koro::GameStateManager::getInstance().getTopGameStateName(); }

    Tumo::Testing::GameDirectory directory{{"stage"}};
};

TEST_F(StoryStartUpTest, StartUpReadsTheStoryAndPlacesTheCamerasAndShutDownTakesThePresenterBack)
{
    write("a.conversation.xml", R"(<Conversation name="a"><Block name="b"/></Conversation>)");
    write("b.conversation.xml", R"(<Conversation name="b"><Block name="b"/></Conversation>)");
    write("c.cutscene.xml", R"(<Cutscene name="c"/>)");
    write("nameless.conversation.xml", R"(<Conversation><Block name="b"/></Conversation>)");
    write("close_cameras.description.xml", R"(<GameObject name="close_cams"/>)");
    write("wide_cameras.description.xml", R"(<GameObject name="close_cams"/>)");
    start();

    EXPECT_NE(Koro::ConversationManager::getInstance().getByName(ObjectName("a")), nullptr);
    EXPECT_NE(Koro::ConversationManager::getInstance().getByName(ObjectName("b")), nullptr);
    EXPECT_TRUE(Koro::CutsceneManager::getInstance().has(ObjectName("c")));
    EXPECT_TRUE(game().logContains("2 conversation(s) read"));
    EXPECT_TRUE(game().logContains("nameless.conversation.xml': it has no name"));
    // Asked to, the manager writes the binary form of each file beside it.
    EXPECT_EQ(Koro::ConversationManager::getInstance().createAll(false, true), 2u);
    Koro::ConversationDesc stored;
    ASSERT_TRUE(stored.initFromBinFile((directory.path() / "media" / "b.conversation.bin").string()));
    EXPECT_EQ(stored.getObjectName(), ObjectName("b"));
    ASSERT_EQ(stored.getBlocks().size(), 1u);

    // The close cameras are read and placed; the wide ones would take a name the level holds, and are left out.
    const Koro::GameObject* close = Koro::ConversationManager::getInstance().getCloseCameraParentObject();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getName(), ObjectName("close_cams"));
    EXPECT_EQ(Koro::LevelManager::getInstance().getMainLevel()->getByName(ObjectName("close_cams"), false), close);
    EXPECT_EQ(Koro::ConversationManager::getInstance().getWideCameraParentObject(), nullptr);
    EXPECT_TRUE(game().logContains("The conversation cameras of 'wide_cameras.description.xml' are not used"));

    Tumo::MultiChoicePresenter* presenter = Tumo::MultiChoicePresenter::getInstancePtr();
    ASSERT_NE(presenter, nullptr);
    EXPECT_EQ(Koro::ConversationPresenter::getConversationMultiChoicePresenter(), presenter);
    EXPECT_TRUE(
        Tumo::TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule())->shutdown());
    EXPECT_EQ(Tumo::MultiChoicePresenter::getInstancePtr(), nullptr);
    EXPECT_EQ(Koro::ConversationPresenter::getConversationMultiChoicePresenter(), nullptr);
}

TEST_F(StoryStartUpTest, ACutscenePlaysItsStepsInTurnOverMainAndEnds)
{
    // The steps tell the presenter which side the next bubble takes, which the test can read.
    write("turns.cutscene.xml", R"xml(<Cutscene name="turns">
        <Step seconds="0.5" script="TumoApp:setNextBubbleIsRight(true)"/>
        <Step seconds="0.5" script="TumoApp:setNextBubbleIsLeft(true)"/>
    </Cutscene>)xml");
    start();
    Koro::CutsceneManager& cutscenes = Koro::CutsceneManager::getInstance();
    const Tumo::MultiChoicePresenter& presenter = Tumo::MultiChoicePresenter::getInstance();

    ASSERT_TRUE(cutscenes.play(ObjectName("turns")));
    EXPECT_EQ(topState(), ObjectName("Cutscene"));
    EXPECT_FALSE(cutscenes.play(ObjectName("turns")));
    game().advance(0.6f);
    EXPECT_FALSE(presenter.isNextBubbleLeft());
    EXPECT_TRUE(cutscenes.isPlaying());
    game().advance(0.5f);
    EXPECT_TRUE(presenter.isNextBubbleLeft());
    EXPECT_FALSE(cutscenes.isPlaying());
    EXPECT_EQ(topState(), ObjectName("Main"));
}

} // namespace
