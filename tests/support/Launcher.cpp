#include "support/Launcher.h"

#include "support/GameSession.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Koro::Testing
{

namespace
{

namespace fs = std::filesystem;

/// The file descriptor on which Xvfb writes the display it took.
constexpr int DisplayNumberFd = 3;
/// A channel that differs by this much or less is the same colour drawn again, not a change.
constexpr int ChannelTolerance = 24;

/// The process's environment with these variables put in place of the ones of the same names.
std::vector<std::string> environmentWith(const std::vector<std::string>& replacements)
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable)
    {
        const std::string text(*variable);
        const auto sameName = [&](const std::string& other)
        {
            const std::size_t name = other.find('=') + 1;
            return text.compare(0, name, other, 0, name) == 0;
        };
        const bool replaced = std::any_of(replacements.begin(), replacements.end(), sameName);
        if (!replaced)
            variables.push_back(text);
    }
    variables.insert(variables.end(), replacements.begin(), replacements.end());
    return variables;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

void endProcess(pid_t pid)
{
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

std::string quoted(const std::string& text)
{
    std::string out("'");
    out.append(text).append("'");
    return out;
}

/// The standard output of a command, whole; empty when it failed.
std::string outputOf(const std::string& command)
{
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        return std::string();
    std::string out;
    char buffer[1 << 16];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        out.append(buffer, read);
    return ::pclose(pipe.release()) == 0 ? out : std::string();
}

/// Reads one whitespace-separated number of a PPM header at `at`, moving past it.
int headerNumber(const std::string& data, std::size_t& at)
{
    while (at < data.size() && std::isspace(static_cast<unsigned char>(data[at])))
        ++at;
    int value = 0;
    while (at < data.size() && std::isdigit(static_cast<unsigned char>(data[at])))
        value = value * 10 + (data[at++] - '0');
    return value;
}

} // namespace

// --- The virtual screen ---------------------------------------------------------------------------------------------

VirtualScreen::VirtualScreen(int width, int height)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return;
    std::string screen = std::to_string(width);
    screen.append("x").append(std::to_string(height)).append("x24");
    // Without -noreset the server starts afresh when its last client goes, and refuses the next launcher meanwhile.
    std::vector<std::string> texts{
        "Xvfb", "-displayfd", std::to_string(DisplayNumberFd), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv = pointersTo(texts);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    // The reading end first: it may be the very descriptor the server is to write on.
    posix_spawn_file_actions_addclose(&files, channel[0]);
    posix_spawn_file_actions_adddup2(&files, channel[1], DisplayNumberFd);
    const int error = posix_spawnp(&m_pid, "Xvfb", &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    ::close(channel[1]);
    if (error != 0)
    {
        m_pid = 0;
        ::close(channel[0]);
        return;
    }
    // The server writes the number once it accepts clients; a server that fails closes the channel unwritten.
    std::string number;
    char c = 0;
    while (::read(channel[0], &c, 1) == 1 && c != '\n')
        number.push_back(c);
    ::close(channel[0]);
    if (!number.empty())
        m_display = ":" + number;
}

VirtualScreen::~VirtualScreen()
{
    if (m_pid != 0)
        endProcess(m_pid);
}

// --- The launcher ---------------------------------------------------------------------------------------------------

Launcher::Launcher(const fs::path& folder, const std::vector<std::string>& arguments, const std::string& display)
    : m_out(folder / "launcher.out"), m_err(folder / "launcher.err")
{
    const std::string program = (testBinaryDirectory() / "tumo").string();
    std::vector<std::string> texts{program};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = pointersTo(texts);

    // The launcher's leak report would blame libraries that OGRE and the GL driver have unloaded by then, which no
    // suppression can name; the in-process tests check for leaks.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string leaks("ASAN_OPTIONS=");
    if (asan)
        leaks.append(asan).append(":");
    leaks.append("detect_leaks=0");
    std::vector<std::string> replacements{leaks};
    if (!display.empty())
        replacements.push_back("DISPLAY=" + display);
    std::vector<std::string> variables = environmentWith(replacements);
    std::vector<char*> envp = pointersTo(variables);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int error = posix_spawn(&m_pid, program.c_str(), &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (error != 0)
        m_pid = 0;
}

Launcher::~Launcher()
{
    if (m_pid != 0 && !m_status)
        endProcess(m_pid);
}

std::string Launcher::err() const
{
    return readTextFile(m_err);
}

bool Launcher::hasEnded()
{
    if (m_status)
        return true;
    int raw = 0;
    if (::waitpid(m_pid, &raw, WNOHANG) != m_pid)
        return false;
    m_status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return true;
}

// --- Pixels ---------------------------------------------------------------------------------------------------------

bool writePpm(const ScreenShot& shot, const fs::path& file)
{
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(file.c_str(), "wb"), std::fclose);
    if (!out || shot.empty())
        return false;
    std::fprintf(out.get(), "P6\n%d %d\n255\n", shot.width, shot.height);
    return std::fwrite(shot.rgb.data(), 1, shot.rgb.size(), out.get()) == shot.rgb.size() &&
           std::fclose(out.release()) == 0;
}

int countChangedPixels(const ScreenShot& before, const ScreenShot& after, const PixelBox& box)
{
    if (before.width != after.width || before.height != after.height || before.empty() || after.empty())
        return box.width * box.height;
    int changed = 0;
    for (int y = std::max(box.y, 0); y < std::min(box.y + box.height, before.height); ++y)
        for (int x = std::max(box.x, 0); x < std::min(box.x + box.width, before.width); ++x)
        {
            const std::size_t at = (static_cast<std::size_t>(y) * before.width + x) * 3;
            for (std::size_t channel = 0; channel < 3; ++channel)
                if (std::abs(before.rgb[at + channel] - after.rgb[at + channel]) > ChannelTolerance)
                {
                    ++changed;
                    break;
                }
        }
    return changed;
}

// --- The window system ----------------------------------------------------------------------------------------------

std::string ScreenDriver::prefix() const
{
    return m_display.empty() ? std::string() : "DISPLAY=" + m_display + " ";
}

bool ScreenDriver::run(const std::string& command) const
{
    const std::string line = prefix() + command + " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

bool ScreenDriver::findWindow(pid_t pid, const std::string& title)
{
    std::string command = prefix();
    command.append("xdotool search --all --pid ")
        .append(std::to_string(pid))
        .append(" --name ")
        .append(quoted(title))
        .append(" 2>/dev/null");
    const std::string found = outputOf(command);
    m_window = found.substr(0, found.find('\n'));
    return !m_window.empty();
}

bool ScreenDriver::move(int x, int y)
{
    return run("xdotool mousemove --window " + m_window + " " + std::to_string(x) + " " + std::to_string(y));
}

bool ScreenDriver::click(int x, int y, int button)
{
    return move(x, y) && run("xdotool click " + std::to_string(button));
}

bool ScreenDriver::pressKey(const std::string& key)
{
    return run("xdotool key " + key);
}

bool ScreenDriver::closeWindow()
{
    return run("xdotool windowclose " + m_window);
}

ScreenShot ScreenDriver::capture()
{
    std::string command = prefix();
    command.append("import -window ").append(m_window).append(" -depth 8 ppm:- 2>/dev/null");
    const std::string data = outputOf(command);
    ScreenShot shot;
    if (data.compare(0, 2, "P6") != 0)
        return shot;
    std::size_t at = 2;
    shot.width = headerNumber(data, at);
    shot.height = headerNumber(data, at);
    const int maximum = headerNumber(data, at);
    ++at; // the one whitespace after the header
    const std::size_t size = static_cast<std::size_t>(shot.width) * shot.height * 3;
    if (maximum != 255 || data.size() < at + size)
        return ScreenShot();
    shot.rgb.assign(data.begin() + static_cast<std::ptrdiff_t>(at),
                    data.begin() + static_cast<std::ptrdiff_t>(at + size));
    return shot;
}

} // namespace Koro::Testing
