// The launcher: reads the command line, prepares the user's folders and the log, loads the game's plug-in and runs
// the application. Every failure ends with one line on standard error and a non-zero status.

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Settings.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace
{

namespace fs = std::filesystem;

constexpr const char* ProgramName = "tumo";
constexpr const char* UserFolderName = "TumoQEL";
constexpr const char* PluginFileName = "Plugin_TumoQEL.so";
constexpr const char* DefaultGameFolder = "../game";
constexpr const char* PluginSetting = "plugin";
constexpr const char* LogFolder = "logs";
constexpr const char* SaveFolder = "saves";
constexpr const char* LogFileName = "game.log";

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

constexpr const char* Usage = "usage: tumo [--user-dir DIR] [--game-dir DIR] [setting=value ...]\n"
                              "\n"
                              "  --game-dir DIR   the game's media (default: ../game beside this program)\n"
                              "  --user-dir DIR   settings, saves and logs (default: the desktop's data folder)\n"
                              "  setting=value    a setting for this run only, such as window_size=1280x960,\n"
                              "                   fullscreen=true, game_mode=None or plugin=PATH\n"
                              "  --help           this text\n";

/// A failure that ends the launcher with its one line.
struct Failure
{
    std::string message;
    int status;
};

struct CommandLine
{
    std::optional<std::string> gameDirectory;
    std::optional<std::string> userDirectory;
    std::vector<std::pair<std::string, std::string>> settings;
    bool help = false;
};

CommandLine parseCommandLine(int argc, char** argv)
{
    CommandLine result;
    const std::pair<const char*, std::optional<std::string>*> folderOptions[] = {
        {"--game-dir", &result.gameDirectory},
        {"--user-dir", &result.userDirectory},
    };
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h")
        {
            result.help = true;
            continue;
        }
        bool folder = false;
        for (const auto& [name, target] : folderOptions)
        {
            if (argument != name)
                continue;
            if (i + 1 >= argc || std::string(argv[i + 1]).empty())
                throw Failure{std::string("option '") + name + "' needs a folder", ExitUsage};
            *target = argv[++i];
            folder = true;
        }
        if (folder)
            continue;
        if (argument.rfind('-', 0) == 0)
            throw Failure{"unknown option '" + argument + "' (see --help)", ExitUsage};
        const std::size_t separator = argument.find('=');
        if (separator == std::string::npos || separator == 0)
            throw Failure{"'" + argument + "' is not a setting: settings are written key=value", ExitUsage};
        result.settings.emplace_back(argument.substr(0, separator), argument.substr(separator + 1));
    }
    return result;
}

/// Library texts may span lines; the launcher's message is one.
std::string oneLine(std::string text)
{
    for (char& c : text)
    {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return text;
}

fs::path launcherFolder()
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error)
        throw Failure{"cannot find where this program lies: " + error.message(), ExitFailure};
    return self.parent_path();
}

fs::path defaultUserFolder()
{
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return fs::path(data) / UserFolderName;
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        throw Failure{"neither XDG_DATA_HOME nor HOME is set: give the user folder with --user-dir", ExitFailure};
    return fs::path(home) / ".local" / "share" / UserFolderName;
}

void createFolder(const fs::path& folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        throw Failure{"cannot create the folder '" + folder.string() + "': " + error.message(), ExitFailure};
}

fs::path absolute(const std::string& path)
{
    return fs::absolute(path).lexically_normal();
}

int launch(int argc, char** argv)
{
    const CommandLine commandLine = parseCommandLine(argc, argv);
    if (commandLine.help)
    {
        std::cout << Usage;
        return EXIT_SUCCESS;
    }

    const fs::path here = launcherFolder();
    const fs::path gameFolder = commandLine.gameDirectory ? absolute(*commandLine.gameDirectory)
                                                          : (here / DefaultGameFolder).lexically_normal();
    if (!fs::is_directory(gameFolder))
        throw Failure{"no game directory '" + gameFolder.string() + "'", ExitFailure};
    const fs::path userFolder = commandLine.userDirectory ? absolute(*commandLine.userDirectory) : defaultUserFolder();
    for (const char* folder : {LogFolder, SaveFolder})
        createFolder(userFolder / folder);

    // Relative paths on the command line are the caller's: they are resolved before the game directory is entered.
    fs::path plugin = here / PluginFileName;
    for (const auto& [key, text] : commandLine.settings)
    {
        if (key == PluginSetting)
            plugin = absolute(text);
    }
    if (!fs::is_regular_file(plugin))
        throw Failure{"no plug-in '" + plugin.string() + "'", ExitFailure};

    // The listener outlives the log manager, so that no log is left pointing at it.
    Koro::PlainTextLogListener logFile((userFolder / LogFolder / LogFileName).string());
    if (!logFile.isOpen())
        throw Failure{"cannot write the log '" + logFile.getFileName() + "'", ExitFailure};
    Koro::LogManager logs;
    logs.getDefaultLog()->addListener(&logFile);

    try
    {
        Koro::ApplicationOptions options;
        options.gameDirectory = gameFolder.string();
        options.userDirectory = userFolder.string();
        options.settings = commandLine.settings;
        Koro::Application application(options);
        application.loadPlugin(plugin.string());
        application.run();
    }
    catch (const Koro::Exception& e)
    {
        KORO_LOG_ERROR(e.getFullDescription());
        throw Failure{e.getDescription(), ExitFailure};
    }
    catch (const std::exception& e)
    {
        KORO_LOG_ERROR(e.what());
        throw Failure{e.what(), ExitFailure};
    }
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char** argv)
{
    try
    {
        return launch(argc, argv);
    }
    catch (const Failure& failure)
    {
        std::cerr << ProgramName << ": " << oneLine(failure.message) << std::endl;
        return failure.status;
    }
    catch (const std::exception& e)
    {
        std::cerr << ProgramName << ": " << oneLine(e.what()) << std::endl;
        return ExitFailure;
    }
    catch (...)
    {
        // A library may throw what is no standard exception; it still must not abort the launcher.
        std::cerr << ProgramName << ": the game failed for a reason it could not name" << std::endl;
        return ExitFailure;
    }
}
