// Clickable sprites in the running game: the hover test against the picture as drawn, every exit of the road of a
// left click, the level "map", a click without a player, pictures that are missing or damaged, and the number of
// screen layouts a level load costs.

#include "app/GameDirectory.h"
#include "core/Recorders.h"
#include "sprites/TumoSpriteInteractionComponent.h"
#include "sprites/TumoSpriteLayerComponent.h"
#include "support/GameFixture.h"
#include "support/Pictures.h"

#include "TumoApplicationModule.h"

#include "KoroComponentFactory.h"
#include "KoroEventHandler.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/gui/PixelBuffer.h"
#include "engine/input/InputEventArgs.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/GameState.h"
#include "engine/scene/InteractionComponent.h"
#include "engine/scene/Level.h"
#include "engine/scene/LevelManager.h"
#include "engine/scene/PlayerActionComponent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Koro::GameObject;
using Koro::ObjectName;
using Koro::PixelBuffer;
using Koro::UVector2;
using Koro::Testing::encodePng;
using Koro::Testing::writeTextFile;
using Tumo::SpriteInteractionComponent;
using Tumo::Testing::GameDirectory;

/// 64 x 64: the left half sand, the right half clear.
constexpr unsigned int PictureSide = 64;
constexpr unsigned int OpaqueColumns = 32;
constexpr std::uint32_t Sand = 0xD8B878FF;

PixelBuffer halfOpaque()
{
    PixelBuffer result;
    result.resize(PictureSide, PictureSide);
    for (unsigned int y = 0; y < PictureSide; ++y)
        for (unsigned int x = 0; x < OpaqueColumns; ++x)
        {
            std::uint8_t* pixel = result.at(x, y);
            for (int channel = 0; channel < 4; ++channel)
                pixel[channel] = static_cast<std::uint8_t>(Sand >> (24 - 8 * channel));
        }
    return result;
}

std::string property(const std::string& key, const std::string& value)
{
    return "<Property name=\"m_" + key + "\" value=\"" + value + "\"/>";
}

/// A sprite at a relative position of the reference area, with an interaction component unless told otherwise.
std::string sprite(const std::string& name, const std::string& image, const std::string& relativeX,
                   const std::string& relativeY, bool interaction = true, const std::string& more = "")
{
    return "<GameObject name=\"" + name + "\"><Component type=\"SpriteInteraction\"><Properties>" +
           property("SpriteImageFile", image) + property("SpritePosition", relativeX + " 0 " + relativeY + " 0") +
           more + "</Properties></Component>" + (interaction ? "<Component type=\"Interaction\"/>" : "") +
           "</GameObject>";
}

// Each script fires an event on one of its arguments and answers what that event's listener answered, so the test
// steers and sees both.
constexpr const char* MainScript = R"(
function onSpriteClicked(args)
    return args:getObject():fire("EventAliasRan")
end
function onInvalidSpriteIconClicked(args)
    return args:getSecondObject():fire("EventInvalidClick")
end
Lighthouse = {}
function Lighthouse.onObjectClicked(args)
    return args:getObject():fire("EventAliasRan")
end
)";
const char* const AliasName = "onSpriteClicked";

/// 1280 x 960 shows the reference area as it is; the sprites' positions in pixels follow.
const Koro::Rect2D ReferenceWindow{1280, 960};
constexpr int CrateX = 128, CrateY = 96;
constexpr int PieceX = 384;
constexpr int GullX = 640;
/// A point over the opaque half of a sprite at (x, y), and one over its clear half.
constexpr int OpaqueDX = 16, ClearDX = 48, MiddleDY = 32;
/// Inside the picture's opaque half and inside an element of the unknown picture's size.
constexpr int NearCorner = 8;

/// The level's objects: a sprite that reacts, a jigsaw sprite showing a turned picture, a sprite without an
/// interaction component. The piece is no "item_jigsaw", which would turn at random.
std::string clickLevel()
{
    const std::string alias = property("ScriptMouseClickLeft", AliasName);
    return sprite("crate", "half.png", "0.1", "0.1", true, alias) +
           sprite("chart_jigsaw", "chart_90.png", "0.3", "0.1", true, alias) +
           sprite("gull", "half.png", "0.5", "0.1", false, alias);
}

/// Notes, in order, what the road of a click reached: component events, the alias, the invalid-click script and
/// the player's action, each as "owner:event". The listeners answer as told, which decides where the road ends.
class Journal
{
public:
    void listen(GameObject& owner)
    {
        SpriteInteractionComponent& sprite = *owner.getComponent<SpriteInteractionComponent>(false);
        const std::string name = owner.getNameAsString();
        add(sprite, name, SpriteInteractionComponent::EventJigSawMistake);
        add(sprite, name, SpriteInteractionComponent::EventMouseClickLeft);
        // The left click hands the alias (window, owner), the invalid-click script the same.
        add(*sprite.getWindow(), name, ObjectName("EventAliasRan"));
        add(owner, name, ObjectName("EventInvalidClick"));
        add(owner, name, Koro::InteractionComponent::EventActionPerformed);
    }

    std::vector<std::string> take() { return std::exchange(heard, {}); }

    /// What the listeners of each event answer; false unless set.
    std::map<std::string, bool> answers;

private:
    struct Listener
    {
        Journal* journal;
        std::string owner;
        std::string event;
        refs::Ptr<Koro::Object::Connection> connection;

        bool hear(const Koro::EventArgs&)
        {
            journal->heard.push_back(owner + ":" + event);
            return journal->answers[event];
        }
    };

    void add(Koro::Object& source, const std::string& owner, const ObjectName& event)
    {
        Listener& listener = listeners.emplace_back(Listener{this, owner, event.toString(), {}});
        listener.connection = Koro::connectHandler(source, event, &listener, &Listener::hear);
    }

    std::list<Listener> listeners;
    std::vector<std::string> heard;
};

/// Stands for any state over play, such as a menu.
class Overlay : public Koro::GameState
{
public:
    using Koro::GameState::GameState;
};

class SpriteTest : public Koro::Testing::GameFixture
{
protected:
    void bootInto(const std::string& level, const std::string& objects, Koro::Rect2D window = ReferenceWindow)
    {
        directory.addLevel(level, objects);
        for (const char* name : {"half.png", "chart_90.png"})
            writeTextFile(directory.levelFolder(level) / name, encodePng(halfOpaque()));
        writeTextFile(directory.path() / "media" / "Tumo.lua", MainScript);
        Koro::Testing::GameOptions options = directory.options({{"game_mode", "None"}, {"starting_level", level}});
        options.windowSize = window;
        boot(options);
        game().advance(0.1f);
    }

    static GameObject& object(const std::string& name)
    {
        GameObject* found = Koro::LevelManager::getInstance().getGameObjectByName(ObjectName(name));
        if (!found)
            throw std::runtime_error("no game object " + name);
        return *found;
    }
    static SpriteInteractionComponent& spriteOf(const std::string& name)
    {
        return *object(name).getComponent<SpriteInteractionComponent>(false);
    }
    static Koro::PlayerActionComponent& playerAction()
    {
        return *Koro::Application::getInstance().getPlayer()->getComponent<Koro::PlayerActionComponent>(false);
    }

    /// Whether an error line of the log names the part.
    bool loggedError(const std::string& part)
    {
        for (const std::string& line : logLinesNaming(part))
            if (line.starts_with("ERROR"))
                return true;
        return false;
    }

    /// The lines of the log that name the part.
    std::vector<std::string> logLinesNaming(const std::string& part)
    {
        std::vector<std::string> found;
        std::istringstream lines(game().logText());
        for (std::string line; std::getline(lines, line);)
            if (line.find(part) != std::string::npos)
                found.push_back(line);
        return found;
    }

    /// Exactly one line of the log names the part, and it names each of the others too.
    void expectOneLineNaming(const std::string& part, const std::vector<std::string>& others)
    {
        const std::vector<std::string> lines = logLinesNaming(part);
        ASSERT_EQ(lines.size(), 1u) << part << "\n" << game().logText();
        for (const std::string& other : others)
            EXPECT_NE(lines.front().find(other), std::string::npos) << lines.front() << " does not name " << other;
    }

    /// A click after a move from elsewhere, so that the hover test runs for it.
    void clickAt(int x, int y)
    {
        game().move(0, 0);
        game().click(x, y);
    }

    GameDirectory directory{{"dock", "map", "harbour10", "harbour100"}};
};

TEST_F(SpriteTest, OnlyWhatIsDrawnOpaqueTakesTheMouse)
{
    bootInto("dock", sprite("crate", "half.png", "0.1", "0.1"));
    Journal journal;
    journal.listen(object("crate"));
    journal.answers["EventMouseClickLeft"] = true;
    SpriteInteractionComponent& crate = spriteOf("crate");

    struct Case
    {
        const char* what;
        UVector2 pivot;
        float scaleFactor;
        bool useAlphaMask;
        int x, y;
        bool hit;
    };
    const UVector2 none;
    const UVector2 centre({0.5f, 0.0f}, {0.5f, 0.0f});
    const Case cases[] = {
        {"opaque half", none, 1.0f, true, CrateX + OpaqueDX, CrateY + MiddleDY, true},
        {"clear half", none, 1.0f, true, CrateX + ClearDX, CrateY + MiddleDY, false},
        {"clear half, mask off", none, 1.0f, false, CrateX + ClearDX, CrateY + MiddleDY, true},
        // The centred pivot draws the picture 32 pixels up and left: the clear half lies over the first point.
        {"pivot: drawn opaque", centre, 1.0f, true, CrateX - OpaqueDX, CrateY, true},
        {"pivot: drawn clear", centre, 1.0f, true, CrateX + OpaqueDX, CrateY + OpaqueDX, false},
        {"twice the size", none, 2.0f, true, CrateX + 2 * OpaqueDX, CrateY + 2 * MiddleDY, true},
        {"twice the size, clear", none, 2.0f, true, CrateX + 2 * ClearDX, CrateY + 2 * MiddleDY, false},
        {"drawn at no size", none, 0.0f, true, CrateX, CrateY, false},
    };
    for (const Case& c : cases)
    {
        crate.setSpritePivot(c.pivot);
        crate.setSpriteScaleFactor(c.scaleFactor);
        crate.setUseAlphaMask(c.useAlphaMask);
        clickAt(c.x, c.y);
        EXPECT_EQ(journal.take(),
                  c.hit ? std::vector<std::string>{"crate:EventMouseClickLeft"} : std::vector<std::string>{})
            << c.what;
    }

    crate.setSpritePivot(none);
    crate.setSpriteScaleFactor(1.0f);
    crate.setUseAlphaMask(true);
    crate.setSpriteEnabled(false);
    clickAt(CrateX + OpaqueDX, CrateY + MiddleDY);
    EXPECT_TRUE(journal.take().empty()) << "a disabled sprite";
    crate.setSpriteEnabled(true);
    clickAt(CrateX + OpaqueDX, CrateY + MiddleDY);
    EXPECT_EQ(journal.take(), std::vector<std::string>{"crate:EventMouseClickLeft"});
}

TEST_F(SpriteTest, ALeftClickGoesDownTheRoadUntilSomethingTakesIt)
{
    bootInto("dock", clickLevel());
    Journal journal;
    for (const char* name : {"crate", "chart_jigsaw", "gull"})
        journal.listen(object(name));
    Koro::Testing::LogRecorder debugLog(*Koro::LogManager::getInstance().getDefaultDebugLog());

    const ObjectName overlay("Overlay");
    Koro::GameStateManager& states = Koro::GameStateManager::getInstance();
    Koro::GameStateManager::registerObjectFactory(new Koro::GameStateManager::SpecializedFactory<Overlay>(overlay));
    states.create(overlay, overlay);
    Koro::InteractionComponent& crateInteraction = *object("crate").getComponent<Koro::InteractionComponent>(false);
    Tumo::TumoApplicationModule& module =
        *Tumo::TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule());
    GameObject* hero = module.getPlayer();

    const std::vector<std::string> wholeRoad{"crate:EventMouseClickLeft", "crate:EventAliasRan",
                                             "crate:EventInvalidClick", "crate:EventActionPerformed"};
    struct Case
    {
        const char* what;
        std::function<void()> change;
        int x;
        std::vector<std::string> reached;
    };
    const Case cases[] = {
        {"to the player's action", [] {}, CrateX, wholeRoad},
        {"a state over play", [&] { states.pushGameStateName(overlay, true); }, CrateX, {}},
        {"owner 0x4, player 0x3",
         [&]
         {
             crateInteraction.setInteractionFlags(0x4);
             playerAction().setActionFlags(0x3);
         },
         CrateX,
         {}},
        {"owner 0x4, player 0x6",
         [&]
         {
             crateInteraction.setInteractionFlags(0x4);
             playerAction().setActionFlags(0x6);
         },
         CrateX, wholeRoad},
        {"ignored", [&] { crateInteraction.setIgnored(true); }, CrateX, {}},
        {"a listener takes the component event",
         [&] { journal.answers["EventMouseClickLeft"] = true; },
         CrateX,
         {"crate:EventMouseClickLeft"}},
        {"the alias takes it",
         [&] { journal.answers["EventAliasRan"] = true; },
         CrateX,
         {"crate:EventMouseClickLeft", "crate:EventAliasRan"}},
        {"no alias",
         [] { spriteOf("crate").setScriptMouseClickLeft(ObjectName::EMPTY); },
         CrateX,
         {"crate:EventMouseClickLeft", "crate:EventInvalidClick", "crate:EventActionPerformed"}},
        {"the invalid-click script takes it",
         [&] { journal.answers["EventInvalidClick"] = true; },
         CrateX,
         {"crate:EventMouseClickLeft", "crate:EventAliasRan", "crate:EventInvalidClick"}},
        {"a turned jigsaw picture, the mistake taken",
         [&] { journal.answers["EventJigSawMistake"] = true; },
         PieceX,
         {"chart_jigsaw:EventJigSawMistake"}},
        {"a turned jigsaw picture, the mistake not taken",
         [] {},
         PieceX,
         {"chart_jigsaw:EventJigSawMistake", "chart_jigsaw:EventMouseClickLeft", "chart_jigsaw:EventAliasRan",
          "chart_jigsaw:EventInvalidClick", "chart_jigsaw:EventActionPerformed"}},
        {"an unturned jigsaw picture",
         [] { spriteOf("chart_jigsaw").setSpriteImageFile("half.png"); },
         PieceX,
         {"chart_jigsaw:EventMouseClickLeft", "chart_jigsaw:EventAliasRan", "chart_jigsaw:EventInvalidClick",
          "chart_jigsaw:EventActionPerformed"}},
        // Without an interaction component the gate is open, but neither the alias nor the action can run.
        {"no interaction component", [] {}, GullX, {"gull:EventMouseClickLeft", "gull:EventInvalidClick"}},
        // The moves before found the gull without one; gaining one later must still close the gate.
        {"an interaction component gained later, owner 0x4, player 0x3",
         [&]
         {
             GameObject& gull = object("gull");
             gull.createComponent(*Koro::ComponentProvider::getInstance().createDesc(ObjectName("Interaction")));
             gull.getComponent<Koro::InteractionComponent>(false)->setInteractionFlags(0x4);
             playerAction().setActionFlags(0x3);
         },
         GullX,
         {}},
        // Without a player the owner fires the action itself.
        {"no player", [&] { module.setPlayer(nullptr); }, CrateX, wholeRoad},
    };
    for (const Case& c : cases)
    {
        journal.answers.clear();
        crateInteraction.setInteractionFlags(Koro::InteractionComponent::DefaultInteractionFlags);
        crateInteraction.setIgnored(false);
        playerAction().setActionFlags(Koro::PlayerActionComponent::AllActionFlags);
        playerAction().setLastInteractorName(ObjectName::EMPTY);
        spriteOf("crate").setScriptMouseClickLeft(ObjectName(AliasName));
        c.change();

        clickAt(c.x + OpaqueDX, CrateY + MiddleDY);
        EXPECT_EQ(journal.take(), c.reached) << c.what;

        if (module.getPlayer())
        {
            const bool acted = !c.reached.empty() && c.reached.back().ends_with(":EventActionPerformed");
            EXPECT_EQ(playerAction().getLastInteractorName(),
                      acted ? ObjectName(c.reached.back().substr(0, c.reached.back().find(':'))) : ObjectName::EMPTY)
                << c.what;
        }
        if (states.getTopGameStateName() == overlay)
            states.popGameState(true);
        module.setPlayer(hero);
    }
    EXPECT_TRUE(debugLog.logged(Koro::LogLevel::Error, "No interaction component available."));
}

TEST_F(SpriteTest, TheActionAtTheRoadsEndIsFiredOnTheOwnersInteractionComponent)
{
    // No alias, and no listener takes the click: it ends in the action, with or without a player to act.
    bootInto("dock", sprite("crate", "half.png", "0.1", "0.1"));
    Tumo::TumoApplicationModule& module =
        *Tumo::TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule());
    GameObject* hero = module.getPlayer();
    const std::string heroName = hero->getNameAsString();

    struct Listener
    {
        std::vector<std::string>* heard;
        std::string where;
        bool takes;
        bool hear(const Koro::EventArgs& args)
        {
            const auto& action = Koro::ObjectEventArgs::toSelfType(args);
            heard->push_back(where + ": " + action.getObject()->getNameAsString() + " on " +
                             action.getSecondObject()->getNameAsString());
            return takes;
        }
    };
    struct Case
    {
        const char* what;
        bool withPlayer;
        bool componentTakesIt;
        std::vector<std::string> heard;
    };
    // Without a player the sprite fires with (its element, its owner); the element is named after the owner.
    const Case cases[] = {
        {"the player's action",
         true,
         false,
         {"component: " + heroName + " on crate", "object: " + heroName + " on crate"}},
        {"the player's action, taken at the component", true, true, {"component: " + heroName + " on crate"}},
        {"no player", false, false, {"component: crate on crate", "object: crate on crate"}},
        {"no player, taken at the component", false, true, {"component: crate on crate"}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> heard;
        Listener onComponent{&heard, "component", c.componentTakesIt};
        Listener onObject{&heard, "object", false};
        const auto connections = {
            Koro::connectHandler(*object("crate").getComponent<Koro::InteractionComponent>(false),
                                 Koro::InteractionComponent::EventActionPerformed, &onComponent, &Listener::hear),
            Koro::connectHandler(object("crate"), Koro::InteractionComponent::EventActionPerformed, &onObject,
                                 &Listener::hear),
        };
        module.setPlayer(c.withPlayer ? hero : nullptr);
        clickAt(CrateX + OpaqueDX, CrateY + MiddleDY);
        EXPECT_EQ(heard, c.heard) << c.what;
    }
    module.setPlayer(hero);
}

TEST_F(SpriteTest, ASpriteFreedByAListenerOfItsClickEndsTheRoadThere)
{
    bootInto("dock", clickLevel());
    Journal journal;
    for (const char* name : {"crate", "gull"})
        journal.listen(object(name));
    // Runs before the journal's listener and lets the click go on, as a script that removes what was found does.
    struct Finder
    {
        bool find(const Koro::EventArgs&)
        {
            Koro::Object::destroy(&object("crate"));
            return false;
        }
    } finder;
    const auto connection = Koro::connectHandler(spriteOf("crate"), SpriteInteractionComponent::EventMouseClickLeft,
                                                 &finder, &Finder::find, 1);

    Koro::Testing::LogRecorder debugLog(*Koro::LogManager::getInstance().getDefaultDebugLog());
    clickAt(CrateX + OpaqueDX, CrateY + MiddleDY);
    EXPECT_EQ(journal.take(), std::vector<std::string>{"crate:EventMouseClickLeft"});
    EXPECT_FALSE(debugLog.logged(Koro::LogLevel::Error, "No interaction component available."))
        << "the road went on with a sprite that is gone";
    EXPECT_EQ(Koro::LevelManager::getInstance().getGameObjectByName(ObjectName("crate")), nullptr);
    EXPECT_EQ(game().element("crate"), nullptr);

    journal.answers["EventMouseClickLeft"] = true;
    clickAt(GullX + OpaqueDX, CrateY + MiddleDY);
    EXPECT_EQ(journal.take(), std::vector<std::string>{"gull:EventMouseClickLeft"});
}

TEST_F(SpriteTest, OnTheMapAClickGoesFromTheAliasStraightToThePlayersAction)
{
    bootInto("map", clickLevel());
    Journal journal;
    journal.listen(object("crate"));
    clickAt(CrateX + OpaqueDX, CrateY + MiddleDY);
    EXPECT_EQ(journal.take(), (std::vector<std::string>{"crate:EventMouseClickLeft", "crate:EventAliasRan",
                                                        "crate:EventActionPerformed"}));
}

TEST_F(SpriteTest, AMissingOrDamagedPictureIsLoggedAndTheLevelLoadsWithoutIt)
{
    writeTextFile(directory.levelFolder("dock") / "damaged.png", "\x89PNG\r\n\x1a\n not a picture after all");
    bootInto("dock", sprite("lantern", "missing.png", "0.3", "0.1") + sprite("bell", "damaged.png", "0.5", "0.1") +
                         sprite("crate", "half.png", "0.1", "0.1") +
                         "<GameObject name=\"fog\"><Component type=\"SpriteLayer\"><Properties>" +
                         property("SpriteImageFile", "fog.png") + "</Properties></Component></GameObject>");

    EXPECT_EQ(Koro::LevelManager::getInstance().getMainLevelName(), ObjectName("dock"));
    // One line for each picture, naming the object that wants it and its level, also after a visit elsewhere.
    Koro::LevelManager& levels = Koro::LevelManager::getInstance();
    ASSERT_TRUE(levels.setMainLevelName(ObjectName("map")));
    ASSERT_TRUE(levels.setMainLevelName(ObjectName("dock")));
    for (const auto& [picture, owner] :
         {std::pair{"missing.png", "'lantern'"}, {"damaged.png", "'bell'"}, {"fog.png", "'fog'"}})
    {
        EXPECT_TRUE(loggedError(picture)) << picture;
        expectOneLineNaming(picture, {owner, "'dock'"});
    }

    Journal journal;
    for (const char* name : {"lantern", "bell", "crate"})
        journal.listen(object(name));
    journal.answers["EventMouseClickLeft"] = true;
    // The two without a picture are drawn at the size of an unknown picture, and take no clicks.
    for (int x : {PieceX, GullX})
    {
        clickAt(x + OpaqueDX, CrateY + OpaqueDX);
        EXPECT_TRUE(journal.take().empty()) << x;
    }
    EXPECT_EQ(spriteOf("lantern").getNativeTextureSize(), UVector2({0.0f, 32.0f}, {0.0f, 32.0f}));
    clickAt(CrateX + OpaqueDX, CrateY + MiddleDY);
    EXPECT_EQ(journal.take(), std::vector<std::string>{"crate:EventMouseClickLeft"});

    // A picture that goes missing later takes the clicks of the one before with it, also where the element, now
    // of the unknown size, still covers that picture's opaque texels.
    clickAt(CrateX + NearCorner, CrateY + NearCorner);
    EXPECT_EQ(journal.take(), std::vector<std::string>{"crate:EventMouseClickLeft"});
    spriteOf("crate").setSpriteImageFile("missing.png");
    clickAt(CrateX + NearCorner, CrateY + NearCorner);
    EXPECT_TRUE(journal.take().empty());
}

TEST_F(SpriteTest, AnAliasThatNamesNoFunctionIsWarnedOfOnceWithItsObjectAndLevel)
{
    const std::string misspelled = "Lighthouse.onObjectClickd";
    bootInto("dock", sprite("lamp", "half.png", "0.1", "0.1", true,
                            property("ScriptMouseClickLeft", misspelled) + property("ScriptMouseEnter", misspelled)) +
                         sprite("buoy", "half.png", "0.3", "0.1", true,
                                property("ScriptMouseClickLeft", "Lighthouse.onObjectClicked")));
    Koro::Testing::LogRecorder debugLog(*Koro::LogManager::getInstance().getDefaultDebugLog());
    Journal journal;
    journal.listen(object("buoy"));
    journal.answers["EventAliasRan"] = true;

    for (int click = 0; click < 2; ++click)
    {
        clickAt(CrateX + OpaqueDX, CrateY + MiddleDY);
        clickAt(PieceX + OpaqueDX, CrateY + MiddleDY);
        EXPECT_EQ(journal.take(), (std::vector<std::string>{"buoy:EventMouseClickLeft", "buoy:EventAliasRan"}));
    }
    EXPECT_EQ(Koro::LevelManager::getInstance().getMainLevelName(), ObjectName("dock")) << "the game goes on";
    expectOneLineNaming(misspelled, {"WARNING", "'lamp'", "'dock'"});
    for (const Koro::Testing::LogRecorder::Message& message : debugLog.messages)
        EXPECT_EQ(message.text.find("onObjectClick"), std::string::npos) << message.text;
    EXPECT_TRUE(logLinesNaming("Lighthouse.onObjectClicked").empty());
}

TEST_F(SpriteTest, AKeptLevelKeepsTheSpritesScriptAliases)
{
    bootInto("dock", clickLevel());
    spriteOf("crate").setScriptMouseEnter(ObjectName("onCrateEntered"));
    Koro::LevelManager& levels = Koro::LevelManager::getInstance();
    ASSERT_TRUE(levels.setMainLevelName(ObjectName("map")));
    ASSERT_TRUE(levels.setMainLevelName(ObjectName("dock")));
    EXPECT_EQ(spriteOf("crate").getScriptMouseClickLeft(), ObjectName(AliasName)) << "from the level file";
    EXPECT_EQ(spriteOf("crate").getScriptMouseEnter(), ObjectName("onCrateEntered")) << "set while playing";
}

TEST_F(SpriteTest, TheSampleDockShowsItsPicturesAndHidesPartsOfThingsBehindItsLayers)
{
    Koro::Testing::GameOptions options;
    options.settings = {{"game_mode", "None"}, {"starting_level", "dock"}};
    options.windowSize = ReferenceWindow;
    boot(options);
    game().advance(0.1f);

    EXPECT_FALSE(game().logContains("ERROR")) << game().logText();
    Koro::Level& dock = *Koro::LevelManager::getInstance().getMainLevel();
    const auto sprites = dock.getComponents(SpriteInteractionComponent::TypeID);
    EXPECT_GE(sprites.size(), 12u);
    for (const refs::WeakPtr<Koro::Component>& component : sprites)
    {
        const auto* sprite = dynamic_cast<const SpriteInteractionComponent*>(component.get());
        ASSERT_NE(sprite, nullptr);
        EXPECT_NE(sprite->getNativeTextureSize(), UVector2({0.0f, 32.0f}, {0.0f, 32.0f}))
            << sprite->getSpriteImageFile();
    }

    // The anchor leans behind a mooring post: a click on the post over the anchor's right fluke does not reach it,
    // one on its shaft beside the post does.
    Journal journal;
    journal.listen(object("anchor"));
    journal.answers["EventMouseClickLeft"] = true;
    clickAt(887, 637);
    EXPECT_TRUE(journal.take().empty());
    clickAt(843, 640);
    EXPECT_EQ(journal.take(), std::vector<std::string>{"anchor:EventMouseClickLeft"});
}

TEST_F(SpriteTest, TheElementIsPlacedByTheLayoutValuesAndSizedByItsPicture)
{
    // 1280 x 720: the reference area is scaled by 0.75 and centred 160 pixels from the left.
    bootInto("dock", sprite("crate", "half.png", "0.5", "0.25"), {1280, 720});
    SpriteInteractionComponent& crate = spriteOf("crate");
    const Koro::GUIWindow& element = *crate.getWindow();

    // Only the relative parts of the position count, mapped into the centred area.
    crate.setSpritePosition(UVector2({0.5f, 100.0f}, {0.25f, 200.0f}));
    EXPECT_EQ(element.getPosition(), UVector2({0.375f, 160.0f}, {0.25f, 0.0f}));
    // The stored size is kept but never shapes the element: the picture's 64 pixels times the scales do.
    const UVector2 stored({0.3f, 5.0f}, {0.0f, 7.0f});
    crate.setSpriteSize(stored);
    EXPECT_EQ(crate.getSpriteSize(), stored);
    EXPECT_EQ(element.getSize(), UVector2({0.0f, 48.0f}, {0.0f, 48.0f}));
    crate.setSpriteScaleFactor(2.0f);
    EXPECT_EQ(element.getSize(), UVector2({0.0f, 96.0f}, {0.0f, 96.0f}));

    // The centre moves against the pivot's relative parts only, taken of the pixel size.
    crate.setSpritePivot(UVector2({0.5f, 30.0f}, {1.0f, 30.0f}));
    EXPECT_EQ(crate.getSpriteCenter(), UVector2({0.375f, 160.0f}, {0.25f, -48.0f}));
}

TEST(SpriteWithoutWindow, TheCentreIsWhereTheSpriteWouldBeDrawn)
{
    // No application, no GUI: the layout values are their first ones and the picture is unknown, 32 x 32.
    Tumo::SpriteInteractionComponentDesc desc;
    desc.SpritePosition = UVector2({0.5f, 7.0f}, {0.25f, 9.0f});
    desc.SpritePivot = UVector2({0.5f, 0.0f}, {1.0f, 0.0f});
    const refs::Ptr<SpriteInteractionComponent> sprite = refs::makePtr<SpriteInteractionComponent>(desc);
    ASSERT_EQ(sprite->getWindow(), nullptr);
    EXPECT_EQ(sprite->getSpriteCenter(), UVector2({0.5f, 0.0f}, {0.25f, -16.0f}));
}

TEST(SpriteProperties, EachComponentListsItsOwnAfterTheBasesInOrder)
{
    // Levels and scripts reach the properties by name, animations only the animable ones, the editor only the
    // editable ones.
    const auto describe = [](const std::list<Koro::Property*>& all, std::size_t skipped)
    {
        std::vector<std::string> own;
        for (const Koro::Property* property : all)
            if (skipped > 0)
                --skipped;
            else
                own.push_back(property->getName().toString() + (property->isAnimable() ? " animable" : "") +
                              (property->isUserEditable() ? "" : " fixed"));
        return own;
    };
    const refs::Ptr<SpriteInteractionComponent> sprite =
        refs::makePtr<SpriteInteractionComponent>(Tumo::SpriteInteractionComponentDesc());
    EXPECT_EQ(describe(sprite->getPropertyList(), sprite->Koro::Component::getPropertyList().size()),
              (std::vector<std::string>{"SpriteImageFile",
                                        "SpritePosition fixed",
                                        "SpritePositionRelative animable",
                                        "SpriteSize fixed",
                                        "SpriteScaleFactor animable",
                                        "SpriteScaleFactorInventory animable",
                                        "SpritePivot fixed",
                                        "SpritePivotRelative animable",
                                        "SpriteVisible",
                                        "SpriteAlpha animable",
                                        "DebugShowFrame",
                                        "DebugShowBackground",
                                        "DebugBackgroundColor",
                                        "ScriptMouseDoubleClickLeft",
                                        "ScriptMouseClickLeft",
                                        "ScriptMouseClickRight",
                                        "ScriptMouseEnter",
                                        "ScriptMouseLeave",
                                        "UseAlphaMask",
                                        "SpriteEnabled",
                                        "SpritePositionAsVector4 animable fixed",
                                        "SpriteSizeAsVector4 animable fixed",
                                        "SpritePivotAsVector4 animable fixed",
                                        "SpriteRotation",
                                        "ItemTypeName",
                                        "InventoryHint"}));
    const refs::Ptr<Tumo::SpriteLayerComponent> layer =
        refs::makePtr<Tumo::SpriteLayerComponent>(Tumo::SpriteLayerComponentDesc());
    EXPECT_EQ(describe(layer->getPropertyList(), layer->Koro::Component::getPropertyList().size()),
              (std::vector<std::string>{"SpriteImageFile", "SpritePosition fixed", "SpriteSize fixed",
                                        "SpritePivot fixed", "SpriteVisible", "SpriteEnabled", "SpriteAlpha animable",
                                        "DebugShowFrame", "DebugShowBackground", "DebugBackgroundColor",
                                        "LayerZValue animable", "SpritePositionAsVector4 animable fixed",
                                        "SpriteSizeAsVector4 animable fixed", "SpritePivotAsVector4 animable fixed"}));
}

// --- The cost of a load ---------------------------------------------------------------------------------------------

/// A component of the test's own, put between the sprites of a level: each one, as it joins, notes whether the
/// screen was laid out since the one before. A layout places every sprite anew, so the first sprite's element,
/// moved to a mark by each probe, has left the mark when one ran.
class LayoutProbe : public Koro::Component
{
public:
    static constexpr unsigned int TypeID = 250;
    static const ObjectName& getComponentTypeName()
    {
        static const ObjectName name("LayoutProbe");
        return name;
    }
    static unsigned int getComponentTypeID() { return TypeID; }

    explicit LayoutProbe(const Koro::ComponentDesc& desc) : Koro::Component(desc) {}
    void initialize() override { look(); }

    static void look()
    {
        Koro::GUIWindow* first = Koro::GUIWindowManager::getInstance().getByName(ObjectName("sprite_0"), false);
        if (!first)
            return;
        if (marked && first->getPosition() != Mark)
            ++layouts;
        first->setPosition(Mark);
        marked = true;
    }

    static inline const UVector2 Mark{{0.0f, -4321.0f}, {0.0f, -4321.0f}};
    static inline int layouts = 0;
    static inline bool marked = false;
};

TEST_F(SpriteTest, ALevelLoadLaysTheScreenOutOnceWhateverItsNumberOfSprites)
{
    const auto level = [](int sprites)
    {
        std::string objects;
        for (int i = 0; i < sprites; ++i)
            objects += sprite("sprite_" + std::to_string(i), "half.png", "0.1", "0.1") + "<GameObject name=\"probe_" +
                       std::to_string(i) + "\"><Component type=\"LayoutProbe\"/></GameObject>";
        return objects;
    };
    bootInto("dock", "");
    for (int sprites : {10, 100})
    {
        const std::string name = "harbour" + std::to_string(sprites);
        directory.addLevel(name, level(sprites));
        writeTextFile(directory.levelFolder(name) / "half.png", encodePng(halfOpaque()));
    }
    Koro::LevelManager& levels = Koro::LevelManager::getInstance();
    Koro::ComponentProvider::getInstance().registerFactory(new Koro::ComponentFactory<LayoutProbe>);

    std::map<int, int> layoutsWhileLoading;
    for (int sprites : {10, 100})
    {
        const ObjectName name("harbour" + std::to_string(sprites));
        LayoutProbe::layouts = 0;
        LayoutProbe::marked = false;
        ASSERT_TRUE(levels.setMainLevelName(name));
        layoutsWhileLoading[sprites] = LayoutProbe::layouts;
        // Once the level is the main one, the screen has been laid out and every sprite placed.
        EXPECT_EQ(game().element("sprite_0")->getPosition(), UVector2({0.1f, 0.0f}, {0.1f, 0.0f}));
        EXPECT_EQ(game().element("sprite_" + std::to_string(sprites - 1))->getSize(),
                  UVector2({0.0f, 64.0f}, {0.0f, 64.0f}));
        LayoutProbe::look();
        EXPECT_EQ(LayoutProbe::layouts, layoutsWhileLoading[sprites] + 1);
    }
    EXPECT_EQ(layoutsWhileLoading, (std::map<int, int>{{10, 0}, {100, 0}}));
}

} // namespace
