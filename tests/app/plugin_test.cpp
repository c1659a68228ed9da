#include "TumoApplicationModule.h"
#include "TumoPlugin.h"
#include "support/GameSession.h"
#include "support/LogRecorder.h"

#include "engine/core/Log.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/ApplicationModule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Koro::ObjectName;

namespace
{

class PluginTest : public ::testing::Test
{
protected:
    void SetUp() override { makeApplication(); }
    void TearDown() override { application.reset(); }
    void makeApplication()
    {
        application =
            std::make_unique<Koro::Application>(Koro::ApplicationOptions{root.string(), (root / "user").string(), {}});
    }

    Koro::LogManager logs;
    Koro::Testing::LogRecorder log{*logs.getDefaultLog()};
    Koro::Testing::ScratchDirectory scratch;
    fs::path root = scratch.path();
    std::unique_ptr<Koro::Application> application;
};

TEST_F(PluginTest, StartAddsTheModuleAndStopTakesItBack)
{
    dllStartPlugin();
    Koro::ApplicationModule* module = application->getApplicationModule();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->getName(), ObjectName("Tumo-QEL"));
    EXPECT_NE(dynamic_cast<Tumo::TumoApplicationModule*>(module), nullptr);

    dllStopPlugin();
    EXPECT_EQ(application->getApplicationModule(), nullptr);
    // The stopped plug-in is forgotten, so a second stop reaches nothing.
    dllStopPlugin();
    EXPECT_EQ(application->getApplicationModule(), nullptr);
}

TEST_F(PluginTest, InstallAnnouncesBothFactoriesAfterAddingTheModule)
{
    dllStartPlugin();
    std::vector<std::string> texts;
    for (const Koro::Testing::LogRecorder::Message& message : log.messages)
        if (message.text.find("Tumo-QEL") != std::string::npos ||
            message.text.find("ComponentFactory") != std::string::npos)
            texts.push_back(message.text);
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Application module 'Tumo-QEL' added",
                                        "  Registering ComponentFactory for Components of type 'SpriteInteraction'",
                                        "  Registering ComponentFactory for Components of type 'SpriteLayer'"}));
    const std::vector<Koro::Testing::LogRecorder::Message> fromInstall = log.from("Tumo::TumoPlugin::install");
    ASSERT_EQ(fromInstall.size(), 2u);
    for (const Koro::Testing::LogRecorder::Message& message : fromInstall)
        EXPECT_EQ(message.level, Koro::LogLevel::Information) << message.text;
    dllStopPlugin();
}

TEST_F(PluginTest, AStopAfterTheApplicationHasGoneLeavesNothingBehind)
{
    dllStartPlugin();
    application.reset();
    dllStopPlugin();

    makeApplication();
    dllStartPlugin();
    EXPECT_NE(application->getApplicationModule(), nullptr);
    dllStopPlugin();
}

TEST_F(PluginTest, UninstallRemovesTheModuleOnce)
{
    Tumo::TumoPlugin plugin;
    EXPECT_EQ(&plugin.getName(), &plugin.getName());
    EXPECT_EQ(plugin.getName(), "TumoPlugin");

    plugin.install();
    EXPECT_EQ(application->getApplicationModule(), plugin.getModule());
    plugin.uninstall();
    EXPECT_EQ(plugin.getModule(), nullptr);
    EXPECT_EQ(application->getApplicationModule(), nullptr);
    plugin.uninstall();
    EXPECT_EQ(plugin.getModule(), nullptr);
}

TEST_F(PluginTest, APlugInDeletedWhileInstalledLeavesItsModuleToTheApplication)
{
    auto plugin = std::make_unique<Tumo::TumoPlugin>();
    plugin->install();
    Tumo::TumoApplicationModule* module = plugin->getModule();
    plugin.reset();
    ASSERT_EQ(application->getApplicationModule(), module);
    EXPECT_EQ(module->getName(), ObjectName("Tumo-QEL"));
    application->removeApplicationModule(module->getName());
    delete module;
}

} // namespace
