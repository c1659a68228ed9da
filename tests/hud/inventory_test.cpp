// The heads-up display's inventory bar in the running game: what the three slots show, taking, exchanging and
// putting back items with the mouse, the held item following the pointer, the jigsaw piece on the right button, the
// puzzle level's size of the held piece, the hint bubble, the full inventory and the pick-up stars.

#include "app/GameDirectory.h"
#include "hud/TumoInterface.h"
#include "sprites/TumoSpriteInteractionComponent.h"
#include "support/GameFixture.h"
#include "support/Pictures.h"
#include "support/WindowCase.h"

#include "engine/core/Exception.h"
#include "engine/core/GameObject.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/gui/TextureCache.h"
#include "engine/input/InputEventArgs.h"
#include "engine/runtime/Application.h"
#include "engine/scene/InteractionComponent.h"
#include "engine/scene/LevelManager.h"
#include "engine/scene/PlayerActionComponent.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Koro::GUIWindow;
using Koro::ObjectName;
using Koro::UVector2;
using Koro::Testing::encodePng;
using Koro::Testing::patternPicture;
using Koro::Testing::writeTextFile;
using Tumo::Interface;
using Tumo::Testing::GameDirectory;

/// At 1280 x 960 the reference area is the window: reference pixels are window pixels.
const Koro::Rect2D ReferenceWindow{1280, 960};

/// The slot images' centres.
constexpr int SlotY = 882;
constexpr int SlotX[] = {840, 953, 1070};
/// A point of the scene with nothing on it.
constexpr int EmptyX = 640, EmptyY = 480;

UVector2 pixels(float x, float y)
{
    return UVector2({0.0f, x}, {0.0f, y});
}

std::string property(const std::string& key, const std::string& value)
{
    return "<Property name=\"m_" + key + "\" value=\"" + value + "\"/>";
}

/// A sprite in the scene's top-left corner, out of the bar's way, with an interaction component.
std::string item(const std::string& name, const std::string& image, const std::string& more = "",
                 const std::string& descriptiveName = "")
{
    const std::string interaction = descriptiveName.empty()
                                        ? "<Component type=\"Interaction\"/>"
                                        : "<Component type=\"Interaction\"><Properties>" +
                                              property("DescName", descriptiveName) + "</Properties></Component>";
    return "<GameObject name=\"" + name + "\"><Component type=\"SpriteInteraction\"><Properties>" +
           property("SpriteImageFile", image) + property("SpritePosition", "0.05 0 0.05 0") + more +
           "</Properties></Component>" + interaction + "</GameObject>";
}

struct Picture
{
    const char* file;
    unsigned int width;
    unsigned int height;
};

class InventoryTest : public Koro::Testing::GameFixture
{
protected:
    void bootInto(const std::string& level, const std::string& objects, const std::vector<Picture>& pictures,
                  Koro::Rect2D window = ReferenceWindow)
    {
        directory.addLevel(level, objects);
        for (const Picture& picture : pictures)
            writeTextFile(directory.levelFolder(level) / picture.file,
                          encodePng(patternPicture(picture.width, picture.height)));
        Koro::Testing::GameOptions options = directory.options({{"game_mode", "None"}, {"starting_level", level}});
        options.windowSize = window;
        boot(options);
        game().advance(0.1f);
        ASSERT_NE(Interface::getInstancePtr(), nullptr);
    }

    static Interface& hud() { return Interface::getInstance(); }
    GUIWindow* slotImage(int k) { return game().element("Tumo/Interface/Inventory/Image/" + std::to_string(k)); }
    GUIWindow* slotLabel(int k) { return game().element("Tumo/Interface/Inventory/Text/" + std::to_string(k)); }
    GUIWindow* panel() { return game().element("Tumo/PutBackPanel"); }

    static Koro::GameObject* object(const char* name)
    {
        return Koro::LevelManager::getInstance().getGameObjectByName(ObjectName(name));
    }
    static Koro::PlayerActionComponent& playerAction()
    {
        return *Koro::Application::getInstance().getPlayer()->getComponent<Koro::PlayerActionComponent>(false);
    }
    static Koro::GameObject* slaveObject()
    {
        const Koro::InteractionComponent* slave = playerAction().getSlaveObject().get();
        return slave ? slave->getGameObject() : nullptr;
    }

    static void expectAtSlot(GUIWindow* image, int k)
    {
        EXPECT_TRUE(image->isEnabled());
        EXPECT_EQ(image->getPosition(), pixels(static_cast<float>(SlotX[k]), static_cast<float>(SlotY)));
    }
    void expectHeld(const char* name, int k)
    {
        EXPECT_EQ(hud().getCursorItemName(), ObjectName(name));
        EXPECT_FALSE(slotImage(k)->isEnabled());
        ASSERT_NE(panel(), nullptr);
        EXPECT_TRUE(panel()->isVisible());
        EXPECT_TRUE(panel()->isEnabled());
        EXPECT_EQ(panel()->getSize(), pixels(64.0f, 64.0f));
        EXPECT_EQ(panel()->getPosition(), pixels(static_cast<float>(SlotX[k]), static_cast<float>(SlotY)));
    }
    void expectNothingHeld()
    {
        EXPECT_FALSE(hud().getCursorItemName().isValid());
        EXPECT_EQ(slaveObject(), nullptr);
        if (panel())
        {
            EXPECT_FALSE(panel()->isVisible());
            EXPECT_FALSE(panel()->isEnabled());
        }
    }

    GameDirectory directory{{"dock", "map", "chart_puzzle"}};
};

TEST_F(InventoryTest, TheBarShowsTheFirstThreeItemsWithTheirPicturesSizesAndLabels)
{
    bootInto("dock",
             item("rope", "rope_coil.png", property("SpriteScaleFactorInventory", "0.5"), "ID_ROPE") +
                 item("coin", "coin.png"),
             {{"rope_coil.png", 40, 20}, {"coin.png", 24, 30}});
    for (const char* name : {"rope", "coin", "ghost", "lamp", "key"})
        hud().addInventoryItem(ObjectName(name));

    struct Slot
    {
        const char* image;
        UVector2 size;
        const char* label;
    };
    // The sprite's own picture at its inventory scale, 1 unless given; a missing picture keeps the element's size,
    // zero for a new one. Labels: the descriptive name, else, also for an interaction that names no text, the name in
    // capitals.
    const Slot expected[] = {
        {"rope_coil.png", pixels(20.0f, 10.0f), "ID_ROPE"},
        {"coin.png", pixels(24.0f, 30.0f), "COIN"},
        {"ghost.png", pixels(0.0f, 0.0f), "GHOST"},
    };
    for (int k = 0; k < 3; ++k)
    {
        SCOPED_TRACE(k);
        GUIWindow* image = slotImage(k);
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->isVisible());
        EXPECT_EQ(image->getImage(), expected[k].image);
        EXPECT_EQ(image->getSize(), expected[k].size);
        EXPECT_EQ(image->getPivot(), UVector2({0.5f, 0.0f}, {0.5f, 0.0f}));
        expectAtSlot(image, k);
        ASSERT_NE(slotLabel(k), nullptr);
        EXPECT_TRUE(slotLabel(k)->isVisible());
        EXPECT_EQ(slotLabel(k)->getText(), expected[k].label);
    }
    EXPECT_EQ(slotImage(3), nullptr);

    // Fewer items hide the slots left over.
    hud().clearInventory();
    hud().addInventoryItem(ObjectName("coin"));
    EXPECT_TRUE(slotImage(0)->isVisible());
    EXPECT_EQ(slotLabel(0)->getText(), "COIN");
    for (int k = 1; k < 3; ++k)
    {
        EXPECT_FALSE(slotImage(k)->isVisible()) << k;
        EXPECT_FALSE(slotLabel(k)->isVisible()) << k;
    }
}

TEST_F(InventoryTest, ItemsAreTakenExchangedAndPutBackWithTheMouse)
{
    bootInto("dock", item("rope", "rope_coil.png") + item("lamp", "lamp.png"),
             {{"rope_coil.png", 40, 20}, {"lamp.png", 30, 40}, {"coin.png", 24, 24}});
    for (const char* name : {"rope", "coin", "lamp"})
        hud().addInventoryItem(ObjectName(name));

    game().click(SlotX[0], SlotY);
    expectHeld("rope", 0);
    EXPECT_EQ(slaveObject(), object("rope"));

    // The held image follows the pointer, in fractions of the window.
    game().move(400, 300);
    EXPECT_EQ(slotImage(0)->getPosition(), UVector2({400.0f / 1280.0f, 0.0f}, {300.0f / 960.0f, 0.0f}));
    EXPECT_EQ(slotImage(0)->getPivot(), UVector2({0.5f, 0.0f}, {0.5f, 0.0f}));

    // Another slot exchanges: the rope goes back to its place.
    game().click(SlotX[2], SlotY);
    expectHeld("lamp", 2);
    EXPECT_EQ(slaveObject(), object("lamp"));
    expectAtSlot(slotImage(0), 0);

    // The panel in the lamp's place puts it back.
    game().click(SlotX[2], SlotY);
    expectNothingHeld();
    expectAtSlot(slotImage(2), 2);

    // So does the right button anywhere.
    game().click(SlotX[1], SlotY);
    expectHeld("coin", 1);
    game().click(EmptyX, EmptyY, Koro::MouseEventArgs::Right);
    expectNothingHeld();
    expectAtSlot(slotImage(1), 1);

    // A script may hand the display's own field back to it.
    game().click(SlotX[0], SlotY);
    hud().removeInventoryItem(hud().cursorItemName);
    expectNothingHeld();
    EXPECT_FALSE(hud().hasInventoryItem(ObjectName("rope")));
    EXPECT_EQ(slotLabel(0)->getText(), "COIN");
    EXPECT_FALSE(slotImage(2)->isVisible());
}

TEST_F(InventoryTest, TheRightButtonTurnsAHeldJigsawPieceAndPutsBackOneThatCannotTurn)
{
    bootInto("dock", item("item_jigsaw_a", "piece.png"),
             {{"piece.png", 32, 32}, {"piece_90.png", 32, 32}, {"piece_180.png", 32, 32}, {"piece_270.png", 32, 32}});
    hud().addInventoryItem(ObjectName("item_jigsaw_a"));
    hud().addInventoryItem(ObjectName("jigsaw_lost"));
    const Tumo::SpriteInteractionComponent& piece =
        *object("item_jigsaw_a")->getComponent<Tumo::SpriteInteractionComponent>(false);

    game().click(SlotX[0], SlotY);
    const std::string before = piece.getSpriteImageFile();
    game().click(EmptyX, EmptyY, Koro::MouseEventArgs::Right);
    EXPECT_NE(piece.getSpriteImageFile(), before);
    EXPECT_EQ(hud().getCursorItemName(), ObjectName("item_jigsaw_a"));

    // A piece without an object has nothing to turn.
    hud().setCursorItemName(ObjectName("jigsaw_lost"));
    game().click(EmptyX, EmptyY, Koro::MouseEventArgs::Right);
    expectNothingHeld();
}

TEST_F(InventoryTest, OnAPuzzleLevelTheHeldPieceShowsWithoutItsInventoryScale)
{
    bootInto("chart_puzzle",
             item("tile", "tile.png", property("SpriteScaleFactorInventory", "0.5")) +
                 item("flat", "flat.png", property("SpriteScaleFactorInventory", "0")),
             {{"tile.png", 40, 60}, {"flat.png", 40, 60}});
    hud().addInventoryItem(ObjectName("tile"));
    hud().addInventoryItem(ObjectName("flat"));
    EXPECT_EQ(slotImage(0)->getSize(), pixels(20.0f, 30.0f));

    game().click(SlotX[0], SlotY);
    EXPECT_EQ(slotImage(0)->getSize(), pixels(40.0f, 60.0f));

    // A scale of 0 leaves the size alone rather than dividing by it.
    hud().setCursorItemName(ObjectName("flat"));
    EXPECT_EQ(slotImage(0)->getSize(), pixels(20.0f, 30.0f));
    EXPECT_EQ(slotImage(1)->getSize(), pixels(0.0f, 0.0f));
}

using Koro::Testing::WindowCase;

class BarWindowTest : public InventoryTest, public ::testing::WithParamInterface<WindowCase>
{
protected:
    /// A point of the reference area in the window.
    float screenX(float x) const { return GetParam().scale * x + GetParam().offsetX; }
    float screenY(float y) const { return GetParam().scale * y; }

    /// The element's place in the drawing order, back to front; -1 when it is not drawn.
    static int drawnAt(const GUIWindow* window)
    {
        const std::vector<GUIWindow*>& drawn = Koro::GUIWindowManager::getInstance().getDrawnElements();
        for (std::size_t i = 0; i < drawn.size(); ++i)
            if (drawn[i] == window)
                return static_cast<int>(i);
        return -1;
    }
    static void expectInFront(const GUIWindow* front, const GUIWindow* back)
    {
        ASSERT_NE(front, nullptr);
        ASSERT_NE(back, nullptr);
        ASSERT_GE(drawnAt(back), 0) << back->getDynamicName().toString() << " is not drawn";
        EXPECT_GT(drawnAt(front), drawnAt(back))
            << front->getDynamicName().toString() << " lies behind " << back->getDynamicName().toString();
    }
};

TEST_P(BarWindowTest, SlotLabelsStandUnderTheirSlotsInFrontOfTheBarWheneverItIsLaidOut)
{
    bootInto("dock", item("rope", "rope_coil.png") + item("lamp", "lamp.png"),
             {{"rope_coil.png", 40, 20}, {"lamp.png", 30, 40}}, GetParam().window);
    for (const char* name : {"rope", "coin", "lamp"})
        hud().addInventoryItem(ObjectName(name));

    constexpr float LabelX[] = {780.0f, 900.0f, 1020.0f};
    constexpr float LabelY = 920.0f;
    const float s = GetParam().scale;
    GUIWindow* bar = game().element("Tumo/Interface/Background");
    // Laid out again, as a new window size or the search mask does: the bar's picture comes to the front of its
    // layer each time, and the labels on it must stay readable.
    for (int layout = 0; layout < 2; ++layout)
    {
        SCOPED_TRACE(layout);
        if (layout > 0)
            hud().init(0.0f);
        for (int k = 0; k < 3; ++k)
        {
            SCOPED_TRACE(k);
            GUIWindow* label = slotLabel(k);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getPosition(), pixels(screenX(LabelX[k]), screenY(LabelY)));
            EXPECT_EQ(label->getSize(), pixels(s * 120.0f, s * 30.0f));
            expectInFront(label, bar);
            expectInFront(label, slotImage(k));
        }
    }
}

TEST_P(BarWindowTest, TheHintBubbleOpensHalfASecondAfterTheMouseRestsOnASlotAtTheSameScreenSizeEverywhere)
{
    bootInto("dock",
             item("rope", "rope_coil.png", property("InventoryHint", "ID_ROPE_HINT")) + item("lamp", "lamp.png"),
             {{"rope_coil.png", 40, 20}, {"lamp.png", 30, 40}}, GetParam().window);
    hud().addInventoryItem(ObjectName("rope"));
    hud().addInventoryItem(ObjectName("lamp"));
    const auto bubbleShown = [this]
    {
        GUIWindow* bubble = game().element("Tumo/Inventory/Hint/Background");
        return bubble && bubble->isVisible();
    };
    const auto slotX = [&](int k) { return static_cast<int>(screenX(static_cast<float>(SlotX[k]))); };
    const int slotY = static_cast<int>(screenY(static_cast<float>(SlotY)));
    const float x = static_cast<float>(slotX(0));
    const float y = static_cast<float>(slotY);

    game().move(slotX(0), slotY);
    game().advance(0.3f);
    EXPECT_FALSE(bubbleShown());
    game().advance(0.4f);
    ASSERT_TRUE(bubbleShown());
    // Screen pixels at every window size: 300 square, centred above the pointer, the text inset by 21 and 32 and
    // smaller by 42 and 112.
    GUIWindow* bubble = game().element("Tumo/Inventory/Hint/Background");
    EXPECT_EQ(bubble->getPosition(), pixels(x - 150.0f, y - 300.0f));
    EXPECT_EQ(bubble->getSize(), pixels(300.0f, 300.0f));
    GUIWindow* text = game().element("Tumo/Inventory/Hint");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(text->getText(), "ID_ROPE_HINT");
    EXPECT_EQ(text->getPosition(), pixels(x - 150.0f + 21.0f, y - 300.0f + 32.0f));
    EXPECT_EQ(text->getSize(), pixels(258.0f, 188.0f));
    expectInFront(text, bubble);
    expectInFront(bubble, game().element("Tumo/Interface/Background"));

    // Leaving closes it; the lamp has no hint to open.
    game().move(slotX(1), slotY);
    EXPECT_FALSE(bubbleShown());
    game().advance(1.0f);
    EXPECT_FALSE(bubbleShown());
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, BarWindowTest,
                         ::testing::Values(WindowCase{"Reference", ReferenceWindow, 1.0f, 0.0f},
                                           WindowCase{"Smaller", {1024, 768}, 0.8f, 0.0f},
                                           WindowCase{"Wide", {1920, 1080}, 1.125f, 240.0f}),
                         Koro::Testing::windowCaseName);

TEST_F(InventoryTest, TheThirtyThirdItemIsRefusedAndTheBarStaysAsItWas)
{
    bootInto("dock", "", {});
    for (int i = 0; i < 32; ++i)
        hud().addInventoryItem(ObjectName("item" + std::to_string(i)));
    hud().addInventoryItem(ObjectName("item0"));

    try
    {
        hud().addInventoryItem(ObjectName("item32"));
        FAIL() << "the 33rd item was taken";
    }
    catch (const Koro::MemoryAllocationException& e)
    {
        EXPECT_EQ(e.getDescription(), "Array is full");
    }
    EXPECT_FALSE(hud().hasInventoryItem(ObjectName("item32")));
    EXPECT_TRUE(hud().hasInventoryItem(ObjectName("item31")));
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(slotLabel(k)->getText(), "ITEM" + std::to_string(k)) << k;
}

TEST_F(InventoryTest, TheSampleGameHasTheBubbleAndTheStars)
{
    Koro::Testing::GameOptions options;
    options.settings = {{"game_mode", "None"}, {"starting_level", "dock"}};
    boot(options);
    Koro::TextureCache& textures = Koro::GUIWindowManager::getInstance().getTextureCache();
    for (const char* picture : {"bubble_hint.png", "effect_stars_a.png"})
    {
        const Koro::TextureRef texture(textures, textures.acquire(picture));
        EXPECT_TRUE(textures.isDrawable(texture.get())) << picture;
    }
}

/// The pick-up stars at two GUI scales: the window size and the sizes the two images grow to.
struct StarCase
{
    const char* name;
    Koro::Rect2D window;
    float scale;
};

void PrintTo(const StarCase& star, std::ostream* out)
{
    *out << star.name;
}

class PickupEffectTest : public InventoryTest, public ::testing::WithParamInterface<StarCase>
{
};

TEST_P(PickupEffectTest, StarsGrowAtThePointerWhileTheyFade)
{
    const StarCase& star = GetParam();
    bootInto("dock", item("anchor", "anchor.png"), {{"anchor.png", 32, 32}}, star.window);
    constexpr int PointerX = 300, PointerY = 400;
    game().move(PointerX, PointerY);

    // Neither a stranger nor the alias without a last interactor plays anything.
    hud().playPickupEffect(ObjectName("nobody"));
    hud().playPickupEffect(ObjectName("last_interactor"));
    EXPECT_EQ(game().element("Tumo/Pickup/Effect1"), nullptr);

    playerAction().setLastInteractor(object("anchor"));
    hud().playPickupEffect(ObjectName("last_interactor"));
    GUIWindow* const stars[] = {game().element("Tumo/Pickup/Effect1"), game().element("Tumo/Pickup/Effect2")};
    for (GUIWindow* window : stars)
    {
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getImage(), "effect_stars_a.png");
        EXPECT_EQ(window->getPosition(), pixels(PointerX, PointerY));
        EXPECT_EQ(window->getPivot(), UVector2({0.5f, 0.0f}, {0.5f, 0.0f}));
        EXPECT_FLOAT_EQ(window->getAlpha(), 1.0f);
        EXPECT_TRUE(window->isVisible());
    }

    const auto expectSize = [&](GUIWindow* window, float width, float height)
    {
        EXPECT_NEAR(window->getSize().x.pixels, width * star.scale, 0.01f);
        EXPECT_NEAR(window->getSize().y.pixels, height * star.scale, 0.01f);
    };
    // The first has grown and is fading; the second is still growing.
    game().advance(0.35f);
    expectSize(stars[0], 110.0f, 150.0f);
    EXPECT_LT(stars[1]->getSize().x.pixels, 135.0f * star.scale);
    for (GUIWindow* window : stars)
    {
        EXPECT_GT(window->getAlpha(), 0.0f);
        EXPECT_LT(window->getAlpha(), 1.0f);
    }

    // Both end transparent at half their full size, and stay where they are.
    game().advance(0.5f);
    expectSize(stars[0], 110.0f, 150.0f);
    expectSize(stars[1], 135.0f, 99.0f);
    for (GUIWindow* window : stars)
    {
        EXPECT_FLOAT_EQ(window->getAlpha(), 0.0f);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->getPosition(), pixels(PointerX, PointerY));
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, PickupEffectTest,
                         ::testing::Values(StarCase{"Reference", {1280, 960}, 1.0f},
                                           StarCase{"HalfAgainAsLarge", {1920, 1440}, 1.5f}),
                         [](const ::testing::TestParamInfo<StarCase>& info) { return std::string(info.param.name); });

} // namespace
