#include "TumoApplicationModule.h"
#include "app/GameDirectory.h"

#include "KoroEventHandler.h"
#include "engine/gui/GUIWindow.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Application.h"
#include "engine/scene/LevelManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using Koro::ObjectName;
using Tumo::TumoApplicationModule;

namespace
{

constexpr int WindowWidth = 800;
constexpr int WindowHeight = 600;

const std::vector<std::string> TileNames = {
    "Tumo/SearchMask",     "Tumo/SearchMaskUpLf", "Tumo/SearchMaskUp",   "Tumo/SearchMaskUpRi", "Tumo/SearchMaskRi",
    "Tumo/SearchMaskLoRi", "Tumo/SearchMaskLo",   "Tumo/SearchMaskLoLf", "Tumo/SearchMaskLf",
};

/// The part of the window a tile covers, in fractions of the window; empty when it lies outside.
struct Area
{
    float left;
    float top;
    float right;
    float bottom;

    bool empty() const { return right <= left || bottom <= top; }
};

Area visibleArea(const Koro::GUIWindow& tile)
{
    const float left = tile.getPosition().x.relative - tile.getPivot().x.relative * tile.getSize().x.relative;
    const float top = tile.getPosition().y.relative - tile.getPivot().y.relative * tile.getSize().y.relative;
    return {std::max(left, 0.0f), std::max(top, 0.0f), std::min(left + tile.getSize().x.relative, 1.0f),
            std::min(top + tile.getSize().y.relative, 1.0f)};
}

/// The game booted without menus in "dock", with "shipwreck" beside it, in an 800 x 600 window.
class SearchMaskTest : public Koro::Testing::GameFixture
{
protected:
    void SetUp() override { boot(directory.options({{"game_mode", "None"}, {"starting_level", "dock"}})); }

    TumoApplicationModule& module() const
    {
        return dynamic_cast<TumoApplicationModule&>(*Koro::Application::getInstance().getApplicationModule());
    }
    Koro::GUIWindow* tile(const std::string& name) { return game().element(name); }
    bool enterLevel(const char* name) const { return Koro::LevelManager::getInstance().setMainLevelName(name); }

    Tumo::Testing::GameDirectory directory{{"dock", "shipwreck"}};
};

TEST_F(SearchMaskTest, TheTilesAreBuiltAsTheMaskNeedsThem)
{
    module().setSearchMaskEnabled(true);
    for (const std::string& name : TileNames)
    {
        Koro::GUIWindow* window = tile(name);
        ASSERT_NE(window, nullptr) << name;
        EXPECT_EQ(window->getLayer(), 33) << name;
        EXPECT_TRUE(window->isAlwaysOnTop()) << name;
        EXPECT_TRUE(window->isVisible()) << name;
        EXPECT_FLOAT_EQ(window->getSize().x.relative, 1.0f) << name;
        EXPECT_FLOAT_EQ(window->getSize().y.relative, 1.0f) << name;
        EXPECT_FALSE(window->isFrameEnabled()) << name;
        const bool centre = name == TileNames.front();
        EXPECT_EQ(window->getImage(), centre ? "search_mask.png" : "") << name;
        EXPECT_EQ(window->isFillEnabled(), !centre) << name;
        EXPECT_EQ(window->isEnabled(), !centre) << name;
        if (!centre)
        {
            EXPECT_EQ(window->getColour(), Ogre::ColourValue::Black) << name;
        }
    }
}

TEST_F(SearchMaskTest, TheBlockCoversTheWindowAroundThePointer)
{
    struct Case
    {
        int x;
        int y;
        /// Per tile in the order of `TileNames`: the visible part of the window, or empty.
        std::vector<Area> areas;
    };
    const Area none{0, 0, 0, 0};
    const std::vector<Case> cases = {
        {WindowWidth / 2, WindowHeight / 2, {{0, 0, 1, 1}, none, none, none, none, none, none, none, none}},
        {0,
         0,
         {{0, 0, 0.5f, 0.5f},
          none,
          none,
          none,
          {0.5f, 0, 1, 0.5f},
          {0.5f, 0.5f, 1, 1},
          {0, 0.5f, 0.5f, 1},
          none,
          none}},
    };
    module().setSearchMaskEnabled(true);
    for (const Case& test : cases)
    {
        game().move(test.x, test.y);
        for (std::size_t i = 0; i < TileNames.size(); ++i)
        {
            const Area area = visibleArea(*tile(TileNames[i]));
            const Area& expected = test.areas[i];
            if (expected.empty())
            {
                EXPECT_TRUE(area.empty()) << TileNames[i] << " at " << test.x << "," << test.y;
                continue;
            }
            EXPECT_FLOAT_EQ(area.left, expected.left) << TileNames[i] << " at " << test.x << "," << test.y;
            EXPECT_FLOAT_EQ(area.top, expected.top) << TileNames[i] << " at " << test.x << "," << test.y;
            EXPECT_FLOAT_EQ(area.right, expected.right) << TileNames[i] << " at " << test.x << "," << test.y;
            EXPECT_FLOAT_EQ(area.bottom, expected.bottom) << TileNames[i] << " at " << test.x << "," << test.y;
        }
    }
}

TEST_F(SearchMaskTest, EnablingTwiceKeepsOneConnectionAndTheSameTiles)
{
    module().setSearchMaskEnabled(true);
    std::vector<Koro::GUIWindow*> first;
    for (const std::string& name : TileNames)
        first.push_back(tile(name));
    module().setSearchMaskEnabled(true);
    for (std::size_t i = 0; i < TileNames.size(); ++i)
        EXPECT_EQ(tile(TileNames[i]), first[i]) << TileNames[i];

    Koro::InputSystem& input = Koro::InputSystem::getInstance();
    refs::Ptr<Koro::EventHandlerBase> handler =
        Koro::createEventHandler(&module(), &TumoApplicationModule::onSearchMaskMouseMoved);
    EXPECT_TRUE(input.disconnect(Koro::InputSystem::EventMouseMoved, handler));
    EXPECT_FALSE(input.disconnect(Koro::InputSystem::EventMouseMoved, handler));
}

TEST_F(SearchMaskTest, DisablingFreesTheTilesAndStopsFollowingTheMouse)
{
    module().setSearchMaskEnabled(true);
    module().setSearchMaskEnabled(false);
    for (const std::string& name : TileNames)
        EXPECT_EQ(tile(name), nullptr) << name;
    EXPECT_FALSE(module().getSearchMaskEnabled());
    game().move(10, 10);

    // Never enabled: only the flag is stored.
    ASSERT_TRUE(enterLevel("shipwreck"));
    const std::size_t before = module().getSearchMaskStates().size();
    module().setSearchMaskEnabled(false);
    EXPECT_EQ(module().getSearchMaskStates().size(), before);
    EXPECT_EQ(tile(TileNames.front()), nullptr);
}

TEST_F(SearchMaskTest, TheStateIsKeptPerLevel)
{
    EXPECT_EQ(module().getSearchMaskStates(), (std::map<ObjectName, bool>{{ObjectName("dock"), false}}));
    module().setSearchMaskEnabled(true);

    // Reading adds no entry; the level's first layout does.
    ASSERT_TRUE(enterLevel("shipwreck"));
    EXPECT_FALSE(module().getSearchMaskEnabled());
    EXPECT_EQ(tile(TileNames.front()), nullptr);
    EXPECT_EQ(module().getSearchMaskStates(),
              (std::map<ObjectName, bool>{{ObjectName("dock"), true}, {ObjectName("shipwreck"), false}}));

    ASSERT_TRUE(enterLevel("dock"));
    EXPECT_NE(tile(TileNames.front()), nullptr);
}

TEST_F(SearchMaskTest, LoadedStatesApplyAtOnce)
{
    module().setSearchMaskStates({{ObjectName("dock"), true}});
    EXPECT_TRUE(module().getSearchMaskEnabled());
    EXPECT_NE(tile(TileNames.front()), nullptr);

    module().setSearchMaskStates({{ObjectName("shipwreck"), true}});
    EXPECT_EQ(tile(TileNames.front()), nullptr);
    EXPECT_EQ(module().getSearchMaskStates(),
              (std::map<ObjectName, bool>{{ObjectName("dock"), false}, {ObjectName("shipwreck"), true}}));
}

} // namespace
