#pragma once
/// The game's module on a real engine application that has not been run: a scratch game and user directory, the
/// engine's logs recorded, and, when a test needs it, OGRE's resource system without a window. The singletons made
/// here go with the test that made them, so that each test starts with fresh ones.

#include "TumoApplicationModule.h"

#include "support/GameSession.h"
#include "support/HeadlessOgre.h"
#include "support/LogRecorder.h"

#include "engine/core/Log.h"
#include "engine/core/ObjectDesc.h"
#include "engine/runtime/Application.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tumo::Testing
{

namespace fs = std::filesystem;
using Koro::Testing::LogRecorder;
using Koro::Testing::writeTextFile;

class ModuleHarness : public ::testing::Test
{
protected:
    using Settings = std::vector<std::pair<std::string, std::string>>;

    void SetUp() override
    {
        fs::create_directories(game / "media");
        fs::create_directories(user);
    }

    void TearDown() override { stop(); }

    /// OGRE's resource system without a window; before `start`, since the application reads it.
    void startOgre() { ogre = std::make_unique<Koro::Testing::HeadlessOgre>(); }

    /// The application from the scratch directories and command-line settings, with the module added.
    void start(Settings settings = {})
    {
        Koro::ApplicationOptions options;
        options.gameDirectory = game.string();
        options.userDirectory = user.string();
        options.settings = std::move(settings);
        application = std::make_unique<Koro::Application>(options);
        Koro::ObjectDesc desc;
        desc.setObjectName(TumoApplicationModule::ModuleName);
        module = std::make_unique<TumoApplicationModule>(desc);
        application->addApplicationModule(module.get());
    }

    void stop()
    {
        if (module)
        {
            application->removeApplicationModule(module->getName());
            module.reset();
        }
        application.reset();
        ogre.reset();
    }

    Koro::LogManager logs;
    LogRecorder recorder{*logs.getDefaultLog()};
    LogRecorder debugRecorder{*logs.getDefaultDebugLog()};
    Koro::Testing::ScratchDirectory scratchDirectory;
    fs::path scratch = scratchDirectory.path();
    fs::path game = scratch / "game";
    fs::path user = scratch / "user";
    std::unique_ptr<Koro::Testing::HeadlessOgre> ogre;
    std::unique_ptr<Koro::Application> application;
    std::unique_ptr<TumoApplicationModule> module;
};

} // namespace Tumo::Testing
