#include "KoroProperty.h"
#include "KoroStringConverter.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectDesc.h"
#include "engine/core/ResourceLoader.h"
#include "engine/gui/GUIWindow.h"
#include "engine/platform/Platform.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/ApplicationModule.h"
#include "engine/runtime/Settings.h"
#include "engine/scene/Level.h"
#include "engine/scene/Registries.h"
#include "engine/scene/SceneComponents.h"

#include "support/GameSession.h"
#include "support/HeadlessOgre.h"
#include "support/LogRecorder.h"

#include <OgreDataStream.h>
#include <OgreResourceGroupManager.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>

using namespace Koro;
namespace fs = std::filesystem;

namespace
{

using Testing::LogRecorder;
using Testing::readTextFile;
using Testing::writeTextFile;

fs::path binaryFolder()
{
    return fs::read_symlink("/proc/self/exe").parent_path();
}

std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

struct ProcessResult
{
    int status;
    std::string out;
    std::string err;
};

/// Runs the launcher with the arguments, as a shell would, and collects its status and output.
ProcessResult runLauncher(const std::vector<std::string>& arguments, const fs::path& scratch,
                          const std::string& environment = "")
{
    std::string command = environment + " " + quoted((binaryFolder() / "tumo").string());
    for (const std::string& argument : arguments)
        command += " " + quoted(argument);
    const fs::path out = scratch / "launcher.out";
    const fs::path err = scratch / "launcher.err";
    command += " >" + quoted(out.string()) + " 2>" + quoted(err.string()) + " </dev/null";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readTextFile(out), readTextFile(err)};
}

/// Owns settings bound to two of its properties.
class Dial : public Object
{
public:
    Dial() : Object("dial") {}

    static GenericPropertyConstRef<Dial, std::string> ModeProperty;
    static GenericProperty<Dial, bool> SubtitlesProperty;

    std::list<Property*> getPropertyList() const override
    {
        std::list<Property*> list = Object::getPropertyList();
        list.insert(list.end(), {&ModeProperty, &SubtitlesProperty});
        return list;
    }

    void setMode(const std::string& mode) { m_mode = mode; }
    const std::string& getMode() const { return m_mode; }
    void setSubtitles(bool on) { m_subtitles = on; }
    bool getSubtitles() const { return m_subtitles; }

private:
    std::string m_mode = "Normal";
    bool m_subtitles = true;
};

constexpr unsigned int ReadWrite = 3;
GenericPropertyConstRef<Dial, std::string> Dial::ModeProperty("Mode", &Dial::setMode, &Dial::getMode, "General",
                                                              "Editbox", 0.0f, 0.0f, ReadWrite);
GenericProperty<Dial, bool> Dial::SubtitlesProperty("Subtitles", &Dial::setSubtitles, &Dial::getSubtitles, "General",
                                                    "Checkbox", 0.0f, 0.0f, ReadWrite);

/// A save game of one property, enough for the module's save and load.
class CounterSave : public SaveGameDesc
{
public:
    void initFromGameState() override { set("m_Count", std::to_string(count)); }
    bool apply() override
    {
        applied = get("m_Count");
        return true;
    }
    static inline int count = 0;
    static inline std::string applied;
};

class SavingModule : public ApplicationModule
{
public:
    explicit SavingModule(const ObjectDesc& desc) : ApplicationModule(desc) {}
    refs::Ptr<SaveGameDesc> createSaveGameDesc() override { return refs::makePtr<CounterSave>(); }
};

ObjectDesc namedDesc(const char* name)
{
    ObjectDesc desc;
    desc.setObjectName(name);
    return desc;
}

class ApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeTextFile(game / "resources.cfg", "FileSystem=media\n");
        fs::create_directories(game / "media");
    }

    std::unique_ptr<Application> makeApplication(std::vector<std::pair<std::string, std::string>> settings = {})
    {
        ApplicationOptions options;
        options.gameDirectory = game.string();
        options.userDirectory = user.string();
        options.settings = std::move(settings);
        return std::make_unique<Application>(options);
    }

    /// OGRE's resource system without a window.
    void startOgre() { ogre = std::make_unique<Testing::HeadlessOgre>(); }

    std::vector<std::string> hooks() const
    {
        std::vector<std::string> result;
        for (const LogRecorder::Message& message : recorder.messages)
        {
            if (message.text.rfind("hook ", 0) == 0)
                result.push_back(message.text.substr(5));
        }
        return result;
    }

    std::vector<std::string> warningsAbout(const std::string& fragment) const
    {
        std::vector<std::string> result;
        for (const LogRecorder::Message& message : recorder.messages)
        {
            if (message.level <= LogLevel::Warning && message.text.find(fragment) != std::string::npos)
                result.push_back(message.text);
        }
        return result;
    }

    LogManager logs;
    LogRecorder recorder{*logs.getDefaultLog()};
    Testing::ScratchDirectory scratchDirectory;
    fs::path scratch = scratchDirectory.path();
    fs::path game = scratch / "game";
    fs::path user = scratch / "user";
    std::unique_ptr<Testing::HeadlessOgre> ogre;
};

// --- Settings -------------------------------------------------------------------------------------------------------

TEST_F(ApplicationTest, SettingsFileSkipsLinesThatDoNotParse)
{
    writeTextFile(user / "settings-user.ini", "# the user's\n"
                                              "window_size = 800x600\n"
                                              "\n"
                                              "not a setting\n"
                                              "=orphan\n"
                                              "fullscreen=true\n");
    SettingsManager settings(user.string());
    ASSERT_TRUE(settings.readSettingsFromFile("settings-user.ini"));

    EXPECT_EQ(settings.get("window_size"), "800x600");
    EXPECT_EQ(settings.get("fullscreen"), "true");
    const std::vector<std::string> warnings = warningsAbout("settings-user.ini:");
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("settings-user.ini:4:"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("settings-user.ini:5:"), std::string::npos) << warnings[1];
    EXPECT_FALSE(settings.readSettingsFromFile("missing.ini"));
}

TEST_F(ApplicationTest, CommandLineWinsOverTheFileAndIsNotWritten)
{
    writeTextFile(user / "settings-user.ini", "window_size=800x600\nmusic_volume=0.5\n");
    SettingsManager settings(user.string());
    settings.readSettingsFromFile("settings-user.ini");
    settings.setFromCommandLine("window_size", "1024x768");
    settings.setFromCommandLine("fullscreen", "true");
    for (const char* key : {"window_size", "music_volume", "fullscreen"})
        settings.declare(key, "default", true, "");

    EXPECT_EQ(settings.get("window_size"), "1024x768");
    EXPECT_TRUE(settings.isFromCommandLine("window_size"));
    ASSERT_TRUE(settings.writeSettingsToFile("settings-user.ini", true, false));
    EXPECT_EQ(readTextFile(user / "settings-user.ini"), "music_volume=0.5\nwindow_size=800x600\n");

    // A value the user chooses afterwards is the user's own.
    settings.set("window_size", "1280x960", true);
    ASSERT_TRUE(settings.writeSettingsToFile("settings-user.ini", true, false));
    EXPECT_EQ(readTextFile(user / "settings-user.ini"), "music_volume=0.5\nwindow_size=1280x960\n");
}

TEST_F(ApplicationTest, CommandLineWinsOverTheFirstStartWindowSize)
{
    struct Case
    {
        std::vector<std::pair<std::string, std::string>> commandLine;
        const char* expected;
    };
    const Case cases[] = {
        {{{"window_size", "640x480"}}, "640x480"},
        {{}, "1920x1080"},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<Application> application = makeApplication(c.commandLine);
        application->setWindowSize({1920, 1080});
        EXPECT_EQ(toString(application->getWindowSize()), c.expected);
    }
}

TEST_F(ApplicationTest, OnlyPersistentRegisteredSettingsAreWritten)
{
    writeTextFile(user / "settings-user.ini", "mode=Fast\nfrom_another_version=1\n");
    SettingsManager settings(user.string());
    settings.readSettingsFromFile("settings-user.ini");
    Dial dial;
    settings.registerSetting(&dial, "Mode", "mode", false, "the mode", false);
    settings.registerSetting(&dial, "Subtitles", "subtitles", true, "whether subtitles show", false);

    EXPECT_EQ(dial.getMode(), "Fast");
    EXPECT_EQ(settings.get("subtitles"), "true");
    // Game code sets the property directly; the setting follows it.
    dial.setSubtitles(false);
    ASSERT_TRUE(settings.writeSettingsToFile("settings-user.ini", true, true));
    EXPECT_EQ(readTextFile(user / "settings-user.ini"), "from_another_version=1\n"
                                                        "# whether subtitles show\n"
                                                        "subtitles=false\n");
    settings.forgetObject(&dial);
    EXPECT_EQ(settings.get("subtitles"), "false");
}

TEST_F(ApplicationTest, ASettingThatDoesNotParseIsLoggedWithItsKey)
{
    writeTextFile(user / "settings-user.ini", "subtitles=maybe\nmode=Fast\n");
    SettingsManager settings(user.string());
    settings.readSettingsFromFile("settings-user.ini");
    Dial dial;
    settings.registerSetting(&dial, "Mode", "mode", true, "", false);
    settings.registerSetting(&dial, "Subtitles", "subtitles", true, "", false);

    EXPECT_FALSE(dial.getSubtitles());
    EXPECT_EQ(settings.get("subtitles"), "false");
    EXPECT_EQ(warningsAbout("'subtitles' reads 'maybe' as 'false'").size(), 1u);
    EXPECT_EQ(dial.getMode(), "Fast");
    EXPECT_TRUE(warningsAbout("'mode'").empty());
}

TEST_F(ApplicationTest, AFlagThatDoesNotParseIsLoggedWithItsKey)
{
    std::unique_ptr<Application> application =
        makeApplication({{"fullscreen", "maybe"}, {"binary_files", "true"}, {"shadow_detail", "3"}});
    EXPECT_EQ(warningsAbout("is neither true nor false").size(), 1u);
    EXPECT_EQ(warningsAbout("'fullscreen' is neither true nor false: 'maybe'").size(), 1u);
    EXPECT_FALSE(application->isFullscreen());

    application->getSettingsManager()->set("fullscreen", "sometimes", true);
    EXPECT_EQ(warningsAbout("Not a full-screen flag: 'sometimes'").size(), 1u);
}

TEST_F(ApplicationTest, SettingsApplyNowOrLaterAndResetToTheApplied)
{
    SettingsManager settings(user.string());
    std::vector<std::string> applied;
    settings.declare("volume", "1", true, "");
    settings.setApplier(
        "volume",
        [&](const std::string& text)
        {
            applied.push_back(text);
            return text != "loud";
        },
        false);

    settings.set("volume", "0.3", true);
    settings.set("volume", "0.7", false);
    EXPECT_EQ(applied, std::vector<std::string>{"0.3"});
    settings.resetAll();
    EXPECT_EQ(settings.get("volume"), "0.3");

    settings.set("volume", "0.7", false);
    EXPECT_TRUE(settings.applyAll());
    settings.set("volume", "loud", true);
    EXPECT_EQ(applied, (std::vector<std::string>{"0.3", "0.7", "loud"}));
    EXPECT_EQ(settings.get("volume"), "0.7") << "a refused text leaves the applied one";
    writeTextFile(user / "settings-user.ini", "volume=loud\n");
    ASSERT_TRUE(settings.readSettingsFromFile("settings-user.ini"));
    EXPECT_EQ(settings.get("volume"), "0.7") << "a refused text from the file leaves the applied one";

    Dial dial;
    settings.registerSetting(&dial, "Mode", "mode", true, "", true);
    settings.set("mode", "Slow", false);
    EXPECT_FALSE(settings.applyAll()) << "a setting that needs a restart changed";
    EXPECT_EQ(dial.getMode(), "Slow");
}

TEST_F(ApplicationTest, AFileTextThatTheFirstApplierRefusesFallsBackToTheDefault)
{
    // As at start-up: the file is read before the settings are declared and their appliers set.
    fs::create_directories(user);
    writeTextFile(user / "settings-user.ini", "volume=loud\nmusic=0.4\n");
    SettingsManager settings(user.string());
    ASSERT_TRUE(settings.readSettingsFromFile("settings-user.ini"));
    std::vector<std::string> applied;
    const auto applier = [&](const std::string& text)
    {
        applied.push_back(text);
        return text != "loud";
    };
    for (const char* key : {"volume", "music"})
    {
        settings.declare(key, "1", true, "");
        settings.setApplier(key, applier, true);
    }
    EXPECT_EQ(applied, (std::vector<std::string>{"loud", "0.4"}));
    EXPECT_EQ(settings.get("volume"), "1");
    EXPECT_EQ(settings.get("music"), "0.4");
    EXPECT_EQ(warningsAbout("The setting 'volume' keeps '1': 'loud' was refused").size(), 1u);

    ASSERT_TRUE(settings.writeSettingsToFile("settings-user.ini", true, false));
    const std::string written = readTextFile(user / "settings-user.ini");
    EXPECT_NE(written.find("volume=1\n"), std::string::npos) << written;
    EXPECT_NE(written.find("music=0.4\n"), std::string::npos) << written;
}

TEST_F(ApplicationTest, SettingsFileIsReplacedWhole)
{
    SettingsManager settings(user.string());
    fs::create_directories(user);
    settings.set("a_long_key_that_goes", std::string(200, 'x'), true);
    settings.declare("a_long_key_that_goes", "", true, "");
    ASSERT_TRUE(settings.writeSettingsToFile("settings-user.ini", true, false));
    settings.set("a_long_key_that_goes", "short", true);
    ASSERT_TRUE(settings.writeSettingsToFile("settings-user.ini", true, false));

    EXPECT_EQ(readTextFile(user / "settings-user.ini"), "a_long_key_that_goes=short\n");
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(user))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"settings-user.ini"}) << "no temporary file is left";

    EXPECT_FALSE(settings.writeSettingsToFile("no/such/folder/settings.ini", true, false));
    EXPECT_EQ(readTextFile(user / "settings-user.ini"), "a_long_key_that_goes=short\n");
}

// --- Resources ------------------------------------------------------------------------------------------------------

TEST_F(ApplicationTest, ResourceFileAddsItsGroupsAndSkipsWhatIsMissing)
{
    writeTextFile(game / "media" / "a.txt", "alpha");
    writeTextFile(game / "levels" / "one" / "b.txt", "beta");
    writeTextFile(game / "resources.cfg", "# shared\n"
                                          "FileSystem=media\n"
                                          "[Level One]\n"
                                          "FileSystem = levels/one\n"
                                          "Zip=missing.zip\n"
                                          "Archive=levels\n"
                                          "nonsense\n");
    startOgre();
    std::unique_ptr<Application> application = makeApplication();
    ASSERT_TRUE(application->setupResourcesFromFile("resources.cfg"));

    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    EXPECT_TRUE(groups.resourceExists(Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, "a.txt"));
    EXPECT_TRUE(groups.resourceExists("Level One", "b.txt"));
    const std::vector<std::string> warnings = warningsAbout("resources.cfg:");
    ASSERT_EQ(warnings.size(), 3u);
    for (std::size_t i = 0; i < warnings.size(); ++i)
        EXPECT_NE(warnings[i].find("resources.cfg:" + std::to_string(5 + i) + ":"), std::string::npos) << warnings[i];
    EXPECT_FALSE(application->setupResourcesFromFile("missing.cfg"));

    // Descriptions find their files through the groups and store theirs inside the game directory.
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(ResourceLoader::getDefault()->loadRawData("a.txt", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "alpha");
    ASSERT_TRUE(ResourceLoader::getDefault()->storeRawData("media/c.bin", bytes));
    EXPECT_EQ(readTextFile(game / "media" / "c.bin"), "alpha");
}

TEST_F(ApplicationTest, SaveGroupIsFreshWhenAsked)
{
    startOgre();
    std::unique_ptr<Application> application = makeApplication();
    SavingModule module(namedDesc("Saving"));
    application->addApplicationModule(&module);
    ASSERT_TRUE(module.onSetupResources("resources.cfg"));
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    const fs::path saves = application->getUserSaveDirectory();

    // Written by another program: found from the next frame on.
    writeTextFile(saves / "savegame_0.sav", "x");
    application->_updateFrame();
    EXPECT_TRUE(groups.resourceExists("Save", "savegame_0.sav"));
    fs::remove(saves / "savegame_0.sav");
    application->_updateFrame();
    EXPECT_FALSE(groups.resourceExists("Save", "savegame_0.sav"));

    // Written by the module: found at once, and read back whole.
    CounterSave::count = 7;
    ASSERT_TRUE(module.saveGame("savegame_1.sav"));
    EXPECT_TRUE(groups.resourceExists("Save", "savegame_1.sav"));
    ASSERT_TRUE(module.loadGame("savegame_1.sav"));
    EXPECT_EQ(CounterSave::applied, "7");

    for (const char* name : {"", "..", "../savegame_1.sav", "sub/savegame_1.sav", "/tmp/savegame_1.sav"})
    {
        EXPECT_FALSE(module.saveGame(name)) << name;
        EXPECT_FALSE(module.loadGame(name)) << name;
    }
    EXPECT_FALSE(module.loadGame("savegame_9.sav"));
    application->removeApplicationModule(module.getName());
}

// --- Plug-ins and the run -------------------------------------------------------------------------------------------

TEST_F(ApplicationTest, PluginInstallsItsModuleAndStopsAtTheEnd)
{
    std::unique_ptr<Application> application = makeApplication();
    const fs::path plugin = binaryFolder() / "RecordingPlugin.so";
    const fs::path link = scratch / "again.so";
    fs::create_symlink(plugin, link);
    for (const fs::path& path : {plugin, plugin, link})
        application->loadPlugin(path.string());
    ASSERT_NE(application->getApplicationModule(), nullptr);
    EXPECT_EQ(application->getApplicationModule()->getName(), "Recording");

    application.reset();
    EXPECT_EQ(hooks(), (std::vector<std::string>{"install", "module", "uninstall", "~module", "stopped"}));
}

TEST_F(ApplicationTest, AnEndedApplicationLeavesTheEngineSettingsAsItFoundThem)
{
    // Each setting that a game changes in the engine's statics while it runs, and its value as text.
    struct Setting
    {
        const char* name;
        void (*change)();
        std::string (*read)();
    };
    const Setting settings[] = {
        {"talk text position", [] { TalkComponent::setTextPosition(1, UVector2(UDim(0.5f, 4.0f), UDim(0.25f, 0.0f))); },
         []
         {
             const UVector2 at = TalkComponent::getTextPosition(1);
             return toString(at.x.relative) + " " + toString(at.x.pixels) + " " + toString(at.y.relative);
         }},
        {"talk colours", [] { TalkComponent::setTextColorsEnabled(false); },
         [] { return toString(TalkComponent::getTextColorsEnabled()); }},
        {"subtitles", [] { TalkComponent::setSubtitlesEnabled(false); },
         [] { return toString(TalkComponent::getSubtitlesEnabled()); }},
        {"world geometry", [] { WorldGeometry::ms_WorldGeometryType = 4; },
         [] { return toString(WorldGeometry::ms_WorldGeometryType); }},
        {"static actors", [] { WorldGeometry::setCreateStaticActors(false); },
         [] { return toString(WorldGeometry::getCreateStaticActors()); }},
        {"loading picture", [] { Level::setDisplayLoadingImage(false); },
         [] { return toString(Level::getDisplayLoadingImage()); }},
        {"binary descriptions", [] { ObjectDesc::ms_StoreAsBinFileEnabled = false; },
         [] { return toString(ObjectDesc::ms_StoreAsBinFileEnabled); }},
        {"default font", [] { GUIWindow::setDefaultFont("Some-20"); }, [] { return GUIWindow::getDefaultFont(); }},
        {"particle imports",
         []
         {
             Ogre::SharedPtr<Ogre::DataStream> stream(new Ogre::MemoryDataStream("particles.bin", 12));
             ParticleSystemSerializer().importParticleSystems(stream, "General");
         },
         [] { return toString(static_cast<unsigned int>(ParticleSystemSerializer::getImports().size())); }},
    };
    std::vector<std::string> before;
    for (const Setting& setting : settings)
        before.push_back(setting.read());

    std::unique_ptr<Application> application = makeApplication();
    for (std::size_t i = 0; i < std::size(settings); ++i)
    {
        settings[i].change();
        EXPECT_NE(settings[i].read(), before[i]) << settings[i].name << " did not change";
    }
    application.reset();
    for (std::size_t i = 0; i < std::size(settings); ++i)
        EXPECT_EQ(settings[i].read(), before[i]) << settings[i].name;
}

TEST_F(ApplicationTest, PluginLoaderNamesWhatIsMissing)
{
    struct Case
    {
        fs::path library;
        const char* reason;
    };
    const Case cases[] = {
        {scratch / "none.so", "Cannot load the plug-in"},
        {binaryFolder() / "libKoro3Core.so", "has no function 'dllStartPlugin'"},
    };
    std::unique_ptr<Application> application = makeApplication();
    for (const Case& c : cases)
    {
        try
        {
            application->loadPlugin(c.library.string());
            ADD_FAILURE() << c.library << " loaded";
        }
        catch (const Exception& e)
        {
            EXPECT_NE(e.getDescription().find(c.library.string()), std::string::npos) << e.getDescription();
            EXPECT_NE(e.getDescription().find(c.reason), std::string::npos) << e.getDescription();
        }
    }
    EXPECT_EQ(application->getApplicationModule(), nullptr);
}

TEST_F(ApplicationTest, RunCallsTheHooksInOrderAndEndsInOrder)
{
    std::unique_ptr<Application> application = makeApplication({{"window_size", "320x240"}});
    application->loadPlugin((binaryFolder() / "RecordingPlugin.so").string());
    application->run();
    application.reset();

    std::vector<std::string> order = hooks();
    ASSERT_GT(order.size(), 2u);
    EXPECT_EQ(order[2].rfind("onVideoModeListCreated ", 0), 0u) << order[2];
    EXPECT_NE(order[2], "onVideoModeListCreated none");
    order.erase(order.begin() + 2);
    EXPECT_EQ(order, (std::vector<std::string>{"install", "module", "onSetupResources resources.cfg",
                                               "initPreRenderWindow", "initPostRenderWindow", "initialise", "run",
                                               "window 400x300", "refused 333x333", "shutdown", "~state",
                                               "plugin shutdown", "uninstall", "~module", "stopped"}));
}

TEST_F(ApplicationTest, VideoModesAreTheDesktopsAndTheCommonOnesThatFit)
{
    std::unique_ptr<Application> application = makeApplication();
    EXPECT_TRUE(application->getSupportedResolutions().empty());
    Platform platform;
    const Rect2D desktop = platform.getDesktopSize();
    const std::vector<std::string> modes = application->getSupportedResolutions();

    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.front(), toString(desktop));
    for (std::size_t i = 1; i < modes.size(); ++i)
    {
        const Rect2D mode = fromString<Rect2D>(modes[i]);
        EXPECT_TRUE(mode.width <= desktop.width && mode.height <= desktop.height) << modes[i];
        EXPECT_NE(modes[i], modes.front());
    }
}

// --- The launcher ---------------------------------------------------------------------------------------------------

TEST_F(ApplicationTest, LauncherRefusesBadArgumentsWithOneLine)
{
    struct Case
    {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    const std::string missingGame = (scratch / "missing").string();
    const std::string missingPlugin = (scratch / "none.so").string();
    const Case cases[] = {
        {{"--bogus"}, 2, "unknown option '--bogus' (see --help)"},
        {{"--user-dir"}, 2, "option '--user-dir' needs a folder"},
        {{"window_size"}, 2, "'window_size' is not a setting: settings are written key=value"},
        {{"--game-dir", missingGame}, 1, "no game directory '" + missingGame + "'"},
        {{"--game-dir", game.string(), "--user-dir", user.string(), "plugin=" + missingPlugin},
         1,
         "no plug-in '" + missingPlugin + "'"},
    };
    for (const Case& c : cases)
    {
        const ProcessResult result = runLauncher(c.arguments, scratch);
        EXPECT_EQ(result.status, c.status) << c.message;
        EXPECT_EQ(result.err, "tumo: " + c.message + "\n");
        EXPECT_EQ(result.out, "");
    }

    const ProcessResult help = runLauncher({"--help"}, scratch);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: tumo", 0), 0u) << help.out;
}

TEST_F(ApplicationTest, LauncherWithoutDisplayEndsWithOneLine)
{
    const ProcessResult result = runLauncher({"--game-dir", game.string(), "--user-dir", user.string(),
                                              "plugin=" + (binaryFolder() / "RecordingPlugin.so").string()},
                                             scratch, "env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.rfind("tumo: No display: ", 0), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_NE(readTextFile(user / "logs" / "game.log").find("No display: "), std::string::npos);
}

TEST_F(ApplicationTest, ExitFromAHandlerEndsCleanlyWithTheLogWritten)
{
    const ProcessResult result =
        runLauncher({"--game-dir", game.string(), "--user-dir", user.string(), "window_size=320x240",
                     "plugin=" + (binaryFolder() / "RecordingPlugin.so").string(), "recording_exit=true"},
                    scratch, "ASAN_OPTIONS=detect_leaks=0");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::string log = readTextFile(user / "logs" / "game.log");
    EXPECT_NE(log.find("hook run"), std::string::npos) << log;
    EXPECT_NE(log.find("hook exit"), std::string::npos) << log;
}

} // namespace
