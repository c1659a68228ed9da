// The inventory object of the point-and-click state in the running game: what the state sees of it, the teardown of
// its icons, and the item icons with their hovering, clicks and drag.

#include "app/GameDirectory.h"
#include "hud/TumoGUIInventory.h"
#include "support/GameFixture.h"
#include "support/Pictures.h"

#include "KoroEventHandler.h"
#include "engine/core/GameObject.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/GameState.h"
#include "engine/runtime/PointNClickGameState.h"
#include "engine/scene/InteractionComponent.h"
#include "engine/scene/LevelManager.h"
#include "engine/scene/PlayerActionComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Koro::GameObject;
using Koro::GUIWindow;
using Koro::ObjectName;
using Koro::UVector2;
using Tumo::GUIInventory;
using Tumo::Testing::GameDirectory;

const Koro::Rect2D ReferenceWindow{1280, 960};

std::string property(const std::string& key, const std::string& value)
{
    return "<Property name=\"m_" + key + "\" value=\"" + value + "\"/>";
}

std::string item(const std::string& name, const std::string& interaction)
{
    return "<GameObject name=\"" + name + "\"><Component type=\"Interaction\"/><Component type=\"Item\"><Properties>" +
           property("GFXName", name + ".png") + property("DefaultInventoryInteractionName", interaction) +
           "</Properties></Component></GameObject>";
}

UVector2 pixels(float x, float y)
{
    return UVector2({0.0f, x}, {0.0f, y});
}

class GUIInventoryTest : public Koro::Testing::GameFixture
{
public:
    bool onAction(const Koro::EventArgs&)
    {
        ++actions;
        return false;
    }

protected:
    void SetUp() override
    {
        directory.addLevel("deck", item("compass", "ID_USE") + item("chalk", "ID_COMBINE") +
                                       item(GUIInventory::Characters[2].items[0], "ID_USE"));
        for (const char* picture : {"compass.png", "chalk.png"})
            Koro::Testing::writeTextFile(directory.levelFolder("deck") / picture,
                                         Koro::Testing::encodePng(Koro::Testing::patternPicture(32, 32)));
        Koro::Testing::GameOptions options = directory.options({{"game_mode", "None"}, {"starting_level", "deck"}});
        options.windowSize = ReferenceWindow;
        boot(options);
        game().advance(0.1f);
    }

    static GUIInventory& inventory() { return GUIInventory::getInstance(); }
    static GameObject* object(const char* name)
    {
        return Koro::LevelManager::getInstance().getGameObjectByName(ObjectName(name));
    }
    static Koro::PlayerActionComponent& playerAction()
    {
        return *Koro::Application::getInstance().getPlayer()->getComponent<Koro::PlayerActionComponent>(false);
    }
    static GameObject* gameObjectOf(const refs::WeakPtr<Koro::InteractionComponent>& role)
    {
        return role.isNull() ? nullptr : role.get()->getGameObject();
    }
    static std::size_t elementCount() { return Koro::GUIWindowManager::getInstance().getElementCount(); }
    void expectNoIconWindows()
    {
        for (const std::string& name : GUIInventory::iconWindowNames())
            EXPECT_EQ(game().element(name), nullptr) << name;
    }

    GameDirectory directory{{"deck"}};
    int actions = 0;
};

TEST_F(GUIInventoryTest, ThePointAndClickStateDrivesAnInventoryThatBuildsNothingAndTearsItsIconsDown)
{
    Koro::GameStateManager& states = Koro::GameStateManager::getInstance();
    auto* pointNClick =
        dynamic_cast<Koro::PointNClickGameState*>(states.getByName(Koro::PointNClickGameState::TypeName, true));
    ASSERT_NE(pointNClick, nullptr);
    EXPECT_EQ(pointNClick->getInventory(), &inventory());
    EXPECT_FALSE(inventory().isActive());
    EXPECT_FALSE(inventory().isMouseOver());

    // Activating builds no window; neither does an update.
    const std::size_t before = elementCount();
    states.pushGameStateName(Koro::PointNClickGameState::TypeName, true);
    game().advance(0.1f);
    EXPECT_TRUE(inventory().isActive());
    EXPECT_EQ(elementCount(), before);

    // The hotspot icon shows the state's hotspots while it is held.
    GUIWindow* hotspot = Koro::GUIWindowManager::getInstance().requestImageElement(ObjectName("Interface/HotspotIcon"));
    EXPECT_TRUE(inventory().onHotspotIconPressed(Koro::EventArgs(hotspot)));
    EXPECT_TRUE(pointNClick->areHotspotsVisible());
    EXPECT_TRUE(inventory().isMouseOver());
    game().advance(0.2f);
    EXPECT_EQ(hotspot->getSize(), pixels(80.0f, 80.0f));
    EXPECT_TRUE(inventory().onHotspotIconReleased(Koro::EventArgs(hotspot)));
    EXPECT_FALSE(pointNClick->areHotspotsVisible());
    EXPECT_TRUE(inventory().onIconMouseEnters(Koro::EventArgs(hotspot)));
    EXPECT_TRUE(inventory().isMouseOver());

    // Deactivating frees the ten icons, whether they existed or not, and the mouse is no longer over any.
    states.popGameState(true);
    EXPECT_FALSE(inventory().isActive());
    EXPECT_FALSE(inventory().isMouseOver());
    expectNoIconWindows();
    EXPECT_EQ(elementCount(), before);

    // Deleting runs the same teardown; the state is told first, so that it calls nothing that is gone.
    inventory().addItemWindow(object(GUIInventory::Characters[2].items[0]));
    ASSERT_NE(game().element(std::string("Interface/Icon") + GUIInventory::Characters[2].name), nullptr);
    game().quit();
    EXPECT_EQ(GUIInventory::getInstancePtr(), nullptr);
}

TEST_F(GUIInventoryTest, ItemIconsAreHoveredClickedAndDraggedAndGoWithTheirItems)
{
    for (const char* name : {"compass", "chalk"})
        inventory().addItemWindow(object(name));
    ASSERT_EQ(inventory().getItemWindows().size(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        GUIWindow* icon = inventory().getItemWindows()[i];
        EXPECT_EQ(icon->getSize(), pixels(64.0f, 64.0f));
        EXPECT_EQ(icon->getPosition(), pixels(24.0f + 72.0f * static_cast<float>(i), 24.0f));
        EXPECT_TRUE(inventory().getItemBackgroundWindows()[i]->isVisible());
    }
    EXPECT_EQ(inventory().getItemWindows()[0]->getImage(), "compass.png");
    EXPECT_NE(object("compass")->getInteractionComponent().get()->getInteractionFlags() &
                  GUIInventory::InventoryItemFlag,
              0u);

    // A character's item shows the character's icon instead of one of its own.
    inventory().addItemWindow(object(GUIInventory::Characters[2].items[0]));
    EXPECT_EQ(inventory().getItemWindows().size(), 2u);
    GUIWindow* character = game().element(std::string("Interface/Icon") + GUIInventory::Characters[2].name);
    ASSERT_NE(character, nullptr);
    EXPECT_TRUE(character->isVisible());

    // Over an icon: the mouse is over the inventory, the item is the player's master object, the icon grows.
    const auto action = Koro::connectHandler(*object("compass"), Koro::InteractionComponent::EventActionPerformed, this,
                                             &GUIInventoryTest::onAction);
    game().move(56, 56);
    EXPECT_TRUE(inventory().isMouseOver());
    EXPECT_EQ(gameObjectOf(playerAction().getMasterObject()), object("compass"));
    game().advance(1.0f);
    EXPECT_EQ(inventory().getItemWindows()[0]->getSize(), pixels(80.0f, 80.0f));
    // An item to use acts when clicked.
    game().click(56, 56);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(inventory().getDraggedWindow(), nullptr);

    // An item to combine is taken up and follows the pointer.
    game().move(128, 56);
    EXPECT_EQ(gameObjectOf(playerAction().getMasterObject()), object("chalk"));
    game().click(128, 56);
    GUIWindow* chalk = inventory().getItemWindows()[1];
    EXPECT_EQ(gameObjectOf(playerAction().getSlaveObject()), object("chalk"));
    ASSERT_EQ(inventory().getDraggedWindow(), chalk);
    EXPECT_EQ(inventory().getDragSourceIndex(), 1);
    EXPECT_FALSE(chalk->isEnabled());
    game().move(640, 480);
    EXPECT_EQ(chalk->getPosition(), UVector2({0.5f, 0.0f}, {0.5f, 0.0f}));
    EXPECT_FALSE(inventory().isMouseOver());

    // An item that goes takes its icon and its drag with it; the row closes up behind the icon on the pointer.
    inventory().removeItemWindow(object("compass"));
    ASSERT_EQ(inventory().getItemWindows().size(), 1u);
    EXPECT_EQ(game().element("Interface/Inventory/compass"), nullptr);
    EXPECT_EQ(inventory().getItemWindows()[0], chalk);
    EXPECT_EQ(chalk->getPosition(), UVector2({0.5f, 0.0f}, {0.5f, 0.0f}));
    EXPECT_EQ(game().element("Interface/Inventory/chalk/Background")->getPosition(), pixels(24.0f, 24.0f));
    inventory().removeItemWindow(object("chalk"));
    EXPECT_EQ(game().element("Interface/Inventory/chalk"), nullptr);
    EXPECT_EQ(inventory().getDraggedWindow(), nullptr);
    EXPECT_EQ(inventory().getDragSourceIndex(), -1);

    inventory().addItemWindow(object("compass"));
    inventory().setActive(false);
    EXPECT_TRUE(inventory().getItemWindows().empty());
    EXPECT_EQ(game().element("Interface/Inventory/compass"), nullptr);
    expectNoIconWindows();
}

} // namespace
