// Conversations held through the real game: lines framed in bubbles on alternating sides, choices offered on the
// border and picked with the mouse, the keys and a virtual game pad, the nine-choice limit, refused conversations,
// and the sample's talk at the dock.

#include "app/GameDirectory.h"
#include "hud/TumoMultiChoicePresenter.h"
#include "sprites/TumoSpriteInteractionComponent.h"
#include "support/GameFixture.h"
#include "support/WindowCase.h"

#include "KoroEventHandler.h"
#include "engine/core/GameObject.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/input/KeyCodes.h"
#include "engine/runtime/GameState.h"
#include "engine/scene/LevelManager.h"
#include "engine/scene/SceneComponents.h"
#include "engine/story/Conversation.h"
#include "engine/story/Cutscene.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using Koro::ObjectName;
using Tumo::MultiChoicePresenter;

constexpr Koro::Rect2D WindowSize{1280, 960};
constexpr float Step = 0.05f;
/// Longer than any line of the test's conversations takes to read.
constexpr float LongestReadingSeconds = 4.0f;
/// Where a click touches no element: below the bubbles, above the bar.
constexpr int EmptyX = 640;
constexpr int EmptyY = 420;

const Ogre::ColourValue AnnColour(1.0f, 0.0f, 0.0f, 1.0f);
const Ogre::ColourValue BenColour(0.0f, 0.0f, 1.0f, 1.0f);

const char* const Talkers = R"(
    <GameObject name="ann"><Component type="Talk"><Properties>
        <Property name="m_TalkColor" value="1 0 0 1"/></Properties></Component></GameObject>
    <GameObject name="ben"><Component type="Talk"><Properties>
        <Property name="m_TalkColor" value="0 0 1 1"/></Properties></Component></GameObject>
    <GameObject name="mute"/>)";

const char* const Texts = R"(<StringTable name="Talk">
    <String id="ID_HELLO">Hello, Ben.</String><String id="ID_HI">Hi, Ann.</String>
    <String id="ID_STORY">Tell me a story.</String><String id="ID_BYE">Bye.</String>
    <String id="ID_AGAIN">Once more.</String><String id="ID_ONCE">Once upon a time.</String></StringTable>)";

const char* const Chat = R"(<Conversation name="chat" stringTable="Talk">
    <Block name="start" next="ask">
        <Sentence speaker="ann" text="ID_HELLO"/><Sentence speaker="ben" text="ID_HI"/></Block>
    <Block name="ask">
        <Choice speaker="ann" text="ID_STORY" next="story"/><Choice speaker="ben" text="ID_BYE"/>
        <Choice speaker="ann" text="ID_AGAIN" next="start"/></Block>
    <Block name="story"><Sentence speaker="ben" text="ID_ONCE"/></Block></Conversation>)";

// Who speaks decides the side, unless a script has fixed it for the next line; a thought is one bubble long.
const char* const Sides = R"xml(<Conversation name="sides" stringTable="Talk"><Block name="lines">
    <Sentence speaker="ann" text="ID_HELLO"/>
    <Sentence speaker="ann" text="ID_HELLO"/>
    <Sentence speaker="ben" text="ID_HI"/>
    <Sentence speaker="ann" text="ID_HELLO" script="TumoApp:setNextBubbleIsRight(true)"/>
    <Sentence speaker="ben" text="ID_HI" script="TumoApp:setThoughtBubblesActive(true)"/>
    <Sentence speaker="ann" text="ID_HELLO"/></Block></Conversation>)xml";

class ConversationTest : public Koro::Testing::GameFixture
{
protected:
    void SetUp() override
    {
        directory.addLevel("talk", Talkers);
        write("talk.string_table.xml", Texts);
        write("chat.conversation.xml", Chat);
        write("sides.conversation.xml", Sides);
        std::string many = R"(<Conversation name="many" stringTable="Talk"><Block name="ten">)";
        for (int i = 0; i < 10; ++i)
            many += R"(<Choice speaker="ann" text="ID_BYE"/>)";
        write("many.conversation.xml", many + "</Block></Conversation>");
        write("stranger.conversation.xml", R"(<Conversation name="stranger" stringTable="Talk"><Block name="b">
            <Sentence speaker="ann" text="ID_HELLO"/><Sentence speaker="nobody" text="ID_HI"/></Block></Conversation>)");
        write("silent.conversation.xml", R"(<Conversation name="silent" stringTable="Talk"><Block name="b">
            <Sentence speaker="mute" text="ID_HI"/></Block></Conversation>)");
        write("round.conversation.xml", R"(<Conversation name="round" stringTable="Talk">
            <Block name="a" next="b"/><Block name="b" next="a"/></Conversation>)");
        // A cutscene that ends in a talk, and a talk that plays a cutscene outlasting it.
        write("then_talk.cutscene.xml", R"xml(<Cutscene name="then_talk">
            <Step script="Koro.ConversationManager:getInstancePtr():start('chat')"/></Cutscene>)xml");
        write("long.cutscene.xml", R"xml(<Cutscene name="long">
            <Step seconds="60" script="TumoApp:setNextBubbleIsLeft(true)"/></Cutscene>)xml");
        write("film.conversation.xml", R"xml(<Conversation name="film" stringTable="Talk"><Block name="b">
            <Sentence speaker="ann" text="ID_HELLO" script="Koro.CutsceneManager:getInstancePtr():play('long')"/>
            </Block></Conversation>)xml");
        write("lost.conversation.xml", R"(<Conversation name="lost" stringTable="Talk"><Block name="b">
            <Choice speaker="ann" text="ID_BYE" next="nowhere"/></Block></Conversation>)");
        Koro::Testing::GameOptions options =
            directory.options({{"game_mode", "None"}, {"starting_level", "talk"}, {"window_size", "1280x960"}});
        options.windowSize = WindowSize;
        options.step = Step;
        boot(options);
        game().advance(Step);
    }

    void write(const std::string& file, const std::string& text)
    {
        Koro::Testing::writeTextFile(directory.path() / "media" / file, text);
    }

    static bool start(const char* name) { return Koro::ConversationManager::getInstance().start(ObjectName(name)); }
    static MultiChoicePresenter& presenter() { return MultiChoicePresenter::getInstance(); }
    static ObjectName topState() { return Koro::GameStateManager::getInstance().getTopGameStateName(); }
    static bool running() { return Koro::ConversationManager::getInstance().isRunning(); }

    Koro::GUIWindow* spokenText() { return game().element("Koro/Conversation/Text"); }

    void skipLine()
    {
        game().click(EmptyX, EmptyY);
        game().advance(Step);
    }

    /// Starts "chat" and clicks through its two lines to the choices.
    void reachChoices()
    {
        ASSERT_TRUE(start("chat"));
        game().advance(Step);
        skipLine();
        skipLine();
        ASSERT_EQ(presenter().getChoiceWindows().size(), 3u);
    }

    int selectedIndex() const
    {
        const auto& windows = presenter().getChoiceWindows();
        for (unsigned int i = 0; i < windows.size(); ++i)
            if (windows[i] == presenter().getSelectedWindow())
                return static_cast<int>(i);
        return -1;
    }

    /// The window pixel at the middle of choice line k.
    static int choiceX() { return static_cast<int>((0.06f + 0.85f / 2) * WindowSize.width); }
    static int choiceY(int k) { return static_cast<int>((0.815f + 0.03f * k + 0.015f) * WindowSize.height); }

    Tumo::Testing::GameDirectory directory{{"talk", "map"}};
};

TEST_F(ConversationTest, TheConversationIsHeldWithTheMouse)
{
    ASSERT_TRUE(start("chat"));
    game().advance(Step);
    EXPECT_EQ(topState(), ObjectName("Conversation"));
    ASSERT_NE(spokenText(), nullptr);
    EXPECT_TRUE(spokenText()->isVisible());
    EXPECT_EQ(spokenText()->getText(), "Hello, Ben.");
    EXPECT_TRUE(presenter().getBubbleWindow()->isVisible());

    // The reading time moves on by itself; a click moves on at once.
    game().advance(LongestReadingSeconds);
    EXPECT_EQ(spokenText()->getText(), "Hi, Ann.");
    skipLine();
    EXPECT_FALSE(spokenText()->isVisible());
    EXPECT_FALSE(presenter().getBubbleWindow()->isVisible());

    const auto& windows = presenter().getChoiceWindows();
    ASSERT_EQ(windows.size(), 3u);
    ASSERT_NE(presenter().getBorderWindow(), nullptr);
    const Ogre::ColourValue own[] = {AnnColour, BenColour, AnnColour};
    for (unsigned int k = 0; k < windows.size(); ++k)
    {
        EXPECT_EQ(windows[k]->getDynamicName(), ObjectName("chat/multichoice_" + std::to_string(k)));
        EXPECT_NEAR(windows[k]->getPosition().y.relative, 0.815f + 0.03f * k, 1e-6f);
        EXPECT_EQ(windows[k]->getTextColour(), own[k]);
    }
    EXPECT_EQ(windows[0]->getText(), "Tell me a story.");
    EXPECT_EQ(presenter().getSelectedWindow(), nullptr);

    // The pointer highlights a line and gives the one it left its own colour back; leaving keeps the selection.
    game().move(choiceX(), choiceY(1));
    EXPECT_EQ(windows[1]->getTextColour(), Ogre::ColourValue::White);
    game().move(choiceX(), choiceY(0));
    EXPECT_EQ(windows[1]->getTextColour(), BenColour);
    EXPECT_EQ(windows[0]->getTextColour(), Ogre::ColourValue::White);
    game().move(EmptyX, EmptyY);
    EXPECT_EQ(windows[0]->getTextColour(), AnnColour);
    EXPECT_EQ(selectedIndex(), 0);

    // The chosen line is spoken, the choices go, and the answer's block follows.
    game().click(choiceX(), choiceY(0));
    game().advance(Step);
    EXPECT_EQ(game().element("chat/multichoice_0"), nullptr);
    EXPECT_EQ(presenter().getBorderWindow(), nullptr);
    EXPECT_TRUE(presenter().getChoiceWindows().empty());
    EXPECT_EQ(spokenText()->getText(), "Tell me a story.");
    skipLine();
    EXPECT_EQ(spokenText()->getText(), "Once upon a time.");
    skipLine();
    EXPECT_FALSE(running());
    EXPECT_EQ(topState(), ObjectName("Main"));
    EXPECT_FALSE(spokenText()->isVisible());
}

TEST_F(ConversationTest, WithoutTalkColoursOrBorderTheLinesShowInTheTextColourOnTheBareScreen)
{
    const Ogre::ColourValue plain(0.2f, 0.8f, 0.2f, 1.0f);
    presenter().setUseTalkColors(false);
    presenter().setBorderEnabled(false);
    presenter().setTextColor(plain);
    reachChoices();
    EXPECT_EQ(presenter().getBorderWindow(), nullptr);
    EXPECT_EQ(game().element("conversation_border"), nullptr);
    const auto& windows = presenter().getChoiceWindows();
    for (const Koro::GUIWindow* window : windows)
    {
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->getTextColour(), plain);
    }
    // A highlight given up returns to the text colour, not to the speaker's.
    game().pressKey(Koro::KeyCode::Down);
    EXPECT_EQ(windows[0]->getTextColour(), Ogre::ColourValue::White);
    game().pressKey(Koro::KeyCode::Down);
    EXPECT_EQ(windows[0]->getTextColour(), plain);
}

TEST_F(ConversationTest, KeysMoveTheSelectionRoundAndChoose)
{
    reachChoices();
    struct Press
    {
        unsigned int key;
        int selected;
    };
    // Nothing selected: Return does nothing, the next line is the first and the previous one the last.
    const Press presses[] = {
        {Koro::KeyCode::Return, -1}, {Koro::KeyCode::Down, 0}, {Koro::KeyCode::S, 1}, {Koro::KeyCode::D, 2},
        {Koro::KeyCode::Right, 0},   {Koro::KeyCode::Up, 2},   {Koro::KeyCode::W, 1}, {Koro::KeyCode::A, 0},
        {Koro::KeyCode::Left, 2},    {Koro::KeyCode::X, 2},
    };
    const auto& windows = presenter().getChoiceWindows();
    for (const Press& press : presses)
    {
        game().pressKey(press.key);
        EXPECT_EQ(selectedIndex(), press.selected) << "key " << press.key;
        EXPECT_TRUE(presenter().getChoiceWindows().size() == 3u);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(windows[k]->getTextColour() == Ogre::ColourValue::White, k == press.selected) << k;
    }
    game().pressKey(Koro::KeyCode::Space);
    game().advance(Step);
    EXPECT_TRUE(presenter().getChoiceWindows().empty());
    EXPECT_EQ(spokenText()->getText(), "Once more.");
    // "Once more" leads back to the start.
    skipLine();
    EXPECT_EQ(spokenText()->getText(), "Hello, Ben.");
}

/// SDL's virtual game controller, whose buttons are set as a pad's would be pressed.
class VirtualPad
{
public:
    VirtualPad()
    {
        // The virtual screen gives no window the focus, and SDL drops pad events of an unfocused application.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        m_index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                            SDL_CONTROLLER_BUTTON_MAX, 0);
        if (m_index >= 0)
            m_joystick = SDL_JoystickOpen(m_index);
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;
    ~VirtualPad()
    {
        if (m_joystick)
            SDL_JoystickClose(m_joystick);
        if (m_index >= 0)
            SDL_JoystickDetachVirtual(m_index);
    }

    bool attached() const { return m_joystick != nullptr; }
    void set(SDL_GameControllerButton button, bool down)
    {
        SDL_JoystickSetVirtualButton(m_joystick, button, down ? 1 : 0);
    }

private:
    int m_index = -1;
    SDL_Joystick* m_joystick = nullptr;
};

TEST_F(ConversationTest, AGamePadMovesTheSelectionRoundAndChooses)
{
    VirtualPad pad;
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    // The game opens the controller when the window system reports it.
    game().advance(Step);
    reachChoices();
    struct Press
    {
        SDL_GameControllerButton button;
        int selected;
    };
    const Press presses[] = {
        {SDL_CONTROLLER_BUTTON_A, -1},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 2},
        {SDL_CONTROLLER_BUTTON_B, 2},
    };
    for (const Press& press : presses)
    {
        pad.set(press.button, true);
        game().advance(Step);
        pad.set(press.button, false);
        game().advance(Step);
        EXPECT_EQ(selectedIndex(), press.selected) << "button " << press.button;
    }
    pad.set(SDL_CONTROLLER_BUTTON_X, true);
    game().advance(Step);
    pad.set(SDL_CONTROLLER_BUTTON_X, false);
    game().advance(Step);
    EXPECT_TRUE(presenter().getChoiceWindows().empty());
    EXPECT_EQ(spokenText()->getText(), "Once more.");
}

TEST_F(ConversationTest, BubblesTakeTheirSideFromTheSpeakerOrTheScriptAndThoughtsLastOneLine)
{
    struct Line
    {
        float x;
        const char* image;
    };
    // At scale 1 without offset: a left bubble begins 350 pixels from the left, a right one ends 350 from the right.
    constexpr float Left = 350.0f;
    constexpr float Right = 630.0f;
    const Line lines[] = {
        {Left, "speech_bubble_left.png"},   {Left, "speech_bubble_left.png"},  {Right, "speech_bubble_right.png"},
        {Right, "speech_bubble_right.png"}, {Left, "thought_bubble_left.png"}, {Right, "speech_bubble_right.png"},
    };
    ASSERT_TRUE(start("sides"));
    game().advance(Step);
    for (const Line& line : lines)
    {
        const Koro::GUIWindow* bubble = presenter().getBubbleWindow();
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bubble->getPosition().x.pixels, line.x) << line.image;
        EXPECT_EQ(bubble->getPosition().y.pixels, 0.0f);
        EXPECT_EQ(bubble->getImage(), line.image);
        EXPECT_EQ(spokenText()->getPosition().x.pixels, line.x + 21.0f);
        EXPECT_EQ(spokenText()->getPosition().y.pixels, 32.0f);
        EXPECT_EQ(spokenText()->getSize().x.pixels, 258.0f);
        EXPECT_EQ(spokenText()->getSize().y.pixels, 188.0f);
        skipLine();
    }
    EXPECT_FALSE(running());
}

/// Counts the ends of a speaker's lines.
struct LineEnds
{
    bool onTalkingFinished(const Koro::EventArgs&)
    {
        ++count;
        return false;
    }
    int count = 0;
};

TEST_F(ConversationTest, WithoutSubtitlesLinesPassUnseenAndEachSpeakerHearsItsLinesEnd)
{
    Koro::LevelManager& levels = Koro::LevelManager::getInstance();
    LineEnds ann;
    LineEnds ben;
    const auto annConnection =
        Koro::connectHandler(*levels.getGameObjectByName(ObjectName("ann")), Koro::TalkComponent::EventTalkingFinished,
                             &ann, &LineEnds::onTalkingFinished);
    const auto benConnection =
        Koro::connectHandler(*levels.getGameObjectByName(ObjectName("ben")), Koro::TalkComponent::EventTalkingFinished,
                             &ben, &LineEnds::onTalkingFinished);
    Koro::TalkComponent::setSubtitlesEnabled(false);
    ASSERT_TRUE(start("chat"));
    game().advance(Step);
    EXPECT_TRUE(spokenText() == nullptr || !spokenText()->isVisible());
    EXPECT_EQ(presenter().getBubbleWindow(), nullptr);
    // Each line still takes its reading time, which grows with its text.
    const auto reading = [](const std::string& text)
    {
        return Koro::ConversationPresenter::MinimumReadingSeconds +
               Koro::ConversationPresenter::ReadingSecondsPerByte * static_cast<float>(text.size());
    };
    game().advance(reading("Hello, Ben.") - 2 * Step);
    EXPECT_EQ(ann.count, 0);
    game().advance(2 * Step);
    EXPECT_EQ(ann.count, 1);
    EXPECT_EQ(ben.count, 0);
    game().advance(reading("Hi, Ann.") + Step);
    EXPECT_EQ(ben.count, 1);
    // The choices are no subtitles: they are offered all the same.
    EXPECT_EQ(presenter().getChoiceWindows().size(), 3u);
    EXPECT_EQ(presenter().getBubbleWindow(), nullptr);
}

TEST_F(ConversationTest, TheMapButtonUnderTheChoicesWaitsForTheConversationToEnd)
{
    reachChoices();
    const Koro::GUIWindow* map = game().element("Tumo/Interface/Map/Text");
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->isVisible() && map->isEnabled());
    const Koro::UVector2 at = map->getPosition();
    const Koro::UVector2 size = map->getSize();
    const int mapX = static_cast<int>(at.x.asAbsolute(WindowSize.width) + size.x.asAbsolute(WindowSize.width) / 2);
    const int mapY = static_cast<int>(at.y.asAbsolute(WindowSize.height) + size.y.asAbsolute(WindowSize.height) / 2);
    const auto mainLevel = [] { return Koro::LevelManager::getInstance().getMainLevelName().toString(); };

    // The plank above lets the click through, and the button leaves the talk alone.
    game().click(mapX, mapY);
    game().advance(LongestReadingSeconds);
    EXPECT_EQ(mainLevel(), "talk");
    EXPECT_TRUE(running());
    EXPECT_EQ(presenter().getChoiceWindows().size(), 3u);

    // "Bye." ends the talk; then the same click leads to the map.
    game().pressKey(Koro::KeyCode::Down);
    game().pressKey(Koro::KeyCode::Down);
    game().pressKey(Koro::KeyCode::Return);
    game().advance(Step);
    skipLine();
    ASSERT_FALSE(running());
    game().click(mapX, mapY);
    game().advance(LongestReadingSeconds);
    EXPECT_EQ(mainLevel(), "map");
}

TEST_F(ConversationTest, SubtitlesSwitchedOffDuringALineTakeItsBubbleAway)
{
    ASSERT_TRUE(start("chat"));
    game().advance(Step);
    ASSERT_TRUE(presenter().getBubbleWindow()->isVisible());
    Koro::TalkComponent::setSubtitlesEnabled(false);
    skipLine();
    EXPECT_FALSE(spokenText()->isVisible());
    EXPECT_FALSE(presenter().getBubbleWindow()->isVisible());
    // The next line passes unseen, and the bubble stays away.
    game().advance(LongestReadingSeconds);
    EXPECT_EQ(presenter().getChoiceWindows().size(), 3u);
    EXPECT_FALSE(presenter().getBubbleWindow()->isVisible());
}

TEST_F(ConversationTest, ATalkAndACutsceneEndingUnderEachOtherLeaveOnlyMain)
{
    Koro::CutsceneManager& cutscenes = Koro::CutsceneManager::getInstance();
    const auto stack = []
    {
        std::vector<std::string> names;
        for (const Koro::GameState* state : *Koro::GameStateManager::getInstance().getGameStateStack())
            names.push_back(state->getNameAsString());
        return names;
    };
    const std::vector<std::string> mainOnly{"Main"};

    // The cutscene's last step starts the talk: the cutscene ends under it.
    ASSERT_TRUE(cutscenes.play(ObjectName("then_talk")));
    game().advance(Step);
    ASSERT_TRUE(running());
    EXPECT_FALSE(cutscenes.isPlaying());
    EXPECT_EQ(stack(), (std::vector<std::string>{"Main", "Conversation"}));
    Koro::ConversationManager::getInstance().stop();
    EXPECT_EQ(stack(), mainOnly);

    // The talk ends while the cutscene it started plays over it.
    ASSERT_TRUE(start("film"));
    game().advance(Step);
    ASSERT_TRUE(cutscenes.isPlaying());
    skipLine();
    EXPECT_FALSE(running());
    EXPECT_EQ(stack(), (std::vector<std::string>{"Main", "Cutscene"}));
    cutscenes.stop();
    EXPECT_EQ(stack(), mainOnly);
    // Both can run again.
    EXPECT_TRUE(cutscenes.play(ObjectName("long")));
    cutscenes.stop();
    EXPECT_TRUE(start("chat"));
}

TEST_F(ConversationTest, ABlockShowsNineChoicesAtMostAndSaysSo)
{
    ASSERT_TRUE(start("many"));
    game().advance(Step);
    EXPECT_EQ(presenter().getChoiceWindows().size(), MultiChoicePresenter::MaxChoices);
    EXPECT_TRUE(game().logContains("offers 10 choices; only the first 9 are shown"));
    EXPECT_EQ(game().element("many/multichoice_9"), nullptr);
    // The last line shown can still be reached and chosen.
    game().pressKey(Koro::KeyCode::Up);
    game().pressKey(Koro::KeyCode::Return);
    game().advance(Step);
    EXPECT_TRUE(presenter().getChoiceWindows().empty());
}

TEST_F(ConversationTest, AnUnknownConversationSpeakerOrTargetIsLoggedAndPlayGoesOn)
{
    struct Case
    {
        const char* conversation;
        const char* logged;
    };
    const Case cases[] = {
        {"absent", "There is no conversation named 'absent'"},
        {"stranger", "'stranger' cannot start: the speaker 'nobody'"},
        {"silent", "'silent' cannot start: the speaker 'mute'"},
        {"lost", "'lost' cannot start: the block 'b' jumps to the unknown block 'nowhere'"},
        {"round", "'round' cannot start: the empty blocks from 'a' on jump round without end"},
    };
    for (const Case& bad : cases)
    {
        EXPECT_FALSE(start(bad.conversation)) << bad.conversation;
        game().advance(Step);
        EXPECT_TRUE(game().logContains(bad.logged)) << bad.logged;
        EXPECT_EQ(topState(), ObjectName("Main"));
        EXPECT_FALSE(running());
        EXPECT_EQ(presenter().getBubbleWindow(), nullptr);
    }
    // A good one still runs afterwards.
    EXPECT_TRUE(start("chat"));
}

// --- The sample -----------------------------------------------------------------------------------------------------

class DockTalkTest : public Koro::Testing::GameFixture
{
protected:
    void boot(const Koro::Rect2D& size)
    {
        Koro::Testing::GameOptions options;
        options.windowSize = size;
        options.step = Step;
        options.settings = {{"game_mode", "None"}, {"starting_level", "dock"}};
        m_size = size;
        GameFixture::boot(options);
        game().advance(Step);
    }

    /// Clicks the dockhand at the shed window, at the middle of his picture as the level places it.
    void clickDockhand()
    {
        const Koro::GameObject* dockhand =
            Koro::LevelManager::getInstance().getGameObjectByName(ObjectName("dockhand"), nullptr);
        ASSERT_NE(dockhand, nullptr);
        const refs::Ptr<Tumo::SpriteInteractionComponent> sprite =
            dockhand->getComponent<Tumo::SpriteInteractionComponent>(false);
        ASSERT_TRUE(sprite.isValid());
        const Koro::UVector2 centre = sprite->getSpriteCenter();
        game().click(static_cast<int>(centre.x.asAbsolute(static_cast<float>(m_size.width))),
                     static_cast<int>(centre.y.asAbsolute(static_cast<float>(m_size.height))));
        game().advance(Step);
    }

    Koro::Rect2D m_size{};
};

using Koro::Testing::WindowCase;

class DockBubbleTest : public DockTalkTest, public ::testing::WithParamInterface<WindowCase>
{
};

TEST_P(DockBubbleTest, TheDockhandsBubbleFollowsTheSceneButKeepsItsScreenSize)
{
    const WindowCase& c = GetParam();
    boot(c.window);
    clickDockhand();
    ASSERT_TRUE(Koro::ConversationManager::getInstance().isRunning());
    const Koro::GUIWindow* bubble = MultiChoicePresenter::getInstance().getBubbleWindow();
    const Koro::GUIWindow* text = game().element("Koro/Conversation/Text");
    ASSERT_NE(bubble, nullptr);
    ASSERT_NE(text, nullptr);
    // The dockhand speaks from the right: the bubble ends 350 scaled pixels from the scene's right edge, and it and
    // its text's insets are screen pixels.
    EXPECT_EQ(bubble->getSize(), Koro::UVector2({0.0f, 300.0f}, {0.0f, 300.0f}));
    EXPECT_FLOAT_EQ(bubble->getPosition().x.pixels, c.offsetX + c.scale * 1280.0f - 300.0f - c.scale * 350.0f);
    EXPECT_FLOAT_EQ(bubble->getPosition().y.pixels, 0.0f);
    EXPECT_EQ(text->getSize(), Koro::UVector2({0.0f, 258.0f}, {0.0f, 188.0f}));
    EXPECT_FLOAT_EQ(text->getPosition().x.pixels, bubble->getPosition().x.pixels + 21.0f);
    EXPECT_FLOAT_EQ(text->getPosition().y.pixels, bubble->getPosition().y.pixels + 32.0f);

    const std::vector<Koro::GUIWindow*>& drawn = Koro::GUIWindowManager::getInstance().getDrawnElements();
    const auto at = [&](const Koro::GUIWindow* window) { return std::find(drawn.begin(), drawn.end(), window); };
    ASSERT_NE(at(bubble), drawn.end());
    EXPECT_GT(at(text), at(bubble)) << "the line lies behind its bubble";
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, DockBubbleTest,
                         ::testing::Values(WindowCase{"Smaller", {1024, 768}, 0.8f, 0.0f},
                                           WindowCase{"Wide", {1920, 1080}, 1.125f, 240.0f}),
                         Koro::Testing::windowCaseName);

TEST_F(DockTalkTest, TheDockhandTalksUntilGoodNightAndEveryChoiceFitsAWideWindow)
{
    boot({1920, 1080});
    clickDockhand();
    ASSERT_TRUE(Koro::ConversationManager::getInstance().isRunning());
    // The greeting's three lines, then the questions.
    for (int line = 0; line < 3 && MultiChoicePresenter::getInstance().getChoiceWindows().empty(); ++line)
        game().advance(LongestReadingSeconds * 2);
    const auto& windows = MultiChoicePresenter::getInstance().getChoiceWindows();
    ASSERT_EQ(windows.size(), 4u);
    for (const Koro::GUIWindow* window : windows)
    {
        const float left = window->getPosition().x.asAbsolute(1920.0f);
        const float right = left + window->getSize().x.asAbsolute(1920.0f);
        const float bottom = window->getPosition().y.asAbsolute(1080.0f) + window->getSize().y.asAbsolute(1080.0f);
        EXPECT_GE(left, 0.0f);
        EXPECT_LE(right, 1920.0f);
        EXPECT_LE(bottom, 1080.0f);
        EXPECT_FALSE(window->getText().empty());
        EXPECT_EQ(window->getText().find("ID_"), std::string::npos) << window->getText();
    }
    // Good night, then the farewell; the pictures slide out.
    game().pressKey(Koro::KeyCode::Up);
    game().pressKey(Koro::KeyCode::Return);
    game().advance(LongestReadingSeconds * 2);
    game().advance(LongestReadingSeconds * 2);
    EXPECT_FALSE(Koro::ConversationManager::getInstance().isRunning());
    EXPECT_EQ(Koro::GameStateManager::getInstance().getTopGameStateName(), ObjectName("Main"));
    EXPECT_FALSE(game().logContains("ERROR"));
}

} // namespace
