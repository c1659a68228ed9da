// The sample game played from the title to the ending by a player at the real launcher: the pointer and keyboard of
// a screen of the test's own, the window's pixels and the game's log as the only things watched. The game is saved
// and quit through the menus on the map, and a second launcher loads the save from the title and plays on. Once for
// each form of the media: the staged sources and the release folder.

#include "support/GameSession.h"
#include "support/Launcher.h"
#include "support/SampleRoad.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using namespace Koro::Testing;
using SampleRoad::Spot;

/// A sanitised build renders every frame in software, on a machine that other builds keep busy; no step of a
/// player takes a tenth of this.
constexpr std::chrono::seconds StepLimit{300};
/// How long a click may go unanswered before the player clicks again, and how often the player tries.
constexpr std::chrono::seconds AnswerLimit{60};
constexpr int ClickAttempts = 3;
/// The window shows nothing new between two looks at it this many times in a row: what was set off has played out.
constexpr int StableLooks = 2;
/// A picture kept to compare with much later must not be a frame of a fade that a busy machine held still for a
/// moment: it has to stay the same for this long.
constexpr std::chrono::seconds LongStill{3};

const char* const WindowTitle = "Tumo - QEL";
const char* const LevelEntered = "The main level is now '";
/// What the log says at the start of a line of each level that must not come.
const char* const BadLogLevels[] = {"ERROR ", "WARNING "};
/// Where the game writes the ids of texts its string tables lack.
const char* const MissingTextsFile = "missingStringIDs";

struct Colour
{
    int red;
    int green;
    int blue;
    int tolerance;
};
/// The menus' colour of the element under the pointer, and the talk's colour of the choice under it.
/// Close enough to keep the gold of the splash screens' pictures out.
constexpr Colour MenuHover{255, 209, 89, 10};
constexpr Colour ChoiceHover{255, 255, 255, 6};
/// How many pixels of that colour show that an element's text is lit, not a stray edge of a picture.
constexpr int HighlightPixels = 150;

/// The part of a menu element's middle where its text lies, and of a choice's line.
constexpr int MenuTextHalfWidth = 100;
constexpr int MenuTextHalfHeight = 18;
constexpr int ChoiceLeft = 70;
constexpr int ChoiceWidth = 900;
constexpr int ChoiceHalfHeight = 10;
/// The middle of an object's picture, and how much of it must change for the object to have gone or changed.
constexpr int ObjectHalfSide = 12;
constexpr int ObjectChangedPixels = 20;
/// The band in which the game shows its messages, over the bottom of the scene.
constexpr PixelBox MessageBand{128, 768, 1024, 96};
constexpr int MessageChangedPixels = 200;
/// Where the pointer rests, with a piece in the hand, far from the chart's places and from the message band.
constexpr Spot TableTop{"the table's far edge", 640, 100};
/// Where the pointer aims at a chart's place, from its middle: well inside the place.
constexpr int AimOffsetX = 60;
constexpr int AimOffsetY = 40;
/// A piece turns by a quarter each time; the fourth turn brings it back.
constexpr int QuarterTurns = 4;
/// X's numbers of the mouse buttons.
constexpr int LeftButton = 1;
constexpr int RightButton = 3;

PixelBox around(const Spot& spot, int halfWidth, int halfHeight)
{
    return {spot.x - halfWidth, spot.y - halfHeight, 2 * halfWidth + 1, 2 * halfHeight + 1};
}

int countColour(const ScreenShot& shot, const PixelBox& box, const Colour& colour)
{
    int count = 0;
    for (int y = std::max(box.y, 0); y < std::min(box.y + box.height, shot.height); ++y)
        for (int x = std::max(box.x, 0); x < std::min(box.x + box.width, shot.width); ++x)
        {
            const std::size_t at = (static_cast<std::size_t>(y) * shot.width + x) * 3;
            if (std::abs(shot.rgb[at] - colour.red) <= colour.tolerance &&
                std::abs(shot.rgb[at + 1] - colour.green) <= colour.tolerance &&
                std::abs(shot.rgb[at + 2] - colour.blue) <= colour.tolerance)
                ++count;
        }
    return count;
}

/// A form of the sample's media and what the launcher is told to play it.
struct MediaForm
{
    const char* name;
    bool release;
};

void PrintTo(const MediaForm& form, std::ostream* out)
{
    *out << form.name;
}

class PlayThroughTest : public ::testing::TestWithParam<MediaForm>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_screen.started()) << "no Xvfb of the test's own";
        m_user = m_scratch.path() / "user";
        if (GetParam().release)
        {
            m_game = stagedGameDirectory().parent_path() / "game-release";
            m_settings.push_back("binary_files=true");
        }
        else
        {
            // Tests in other processes write binary descriptions beside the staged sources meanwhile.
            m_game = m_scratch.path() / "game";
            copyStagedGame(m_game);
        }
    }

    fs::path log() const { return m_user / "logs" / "game.log"; }

    /// A launcher on the test's screen, as a player starts it, until its window shows.
    void start()
    {
        ++m_process;
        m_logSeen = 0;
        const fs::path folder = m_scratch.path() / ("process" + std::to_string(m_process));
        fs::create_directories(folder);
        std::vector<std::string> arguments{"--user-dir", m_user.string(), "--game-dir", m_game.string(),
                                           "window_size=" + std::to_string(SampleRoad::WindowWidth) + "x" +
                                               std::to_string(SampleRoad::WindowHeight)};
        arguments.insert(arguments.end(), m_settings.begin(), m_settings.end());
        m_launcher = std::make_unique<Launcher>(folder, arguments, m_screen.display());
        ASSERT_TRUE(m_launcher->started());
        m_driver = ScreenDriver(m_screen.display());
        ASSERT_TRUE(
            waitFor(*m_launcher, StepLimit, [&] { return m_driver.findWindow(m_launcher->pid(), WindowTitle); }))
            << "process " << m_process << ": no window came\n"
            << m_launcher->err();
    }

    /// Waits until `done` holds for what the window shows; `step` names what did not come.
    void awaitShot(const std::string& step, const std::function<bool(const ScreenShot&)>& done)
    {
        ScreenShot shot;
        const bool came = waitFor(*m_launcher, StepLimit,
                                  [&]
                                  {
                                      shot = m_driver.capture();
                                      return !shot.empty() && done(shot);
                                  });
        if (came)
            return;
        // What the window showed last, and what it was compared with, for a person to look at.
        const fs::path shown =
            fs::path(::testing::TempDir()) / (std::string("play_through_") + GetParam().name + ".ppm");
        const fs::path compared =
            fs::path(::testing::TempDir()) / (std::string("play_through_") + GetParam().name + "_before.ppm");
        writePpm(shot, shown);
        writePpm(m_settled, compared);
        FAIL() << failure(step) << "\nthe window's last picture: " << shown << ", the one before: " << compared;
    }

    /// A shot once the window has stopped changing.
    ScreenShot settled(const std::string& step, std::chrono::steady_clock::duration stillFor = {})
    {
        ScreenShot previous;
        int same = 0;
        auto stillSince = std::chrono::steady_clock::now();
        awaitShot("the window to settle before " + step,
                  [&](const ScreenShot& shot)
                  {
                      const auto now = std::chrono::steady_clock::now();
                      same = (!previous.empty() &&
                              countChangedPixels(previous, shot, {0, 0, shot.width, shot.height}) == 0)
                                 ? same + 1
                                 : 0;
                      if (same == 0)
                          stillSince = now;
                      previous = shot;
                      return same + 1 >= StableLooks && now - stillSince >= stillFor;
                  });
        m_settled = previous;
        return previous;
    }

    /// Clicks an object of the scene and waits until the middle of its picture changes: it went, opened or moved.
    /// A still picture does not prove that the game takes clicks yet: a machine busy enough stalls it in a fade
    /// between two frames. Unanswered for long, the player clicks again, as a player would.
    void clickAndSee(const Spot& object)
    {
        ASSERT_TRUE(m_driver.move(object.x, object.y));
        const ScreenShot before = settled(object.name);
        ASSERT_FALSE(HasFatalFailure());
        const PixelBox middle = around(object, ObjectHalfSide, ObjectHalfSide);
        const auto changed = [&](const ScreenShot& shot)
        { return countChangedPixels(before, shot, middle) >= ObjectChangedPixels; };
        for (int attempt = 1; attempt < ClickAttempts; ++attempt)
        {
            ASSERT_TRUE(click(object.x, object.y, LeftButton));
            ScreenShot shot;
            if (waitFor(*m_launcher, AnswerLimit,
                        [&] { return !(shot = m_driver.capture()).empty() && changed(shot); }))
                return;
        }
        ASSERT_TRUE(click(object.x, object.y, LeftButton));
        awaitShot(std::string("a change where ") + object.name + " was clicked", changed);
    }

    /// A click as the player gives it; what the log says from now on answers it.
    bool click(int x, int y, int button = LeftButton)
    {
        m_logSeen = readTextFile(log()).size();
        return m_driver.click(x, y, button);
    }

    /// Waits for the log to say, after the last click, that the main level is now `level`.
    void awaitLevel(const std::string& level)
    {
        std::string line(LevelEntered);
        line.append(level).append("'.");
        std::size_t found = std::string::npos;
        const bool came = waitFor(*m_launcher, StepLimit,
                                  [&]
                                  {
                                      found = readTextFile(log()).find(line, m_logSeen);
                                      return found != std::string::npos;
                                  });
        ASSERT_TRUE(came) << failure("the level '" + level + "'");
    }

    /// The launcher ends by itself, having logged no error, no warning and no missing text.
    void awaitCleanEnd()
    {
        const bool ended = waitFor(*m_launcher, StepLimit, [&] { return m_launcher->hasEnded(); });
        ASSERT_TRUE(ended) << failure("the end of the process");
        EXPECT_EQ(m_launcher->status(), 0) << m_launcher->err();
        EXPECT_EQ(m_launcher->err(), "");
        const std::string text = readTextFile(log());
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            for (const char* level : BadLogLevels)
                EXPECT_NE(line.rfind(level, 0), 0u) << "process " << m_process << ": " << line;
        EXPECT_EQ(readTextFile(m_user / "logs" / MissingTextsFile), "") << "process " << m_process;
        // The next process writes a log of its own; the waits look only at that one.
        fs::rename(log(), m_user / "logs" / ("game-" + std::to_string(m_process) + ".log"));
    }

    /// Points at a menu element until it lights up, as it does once its menu takes input.
    void pointAt(const Spot& element)
    {
        const PixelBox text = around(element, MenuTextHalfWidth, MenuTextHalfHeight);
        ASSERT_TRUE(m_driver.move(element.x, element.y));
        awaitShot(std::string("the menu element ") + element.name + " to light up",
                  [&](const ScreenShot& shot) { return countColour(shot, text, MenuHover) >= HighlightPixels; });
    }

    void choose(const Spot& element)
    {
        ASSERT_NO_FATAL_FAILURE(pointAt(element));
        ASSERT_TRUE(click(element.x, element.y));
    }

    /// Points at a choice of the talk until it lights up, and clicks it.
    void answer(const Spot& choice)
    {
        const PixelBox line{ChoiceLeft, choice.y - ChoiceHalfHeight, ChoiceWidth, 2 * ChoiceHalfHeight + 1};
        ASSERT_TRUE(m_driver.move(choice.x, choice.y));
        awaitShot(std::string("the choice ") + choice.name + " to light up",
                  [&](const ScreenShot& shot) { return countColour(shot, line, ChoiceHover) >= HighlightPixels; });
        ASSERT_TRUE(click(choice.x, choice.y));
    }

    /// Changes above the message band, where a message shown or fading out plays no part.
    static int changedScene(const ScreenShot& before, const ScreenShot& after)
    {
        return countChangedPixels(before, after, {0, 0, before.width, MessageBand.y});
    }

    /// The dockhand's talk: a question about the lamp, then good night.
    void playTalk()
    {
        using namespace SampleRoad;
        ASSERT_TRUE(m_driver.move(TalkOnward.x, TalkOnward.y));
        const ScreenShot dock = settled("the talk");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(click(Dockhand.x, Dockhand.y));
        ASSERT_TRUE(m_driver.move(TalkOnward.x, TalkOnward.y));
        awaitShot("the talk to start",
                  [&](const ScreenShot& shot) { return changedScene(dock, shot) >= MessageChangedPixels; });
        ASSERT_FALSE(HasFatalFailure());
        // A click moves on from the greeting's first line at once; the other lines pass by themselves.
        ASSERT_TRUE(click(TalkOnward.x, TalkOnward.y));
        ASSERT_NO_FATAL_FAILURE(answer(TalkChoices.front()));
        ASSERT_NO_FATAL_FAILURE(answer(TalkChoices.back()));
        ASSERT_TRUE(m_driver.move(TalkOnward.x, TalkOnward.y));
        awaitShot("the end of the talk", [&](const ScreenShot& shot) { return changedScene(dock, shot) == 0; });
    }

    /// Everything on the list, then the key into the hand, the shed opened with it, and the lantern inside.
    void playDock()
    {
        using namespace SampleRoad;
        for (const Spot& find : DockFinds)
            ASSERT_NO_FATAL_FAILURE(clickAndSee(find));
        ASSERT_NO_FATAL_FAILURE(clickAndSee(DockKey));
        ASSERT_NO_FATAL_FAILURE(clickAndSee(FirstSlot));
        ASSERT_NO_FATAL_FAILURE(clickAndSee(ShedDoor));
        ASSERT_NO_FATAL_FAILURE(clickAndSee(Lantern));
    }

    /// Saves into a new file from the in-game menu, and quits the game through the menu.
    void saveAndQuit()
    {
        using namespace SampleRoad;
        ASSERT_TRUE(m_driver.move(InGameSave.x, InGameSave.y));
        const ScreenShot map = settled("the save", LongStill);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(m_driver.pressKey("Escape"));
        ASSERT_NO_FATAL_FAILURE(choose(InGameSave));
        ASSERT_NO_FATAL_FAILURE(choose(SaveAnew));
        const fs::path saves = m_user / "saves";
        const auto saved = [&]
        {
            std::error_code error;
            for (const fs::directory_entry& entry : fs::directory_iterator(saves, error))
                if (entry.path().extension() == ".sav")
                    return true;
            return false;
        };
        ASSERT_TRUE(waitFor(*m_launcher, StepLimit, saved)) << failure("save file");
        // The notice of the save closes the menu and goes.
        ASSERT_TRUE(m_driver.move(InGameSave.x, InGameSave.y));
        awaitShot("the map again after the save", [&](const ScreenShot& shot) { return changedScene(map, shot) == 0; });
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(m_driver.pressKey("Escape"));
        ASSERT_NO_FATAL_FAILURE(choose(InGameQuit));
        ASSERT_NO_FATAL_FAILURE(choose(QuitYes));
        ASSERT_NO_FATAL_FAILURE(awaitCleanEnd());
    }

    /// The save chosen on the title's load screen.
    void loadFromTheTitle()
    {
        using namespace SampleRoad;
        ASSERT_NO_FATAL_FAILURE(choose(TitleLoad));
        ASSERT_NO_FATAL_FAILURE(pointAt(LoadChosen));
        ASSERT_TRUE(click(FirstSaveGame.x, FirstSaveGame.y));
        ASSERT_NO_FATAL_FAILURE(choose(LoadChosen));
    }

    /// Waits until the box shows something else than in `other` and then holds still: what was set off there has
    /// been drawn and played out.
    ScreenShot awaitChangeThenStill(const std::string& step, const ScreenShot& other, const PixelBox& box)
    {
        ScreenShot previous;
        awaitShot(step,
                  [&](const ScreenShot& shot)
                  {
                      const bool still = !previous.empty() && countChangedPixels(previous, shot, box) == 0;
                      previous = shot;
                      return still && countChangedPixels(other, shot, box) >= ObjectChangedPixels;
                  });
        return previous;
    }

    /// A piece of the chart from the table into the bar, into the hand, and turned until its place takes it. The
    /// pointer aims off the place's middle, so that the piece in the hand covers the middle otherwise than the piece
    /// laid there: a shot taken before the game has drawn the click tells nothing wrong. A piece the place keeps out
    /// stays in the hand and follows the pointer to the table's far edge.
    void layPiece(const SampleRoad::ChartQuarter& quarter)
    {
        using namespace SampleRoad;
        const PixelBox place = around(quarter.place, ObjectHalfSide, ObjectHalfSide);
        const PixelBox hand = around(TableTop, ObjectHalfSide, ObjectHalfSide);
        const Spot aim{quarter.place.name, quarter.place.x + AimOffsetX, quarter.place.y + AimOffsetY};
        ASSERT_NO_FATAL_FAILURE(clickAndSee(quarter.piece));
        ASSERT_TRUE(m_driver.move(TableTop.x, TableTop.y));
        const ScreenShot bare = settled("the bare table");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NO_FATAL_FAILURE(clickAndSee(FirstSlot));
        ASSERT_TRUE(m_driver.move(aim.x, aim.y));
        ScreenShot aiming = awaitChangeThenStill(std::string("the piece in the hand over ") + aim.name, bare, place);
        ASSERT_FALSE(HasFatalFailure());
        for (int turn = 0;; ++turn)
        {
            ASSERT_LT(turn, QuarterTurns) << quarter.piece.name << " turned round and did not lie";
            ASSERT_TRUE(click(aim.x, aim.y));
            ASSERT_TRUE(m_driver.move(TableTop.x, TableTop.y));
            bool laid = false;
            ScreenShot previous;
            awaitShot(std::string(quarter.piece.name) + " on its place or back in the hand",
                      [&](const ScreenShot& shot)
                      {
                          // A fade to the next level changes every box a little at a time: only a still picture
                          // tells that the piece is back in the hand.
                          const bool still = !previous.empty() && countChangedPixels(previous, shot, hand) == 0 &&
                                             countChangedPixels(previous, shot, place) == 0;
                          previous = shot;
                          const bool handEmpty = countChangedPixels(bare, shot, hand) < ObjectChangedPixels;
                          // The last piece laid leaves the table for the ending.
                          laid = (handEmpty && countChangedPixels(aiming, shot, place) >= ObjectChangedPixels &&
                                  countChangedPixels(bare, shot, place) >= ObjectChangedPixels) ||
                                 readTextFile(log()).find(LevelEntered, m_logSeen) != std::string::npos;
                          // Kept out, the piece is in the hand at the table's edge and the place is bare.
                          return laid ||
                                 (still && !handEmpty && countChangedPixels(bare, shot, place) < ObjectChangedPixels);
                      });
            ASSERT_FALSE(HasFatalFailure());
            if (laid)
                return;
            // Turned a quarter over the place, where the turn shows.
            ASSERT_TRUE(m_driver.move(aim.x, aim.y));
            const ScreenShot unturned = awaitChangeThenStill("the piece back over its place", bare, place);
            ASSERT_FALSE(HasFatalFailure());
            // Not a click that the log answers: the laying one stays the mark.
            ASSERT_TRUE(m_driver.click(aim.x, aim.y, RightButton));
            aiming = awaitChangeThenStill(std::string(quarter.piece.name) + " turned", unturned, place);
            ASSERT_FALSE(HasFatalFailure());
        }
    }

    std::string failure(const std::string& step) const
    {
        std::string text("process ");
        text.append(std::to_string(m_process)).append(": no ").append(step).append(" came");
        if (m_launcher && m_launcher->status())
            text.append(" (the launcher ended with ").append(std::to_string(*m_launcher->status())).append(")");
        return text.append("\n").append(m_launcher ? m_launcher->err() : std::string()).append(readTextFile(log()));
    }

    ScratchDirectory m_scratch;
    VirtualScreen m_screen{SampleRoad::WindowWidth, SampleRoad::WindowHeight};
    fs::path m_user;
    fs::path m_game;
    std::vector<std::string> m_settings;
    std::unique_ptr<Launcher> m_launcher;
    /// The last shot of a window that had stopped changing.
    ScreenShot m_settled;
    ScreenDriver m_driver;
    /// How much of the log was written before the last click.
    std::size_t m_logSeen = 0;
    int m_process = 0;
};

TEST_P(PlayThroughTest, FromTheTitleToTheEndingWithASaveQuitAndResumeOnTheMap)
{
    using namespace SampleRoad;
    ASSERT_NO_FATAL_FAILURE(start());

    // Past the splash screens, a new game at the relaxed pace, so that a slow build runs out of no time.
    ASSERT_NO_FATAL_FAILURE(choose(TitleNewGame));
    ASSERT_NO_FATAL_FAILURE(choose(DifficultyEasy));
    ASSERT_NO_FATAL_FAILURE(awaitLevel("dock"));
    ASSERT_NO_FATAL_FAILURE(playTalk());
    ASSERT_NO_FATAL_FAILURE(playDock());
    ASSERT_NO_FATAL_FAILURE(awaitLevel("map"));
    ASSERT_NO_FATAL_FAILURE(saveAndQuit());

    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(loadFromTheTitle());
    ASSERT_NO_FATAL_FAILURE(awaitLevel("map"));
    ASSERT_NO_FATAL_FAILURE(clickAndSee(MapWreck));
    ASSERT_NO_FATAL_FAILURE(awaitLevel("shipwreck"));
    for (const Spot& find : WreckFinds)
        ASSERT_NO_FATAL_FAILURE(clickAndSee(find));
    ASSERT_NO_FATAL_FAILURE(awaitLevel("map"));
    ASSERT_NO_FATAL_FAILURE(clickAndSee(MapChart));
    ASSERT_NO_FATAL_FAILURE(awaitLevel("chart_puzzle"));
    for (const ChartQuarter& quarter : ChartQuarters)
        ASSERT_NO_FATAL_FAILURE(layPiece(quarter));
    ASSERT_NO_FATAL_FAILURE(awaitLevel("ending"));
    ASSERT_NO_FATAL_FAILURE(clickAndSee(EndingSign));
    ASSERT_NO_FATAL_FAILURE(awaitLevel("intro"));
    ASSERT_NO_FATAL_FAILURE(choose(TitleQuit));
    ASSERT_NO_FATAL_FAILURE(choose(QuitYes));
    ASSERT_NO_FATAL_FAILURE(awaitCleanEnd());
}

INSTANTIATE_TEST_SUITE_P(MediaForms, PlayThroughTest,
                         ::testing::Values(MediaForm{"Staged", false}, MediaForm{"Release", true}),
                         [](const ::testing::TestParamInfo<MediaForm>& info) { return std::string(info.param.name); });

} // namespace
