// A game saved in the middle of play comes back whole in another process: the save is made by a child process that
// plays the sample, and the test's own process, which has run no game before, boots over the same user folder and
// loads it.

#include "TumoApplicationModule.h"
#include "hud/TumoInterface.h"
#include "hud/TumoMultiChoicePresenter.h"
#include "save/SavedGameText.h"
#include "sprites/TumoSpriteInteractionComponent.h"
#include "support/GameFixture.h"

#include "engine/core/GameObject.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/runtime/Application.h"
#include "engine/scene/LevelManager.h"
#include "engine/sound/SoundManagerOAL.h"

#include "hud/SamplePlay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
using Koro::ObjectName;
using Koro::Testing::describeGame;
using Koro::Testing::GameOptions;
using Koro::Testing::GameSession;
using Tumo::Interface;
using Tumo::TumoApplicationModule;
using Tumo::Testing::clickObject;
using Tumo::Testing::clickWindow;
using Tumo::Testing::SampleSettleSeconds;

constexpr unsigned int MusicPriority = 85;
constexpr const char* SaveName = "savegame_1.sav";
constexpr const char* ExpectedStateFile = "played.txt";

GameOptions sessionOptions(const fs::path& user, const char* startingLevel)
{
    GameOptions options = Tumo::Testing::sampleOptions(startingLevel);
    options.userDirectory = user;
    return options;
}

Interface& hud()
{
    return Interface::getInstance();
}

TumoApplicationModule& module()
{
    return *TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule());
}

void enter(GameSession& game, const char* level)
{
    Koro::LevelManager::getInstance().setMainLevelName(ObjectName(level));
    game.advance(SampleSettleSeconds);
}

/// The child's part: progress in the wreck and on the dock, the key in hand, the mask on and music playing.
void playAndSave(const fs::path& user)
{
    GameSession game(sessionOptions(user, "dock"));
    game.advance(SampleSettleSeconds);
    enter(game, "shipwreck");
    ASSERT_TRUE(module().getSearchMaskEnabled());
    clickObject(game, "doubloon");
    ASSERT_FALSE(hud().hasTextIconEntry(ObjectName("doubloon")));

    enter(game, "dock");
    clickObject(game, "anchor");
    ASSERT_FALSE(hud().hasTextIconEntry(ObjectName("anchor")));
    clickObject(game, "key");
    clickWindow(game, hud().inventoryImageWindows[0]);
    ASSERT_EQ(hud().getCursorItemName(), ObjectName("key"));
    game.application().executeScriptLine("TumoApp:setSearchMaskEnabled(true)");
    // The speakers of the talk at the dock, the next bubble on the right side.
    game.application().executeScriptLine("TumoApp:setLeftSpeakerImage('speaker_lamplighter.png', false)");
    game.application().executeScriptLine("TumoApp:setRightSpeakerImage('speaker_dockhand.png', true)");
    ASSERT_FALSE(Tumo::MultiChoicePresenter::getInstance().isNextBubbleLeft());
    ASSERT_TRUE(Koro::SoundManagerOAL::getInstance().playMusic(ObjectName("ambient_harbour"), MusicPriority, false,
                                                               false, false));
    game.advance(1.0f);

    ASSERT_TRUE(module().saveGame(SaveName));
    Koro::Testing::writeTextFile(user / ExpectedStateFile, describeGame());
    EXPECT_FALSE(game.logContains("ERROR")) << game.logText();
}

TEST(SaveRoundTrip, AGameSavedInTheMiddleOfPlayIsTheSameInANewProcess)
{
    Koro::Testing::ScratchDirectory scratch;
    const fs::path user = scratch.path() / "user";
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        playAndSave(user);
        std::fflush(nullptr);
        // Straight out: the test's own exit belongs to the parent.
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the process that played and saved failed";
    const std::string played = Koro::Testing::readTextFile(user / ExpectedStateFile);

    GameSession game(sessionOptions(user, "last"));
    game.advance(SampleSettleSeconds);
    EXPECT_EQ(Koro::LevelManager::getInstance().getMainLevelName(), ObjectName("dock")) << "the newest save's level";
    const std::string fresh = describeGame();
    ASSERT_TRUE(module().loadGame(SaveName));
    EXPECT_EQ(describeGame(), played);
    EXPECT_NE(fresh, played);
    EXPECT_EQ(hud().getCursorItemName(), ObjectName("key"));
    EXPECT_TRUE(module().getSearchMaskEnabled());
    EXPECT_EQ(Koro::SoundManagerOAL::getInstance().getCurrentMusicName().toString(), "Shared/ambient_harbour");

    // The other level's progress waits in its kept state.
    enter(game, "shipwreck");
    const Koro::GameObject* doubloon =
        Koro::LevelManager::getInstance().getGameObjectByName(ObjectName("doubloon"), nullptr);
    ASSERT_NE(doubloon, nullptr);
    EXPECT_FALSE(doubloon->isActive());
    EXPECT_TRUE(module().getSearchMaskEnabled());
    EXPECT_FALSE(game.logContains("ERROR")) << game.logText();
}

} // namespace
