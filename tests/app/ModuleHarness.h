#pragma once
/// The game's module on a real engine application that has not been run: a scratch game and user directory, the
/// engine's logs recorded, and, when a test needs it, OGRE's resource system without a window. Each test is a
/// process of its own, so the singletons made here start fresh every time.

#include "TumoApplicationModule.h"

#include "engine/core/Log.h"
#include "engine/core/ObjectDesc.h"
#include "engine/runtime/Application.h"

#include <OgreLogManager.h>
#include <OgreRoot.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tumo::Testing
{

namespace fs = std::filesystem;

struct LoggedMessage
{
    std::string source;
    unsigned int level;
    std::string text;
};

class LogRecorder : public Koro::LogListener
{
public:
    void messageLogged(const Koro::Log&, const std::string& source, int, unsigned int level,
                       const std::string& text) override
    {
        messages.push_back({source, level, text});
    }

    /// The texts logged at exactly that level.
    std::vector<std::string> texts(unsigned int level) const
    {
        std::vector<std::string> result;
        for (const LoggedMessage& message : messages)
        {
            if (message.level == level)
                result.push_back(message.text);
        }
        return result;
    }

    /// The messages of one source, in the order logged.
    std::vector<LoggedMessage> from(const std::string& source) const
    {
        std::vector<LoggedMessage> result;
        for (const LoggedMessage& message : messages)
        {
            if (message.source == source)
                result.push_back(message);
        }
        return result;
    }

    std::vector<LoggedMessage> messages;
};

inline void writeFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class ModuleHarness : public ::testing::Test
{
protected:
    using Settings = std::vector<std::pair<std::string, std::string>>;

    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tumo_app_test.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        scratch = pattern;
        game = scratch / "game";
        user = scratch / "user";
        fs::create_directories(game / "media");
        fs::create_directories(user);
        logs.getDefaultLog()->addListener(&recorder);
        logs.getDefaultDebugLog()->addListener(&debugRecorder);
    }

    void TearDown() override
    {
        stop();
        logs.getDefaultLog()->removeListener(&recorder);
        logs.getDefaultDebugLog()->removeListener(&debugRecorder);
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }

    /// OGRE's resource system without a window; before `start`, since the application reads it.
    void startOgre()
    {
        ogreLog = std::make_unique<Ogre::LogManager>();
        ogreLog->createLog("Ogre", true, false, true);
        ogre = std::make_unique<Ogre::Root>("", "", "");
    }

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
        ogreLog.reset();
    }

    Koro::LogManager logs;
    LogRecorder recorder;
    LogRecorder debugRecorder;
    fs::path scratch;
    fs::path game;
    fs::path user;
    std::unique_ptr<Ogre::LogManager> ogreLog;
    std::unique_ptr<Ogre::Root> ogre;
    std::unique_ptr<Koro::Application> application;
    std::unique_ptr<TumoApplicationModule> module;
};

} // namespace Tumo::Testing
