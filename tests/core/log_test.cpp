#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace
{

using Koro::Log;
using Koro::LogManager;

class CountingListener : public Koro::LogListener
{
public:
    void messageLogged(const Log&, const std::string&, int, unsigned int, const std::string&) override { ++count; }
    int count = 0;
};

TEST(LogManager, DestroysANamedLogButKeepsItsOwnAndItsListeners)
{
    LogManager manager;
    CountingListener listener;
    manager.createLog("Extra")->addListener(&listener);

    EXPECT_TRUE(manager.destroyLog("Extra"));
    EXPECT_EQ(manager.getLog("Extra"), nullptr);
    EXPECT_FALSE(manager.destroyLog("Extra"));

    // A log made again under the name starts without the listeners of the one destroyed.
    manager.createLog("Extra")->logMessage("test", 1, Koro::LogLevel::Information, "after");
    EXPECT_EQ(listener.count, 0);

    EXPECT_FALSE(manager.destroyLog("Default"));
    EXPECT_FALSE(manager.destroyLog("Debug"));
    EXPECT_EQ(manager.getLog("Default"), manager.getDefaultLog());
    EXPECT_EQ(manager.getLog("Debug"), manager.getDefaultDebugLog());
}

} // namespace
