// Sprite layers in the running game: their drawing order and that of their sprites, read back as pixels; clicks
// through transparent texels at both opacity thresholds in a scaled wide window; visibility; the layer's events; a
// layer's state kept across a level change.

#include "app/GameDirectory.h"
#include "sprites/TumoSpriteInteractionComponent.h"
#include "sprites/TumoSpriteInteractionComponentDesc.h"
#include "sprites/TumoSpriteLayerComponent.h"
#include "support/GameFixture.h"
#include "support/Pictures.h"

#include "KoroComponentFactory.h"
#include "KoroEventHandler.h"
#include "engine/core/Animation.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/PixelBuffer.h"
#include "engine/input/InputEventArgs.h"
#include "engine/runtime/GameState.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/InteractionComponent.h"
#include "engine/scene/Level.h"
#include "engine/scene/LevelManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Koro::GameObject;
using Koro::PixelBuffer;
using Koro::UVector2;
using Koro::Testing::encodePng;
using Koro::Testing::writeTextFile;
using Tumo::SpriteInteractionComponent;
using Tumo::SpriteLayerComponent;
using Tumo::Testing::GameDirectory;

constexpr std::uint32_t Red = 0xFF0000FF;
constexpr std::uint32_t Green = 0x00FF00FF;
constexpr std::uint32_t Blue = 0x0000FFFF;
constexpr std::uint32_t Yellow = 0xFFFF00FF;
constexpr std::uint32_t White = 0xFFFFFFFF;
constexpr std::uint32_t Clear = 0x00000000;

constexpr std::uint32_t withAlpha(std::uint32_t colour, std::uint8_t alpha)
{
    return (colour & 0xFFFFFF00u) | alpha;
}

/// A picture whose every pixel is given as 0xRRGGBBAA.
PixelBuffer picture(unsigned int width, unsigned int height, const std::function<std::uint32_t(unsigned, unsigned)>& at)
{
    PixelBuffer result;
    result.resize(width, height);
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = 0; x < width; ++x)
        {
            const std::uint32_t colour = at(x, y);
            std::uint8_t* pixel = result.at(x, y);
            for (int channel = 0; channel < 4; ++channel)
                pixel[channel] = static_cast<std::uint8_t>(colour >> (24 - 8 * channel));
        }
    return result;
}

PixelBuffer plain(unsigned int width, unsigned int height, std::uint32_t colour)
{
    return picture(width, height, [colour](unsigned, unsigned) { return colour; });
}

/// Vertical bands of equal width, left to right.
PixelBuffer bands(unsigned int width, unsigned int height, const std::vector<std::uint32_t>& colours)
{
    const unsigned int bandWidth = width / static_cast<unsigned int>(colours.size());
    return picture(width, height, [&](unsigned x, unsigned) { return colours[x / bandWidth]; });
}

std::string property(const std::string& key, const std::string& value)
{
    return "<Property name=\"m_" + key + "\" value=\"" + value + "\"/>";
}

std::string layer(const std::string& name, const std::string& image, int z, const std::string& children = "")
{
    return "<GameObject name=\"" + name + "\"><Component type=\"SpriteLayer\"><Properties>" +
           property("SpriteImageFile", image) + property("LayerZValue", std::to_string(z)) +
           "</Properties></Component>" + children + "</GameObject>";
}

/// A clickable sprite at a relative position of the reference area.
std::string sprite(const std::string& name, const std::string& image, const std::string& relativeX,
                   const std::string& relativeY)
{
    return "<GameObject name=\"" + name + "\"><Component type=\"SpriteInteraction\"><Properties>" +
           property("SpriteImageFile", image) + property("SpritePosition", relativeX + " 0 " + relativeY + " 0") +
           "</Properties></Component></GameObject>";
}

/// Notes the names of the component events it hears, and of the objects whose component fired them.
class EventLog
{
public:
    void listen(Koro::Object& component, const std::string& owner)
    {
        for (const Koro::ObjectName* event :
             {&Koro::GUIWindow::EventMouseEnters, &Koro::GUIWindow::EventMouseLeaves,
              &Koro::GUIWindow::EventMouseClickLeft, &Koro::GUIWindow::EventMouseClickRight,
              &Koro::GUIWindow::EventMouseDoubleClick})
        {
            Listener& listener = listeners.emplace_back(Listener{this, owner + " " + event->toString(), {}});
            listener.connection = Koro::connectHandler(component, *event, &listener, &Listener::hear);
        }
    }

    /// What was heard since the last call.
    std::vector<std::string> take() { return std::exchange(heard, {}); }

private:
    struct Listener
    {
        EventLog* log;
        std::string entry;
        refs::Ptr<Koro::Object::Connection> connection;

        // Taking the event ends the sprite's road of fallbacks, which would run scripts.
        bool hear(const Koro::EventArgs&)
        {
            log->heard.push_back(entry);
            return true;
        }
    };

    std::list<Listener> listeners;
    std::vector<std::string> heard;
};

class LayerTest : public Koro::Testing::GameFixture
{
protected:
    /// Boots the game without menus in "dock", with its pictures written beside it.
    void bootDock(const std::string& objects, const std::vector<std::pair<std::string, PixelBuffer>>& pictures,
                  Koro::Rect2D windowSize)
    {
        directory.addLevel("dock", objects);
        for (const auto& [name, pixels] : pictures)
            writeTextFile(directory.levelFolder("dock") / name, encodePng(pixels));
        Koro::Testing::GameOptions options = directory.options({{"game_mode", "None"}, {"starting_level", "dock"}});
        options.windowSize = windowSize;
        boot(options);
        game().advance(0.1f);
    }

    /// The object, or its component, of that name; a missing one throws, which fails the test.
    static GameObject& object(const std::string& name)
    {
        return *required(Koro::LevelManager::getInstance().getGameObjectByName(Koro::ObjectName(name)), name);
    }
    static SpriteLayerComponent& layerOf(const std::string& name)
    {
        return *required(object(name).getComponent<SpriteLayerComponent>(false).get(), name);
    }
    static SpriteInteractionComponent& spriteOf(const std::string& name)
    {
        return *required(object(name).getComponent<SpriteInteractionComponent>(false).get(), name);
    }

    GameDirectory directory{{"dock", "harbour"}};

private:
    template <class T> static T* required(T* found, const std::string& name)
    {
        if (!found)
            throw std::runtime_error("no " + name);
        return found;
    }
};

struct PixelCase
{
    const char* what;
    int x, y;
    std::uint32_t colour;
};

void expectPixels(Koro::Testing::GameSession& game, const std::vector<PixelCase>& cases)
{
    for (const PixelCase& c : cases)
        EXPECT_EQ(game.pixel(c.x, c.y), c.colour) << c.what << " at " << c.x << "," << c.y;
}

TEST_F(LayerTest, ThePlugInRegistersBothSpriteTypes)
{
    bootDock("", {}, {640, 480});
    const Koro::ComponentProvider& provider = Koro::ComponentProvider::getInstance();
    struct Type
    {
        const char* name;
        unsigned int id;
    };
    std::size_t previous = 0;
    for (const Type& type : {Type{"SpriteInteraction", 128}, Type{"SpriteLayer", 129}})
    {
        const Koro::ComponentFactoryBase* factory = provider.getFactory(Koro::ObjectName(type.name));
        ASSERT_NE(factory, nullptr) << type.name;
        EXPECT_EQ(factory->getTypeID(), type.id);
        EXPECT_EQ(provider.getFactoryByID(type.id), factory);
        const std::size_t logged = game().logText().find(
            "INFO   Registering ComponentFactory for Components of type '" + std::string(type.name) + "'");
        ASSERT_NE(logged, std::string::npos) << type.name;
        EXPECT_GT(logged, previous) << "in this order";
        previous = logged;
    }
}

TEST_F(LayerTest, LayersAndTheirSpritesAreDrawnInTheOrderOfTheirZValues)
{
    // At 640 x 480 everything is drawn at half its reference size from the top left. "high" comes first in the file,
    // so only the stacking puts it in front. Its left half is transparent; "low" has a hole at its top left.
    const PixelBuffer low = picture(400, 400, [](unsigned x, unsigned y) { return x < 100 && y < 100 ? Clear : Red; });
    const PixelBuffer high = bands(400, 400, {Clear, Green});
    bootDock(layer("high", "high.png", 2,
                   sprite("gem", "yellow.png", "0.15", "0.05") + sprite("ring", "yellow.png", "0.05", "0.15")) +
                 layer("low", "low.png", 1, sprite("coin", "blue.png", "0.02", "0.02")),
             {{"low.png", low},
              {"high.png", high},
              {"yellow.png", plain(40, 40, Yellow)},
              {"blue.png", plain(40, 40, Blue)}},
             {640, 480});

    expectPixels(game(), {
                             {"high over low", 150, 50, Green},
                             {"low through high's transparent half", 50, 150, Red},
                             {"a sprite of low, through low's hole", 22, 20, Blue},
                             {"a sprite of high, hidden by its own layer", 106, 34, Green},
                             {"a sprite of high, in front of the lower layer", 42, 82, Yellow},
                         });

    layerOf("low").setLayerZValue(3);
    expectPixels(game(), {
                             {"low over high", 150, 50, Red},
                             {"high's sprite behind the higher layer", 42, 82, Red},
                             {"low's sprite, which moved with its layer", 22, 20, Blue},
                         });

    layerOf("low").setLayerZValue(-5);
    expectPixels(game(), {
                             {"high over low again", 150, 50, Green},
                             {"high's sprite in front of low again", 42, 82, Yellow},
                         });

    // Equal values keep the level's order, whatever the stacking was before: the later one goes in front.
    layerOf("low").setLayerZValue(2);
    expectPixels(game(), {{"low, listed after high", 150, 50, Red}});
}

TEST_F(LayerTest, ASpriteAddedToALayerAtRunTimeGoesRightBehindIt)
{
    bootDock(
        layer("low", "red.png", 1) + layer("high", "green.png", 2),
        {{"red.png", plain(400, 400, Red)}, {"green.png", plain(400, 400, Green)}, {"blue.png", plain(40, 40, Blue)}},
        {640, 480});
    Koro::Level* dock = Koro::LevelManager::getInstance().getMainLevel();
    GameObject* pearl = dock->create(Koro::ObjectName("pearl"), Koro::GameObjectManager::GameObjectTypeName);
    Tumo::SpriteInteractionComponentDesc desc;
    desc.SpriteImageFile = "blue.png";
    desc.SpritePosition = UVector2({0.1f, 0.0f}, {0.1f, 0.0f});
    pearl->createComponent(desc);
    game().advance(0.1f);
    ASSERT_EQ(game().pixel(74, 58), Blue) << "created last, the sprite is in front of everything";

    object("low").addChild(pearl);
    game().advance(0.1f);
    EXPECT_EQ(game().pixel(74, 58), Green) << "behind its layer and the higher one";
    layerOf("low").setLayerZValue(3);
    EXPECT_EQ(game().pixel(74, 58), Red) << "behind its own layer, now in front";
}

TEST_F(LayerTest, AClickPassesThroughTransparentTexelsToWhatLiesBehind)
{
    // Four bands of 100 reference pixels. "front" is opaque for a layer from alpha 128, and "lever", drawn right
    // behind it, for a sprite from alpha 16; "back" catches what both let through.
    const PixelBuffer front = bands(400, 200, {withAlpha(Red, 127), withAlpha(Red, 128), Clear, Clear});
    const PixelBuffer lever = bands(400, 200, {Blue, Blue, withAlpha(Blue, 15), withAlpha(Blue, 16)});
    bootDock(layer("back", "back.png", 0) + layer("front", "front.png", 5, sprite("lever", "lever.png", "0", "0")),
             {{"back.png", plain(400, 200, White)}, {"front.png", front}, {"lever.png", lever}}, {1280, 720});

    // 16:9 at 1280 x 720: the reference area is scaled by 0.75 and centred with a margin of 160 pixels.
    Koro::GUIWindow* frontWindow = game().element("front");
    ASSERT_NE(frontWindow, nullptr);
    EXPECT_EQ(frontWindow->getPosition(), UVector2({0.0f, 160.0f}, {0.0f, 0.0f}));
    EXPECT_EQ(frontWindow->getSize(), UVector2({0.0f, 300.0f}, {0.0f, 150.0f}));

    EventLog log;
    for (const char* name : {"back", "front"})
        log.listen(layerOf(name), name);
    log.listen(spriteOf("lever"), "lever");
    auto clickBand = [this, &log](int band)
    {
        game().click(160 + static_cast<int>(0.75f * (50.0f + 100.0f * static_cast<float>(band))), 75);
        std::vector<std::string> clicks;
        for (const std::string& entry : log.take())
            if (entry.ends_with("EventMouseClickLeft"))
                clicks.push_back(entry.substr(0, entry.find(' ')));
        return clicks;
    };

    struct Case
    {
        int band;
        const char* receiver;
    };
    for (const Case& c : {Case{0, "lever"}, Case{1, "front"}, Case{2, "back"}, Case{3, "lever"}})
        EXPECT_EQ(clickBand(c.band), std::vector<std::string>{c.receiver}) << "band " << c.band;

    layerOf("front").setSpriteEnabled(false);
    EXPECT_EQ(clickBand(1), std::vector<std::string>{"lever"}) << "a disabled layer lets every click through";
    layerOf("front").setSpriteEnabled(true);
    EXPECT_EQ(clickBand(1), std::vector<std::string>{"front"});

    // A picture that cannot be found draws nothing, so it catches nothing either.
    layerOf("front").setSpriteImageFile("missing.png");
    EXPECT_EQ(clickBand(1), std::vector<std::string>{"lever"});
    EXPECT_TRUE(game().logContains("missing.png"));
}

TEST_F(LayerTest, TheLayersMouseEventsReachScriptsOnlyInPlayAndWhenThePlayerMayAct)
{
    bootDock(layer("wall", "wall.png", 0), {{"wall.png", plain(200, 200, Red)}}, {640, 480});
    EventLog log;
    log.listen(layerOf("wall"), "wall");
    const std::vector<std::string> nothing;

    game().move(50, 50);
    EXPECT_EQ(log.take(), std::vector<std::string>{"wall EventMouseEnters"});
    game().click(50, 50, Koro::MouseEventArgs::Right);
    EXPECT_EQ(log.take(), std::vector<std::string>{"wall EventMouseClickRight"});
    game().doubleClick(50, 50);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"wall EventMouseClickLeft", "wall EventMouseDoubleClick",
                                                    "wall EventMouseClickLeft"}));
    game().move(300, 300);
    EXPECT_EQ(log.take(), std::vector<std::string>{"wall EventMouseLeaves"});

    // Another state on top of play.
    class Pause : public Koro::GameState
    {
    public:
        using Koro::GameState::GameState;
    };
    const Koro::ObjectName pause("Pause");
    Koro::GameStateManager& states = Koro::GameStateManager::getInstance();
    Koro::GameStateManager::registerObjectFactory(new Koro::GameStateManager::SpecializedFactory<Pause>(pause));
    states.create(pause, pause);
    ASSERT_TRUE(states.pushGameStateName(pause, true));
    game().click(50, 50);
    game().move(300, 300);
    EXPECT_EQ(log.take(), nothing);
    states.popGameState(true);

    // The player's action flags share no bit with the owner's interaction flags.
    object("wall").addComponent(Koro::ComponentTypeID::Interaction);
    object("wall").getComponent<Koro::InteractionComponent>(false)->setInteractionFlags(0);
    game().click(50, 50);
    EXPECT_EQ(log.take(), nothing);
    object("wall").getComponent<Koro::InteractionComponent>(false)->setInteractionFlags(1);
    game().click(50, 50, Koro::MouseEventArgs::Right);
    EXPECT_EQ(log.take(), std::vector<std::string>{"wall EventMouseClickRight"});
}

TEST_F(LayerTest, ALayerShowsOnlyWhileVisibleOpaqueEnoughAndItsOwnerActive)
{
    bootDock(layer("wall", "wall.png", 0) + layer("layer_map_1", "wall.png", 1), {{"wall.png", plain(50, 50, Red)}},
             {640, 480});
    Koro::GUIWindow* map = game().element("layer_map_1");
    Koro::GUIWindow* wall = game().element("wall");
    ASSERT_NE(map, nullptr);
    ASSERT_NE(wall, nullptr);
    EXPECT_FALSE(map->isVisible()) << "the map starts hidden";
    layerOf("layer_map_1").setSpriteVisible(true);
    EXPECT_TRUE(map->isVisible());

    SpriteLayerComponent& layer = layerOf("wall");
    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool shown;
    };
    const Step steps[] = {
        {"alpha at the limit", [&] { layer.setSpriteAlpha(0.001f); }, false},
        {"alpha above it", [&] { layer.setSpriteAlpha(0.002f); }, true},
        {"owner deactivated", [&] { object("wall").setActive(false); }, false},
        {"visible set while inactive", [&] { layer.setSpriteVisible(true); }, false},
        {"owner activated", [&] { object("wall").setActive(true); }, true},
        {"not visible", [&] { layer.setSpriteVisible(false); }, false},
    };
    for (const Step& step : steps)
    {
        step.change();
        EXPECT_EQ(wall->isVisible(), step.shown) << step.what;
    }
    // The layer follows its owner without claiming the owner's events: listeners after it still hear them.
    struct Listener
    {
        int heard = 0;
        bool hear(const Koro::EventArgs&)
        {
            ++heard;
            return false;
        }
    } listener;
    GameObject& owner = object("wall");
    std::vector<refs::Ptr<Koro::Object::Connection>> connections;
    for (const Koro::ObjectName* event :
         {&GameObject::EventDeactivated, &GameObject::EventActivated, &GameObject::EventChildAdded})
        connections.push_back(Koro::connectHandler(owner, *event, &listener, &Listener::hear));
    owner.setActive(false);
    owner.setActive(true);
    owner.addChild(Koro::LevelManager::getInstance().getMainLevel()->create(
        Koro::ObjectName("pebble"), Koro::GameObjectManager::GameObjectTypeName));
    EXPECT_EQ(listener.heard, 3);

    // The debug background's alpha follows the layer's.
    layer.setDebugBackgroundColor(Ogre::ColourValue(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(layer.getDebugBackgroundColor(), Ogre::ColourValue(0.0f, 0.0f, 1.0f, 0.002f));
    EXPECT_FALSE(layer.getDebugShowBackground()) << "a layer with a picture has no debug background";
}

TEST_F(LayerTest, ALayerKeepsItsStateAcrossALevelChange)
{
    bootDock(layer("wall", "wall.png", 4) + layer("floor", "wall.png", 2) + layer("frame", "", 1),
             {{"wall.png", plain(50, 50, Red)}}, {640, 480});
    layerOf("wall").setLayerZValue(7);
    layerOf("wall").setSpriteVisible(false);
    layerOf("wall").setSpriteEnabled(false);

    Koro::LevelManager& levels = Koro::LevelManager::getInstance();
    ASSERT_TRUE(levels.setMainLevelName(Koro::ObjectName("harbour")));
    ASSERT_TRUE(levels.setMainLevelName(Koro::ObjectName("dock")));
    game().advance(0.1f);

    EXPECT_EQ(layerOf("wall").getLayerZValue(), 7);
    EXPECT_EQ(layerOf("floor").getLayerZValue(), 2);
    EXPECT_FALSE(layerOf("wall").getSpriteVisible());
    EXPECT_FALSE(layerOf("wall").getSpriteEnabled());
    ASSERT_NE(game().element("wall"), nullptr);
    EXPECT_FALSE(game().element("wall")->isVisible());
    // Every layout scales a picture's size; a layer without one keeps its own through all of them.
    EXPECT_EQ(layerOf("floor").getSpriteSize(), UVector2({0.0f, 25.0f}, {0.0f, 25.0f}));
    EXPECT_EQ(layerOf("frame").getSpriteSize(), UVector2({0.0f, 100.0f}, {0.0f, 100.0f}));
}

TEST_F(LayerTest, AGoingSpriteComponentStopsItsAnimatedPropertiesOnItsOwner)
{
    bootDock("", {}, {640, 480});
    // The owner hands a name to the first of its components that holds the property; with the going one gone,
    // that is the other. So what the going one stops shows on the one that stays.
    struct Case
    {
        const char* going;
        const char* staying;
        std::vector<const char*> stopped;
        std::vector<const char*> running;
    };
    const std::vector<const char*> shared{"SpriteAlpha", "SpritePositionAsVector4", "SpriteSizeAsVector4",
                                          "SpritePivotAsVector4"};
    const Case cases[] = {
        {"SpriteLayer",
         "SpriteInteraction",
         shared,
         {"SpriteScaleFactor", "SpriteScaleFactorInventory", "SpritePositionRelative", "SpritePivotRelative"}},
        {"SpriteInteraction", "SpriteLayer", shared, {"LayerZValue"}},
    };
    Koro::ComponentProvider& provider = Koro::ComponentProvider::getInstance();
    Koro::AnimationManager& animations = Koro::AnimationManager::getInstance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.going);
        GameObject owner("both");
        // Each would show the one element named after their owner: the going one lets it go before the other comes.
        owner.createComponent(*provider.createDesc(Koro::ObjectName(c.going)))->deinitialize();
        Koro::Component& staying = *owner.createComponent(*provider.createDesc(Koro::ObjectName(c.staying)));
        for (const auto* names : {&c.stopped, &c.running})
            for (const char* name : *names)
                ASSERT_NE(staying.animate(Koro::ObjectName(name), staying.get(Koro::ObjectName(name)), 10.0f, 0),
                          nullptr)
                    << name;

        const unsigned int goingType = c.going == std::string("SpriteLayer")
                                           ? SpriteLayerComponent::getComponentTypeID()
                                           : SpriteInteractionComponent::TypeID;
        ASSERT_TRUE(owner.removeComponent(goingType));
        for (const char* name : c.stopped)
            EXPECT_FALSE(animations.isAnimating(&staying, Koro::ObjectName(name))) << name;
        for (const char* name : c.running)
            EXPECT_TRUE(animations.isAnimating(&staying, Koro::ObjectName(name))) << name;
    }
}

} // namespace
