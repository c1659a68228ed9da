#include "TumoApplicationModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Koro::ObjectName;
using Tumo::TumoApplicationModule;

namespace
{

TEST(StartingLevel, ResolvesLastAndUnknownNames)
{
    struct Case
    {
        const char* requested;
        const char* newestSave;
        std::vector<std::string> levels;
        const char* expected;
    };
    const Case cases[] = {
        {"last", "", {"map", "intro", "dock"}, "intro"},
        {"last", "", {"dock", "map"}, "dock"},
        {"last", "map", {"intro", "map", "dock"}, "map"},
        {"last", "shipwreck", {"dock", "intro"}, "dock"},
        {"map", "dock", {"intro", "map"}, "map"},
        {"nowhere", "", {"dock", "intro"}, "dock"},
        {"", "", {"dock", "intro"}, "dock"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.requested) + " / " + c.newestSave);
        const auto listed = [&c](const ObjectName& name)
        { return std::any_of(c.levels.begin(), c.levels.end(), [&](const std::string& l) { return name == l; }); };
        EXPECT_EQ(TumoApplicationModule::resolveStartingLevel(c.requested, c.newestSave, listed, c.levels.front()),
                  ObjectName(c.expected));
    }
}

TEST(GameMode, OnlyValidNamesOtherThanNoneShowSplashesAndMenus)
{
    struct Case
    {
        ObjectName mode;
        bool interactive;
    };
    const Case cases[] = {
        {"Default", true}, {"Expert", true}, {"None", false}, {"", false}, {ObjectName::EMPTY, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TumoApplicationModule::isInteractiveGameMode(c.mode), c.interactive) << c.mode.toString();
}

} // namespace
