// The benchmark: runs the game's plug-in on a generated crowded scene and prints one "name value" line per figure,
// each a median of several runs and, where it is a ratio, measured against what OGRE alone takes for the same work
// in the same run. Ends with status 1 when a figure misses its target, 2 when the benchmark itself fails.
//
//     tumo_bench [--game-dir DIR] [--screenshot FILE.png] [--keep] [--load-runs N]
//                [--only load|frame|move|idle|memory ...]
//
// --keep leaves the scratch folder, with the game's log, and names it; --only measures those groups alone, for a
// profiler's run, and --load-runs sets how often each level is loaded (5).

#include "Allocations.h"
#include "Floor.h"
#include "Scene.h"

#include "engine/core/Log.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/gui/PixelBuffer.h"
#include "engine/gui/QuadRenderer.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/ApplicationModule.h"
#include "engine/runtime/Task.h"
#include "engine/scene/LevelManager.h"

#include <OgreRenderTargetListener.h>
#include <OgreRenderWindow.h>

#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <span>
#include <stdexcept>

#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Bench
{

namespace
{

constexpr const char* PluginFileName = "Plugin_TumoQEL.so";
constexpr const char* DefaultGameFolder = "../game";
constexpr const char* CrowdedLevel = "bench";
constexpr const char* LargeLevel = "bench_large";
/// The level the loads start from and the memory runs alternate with: small, so that the crowded one leaves wholly.
constexpr const char* SmallLevel = "intro";
constexpr unsigned int CrowdedSprites = 1000;
constexpr unsigned int LargeSprites = 4000;

constexpr float FrameStep = 1.0f / 60.0f;
/// Level changes with the loading screen run at the longest frame, so that its fades take few frames.
constexpr float LevelChangeStep = Koro::TaskManager::MaxFrameSeconds;
constexpr unsigned int SettleFrames = 30;
constexpr unsigned int FrameRuns = 60;
constexpr unsigned int DefaultLoadRuns = 5;
constexpr unsigned int WarmUpMoves = 200;
constexpr unsigned int MoveRuns = 2000;
constexpr double IdleWarmUpSeconds = 0.5;
constexpr double IdleSeconds = 3.0;
constexpr unsigned int IdleRuns = 3;
constexpr unsigned int MemoryEarlyChanges = 20;
constexpr unsigned int MemoryLateChanges = 200;
constexpr unsigned int MemoryRuns = 3;

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    double total = 0.0;
    double resident = 0.0;
    statm >> total >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE));
}

constexpr const char* Usage =
    "usage: tumo_bench [--game-dir DIR] [--screenshot FILE.png] [--keep] [--load-runs N] [--only "
    "load|frame|move|idle|memory ...]";
constexpr const char* Groups[] = {"load", "frame", "move", "idle", "memory"};

struct Options
{
    fs::path gameDirectory;
    fs::path screenshot;
    bool keep = false;
    unsigned int loadRuns = DefaultLoadRuns;
    std::vector<std::string> only;

    bool measures(const std::string& group) const
    {
        return only.empty() || std::find(only.begin(), only.end(), group) != only.end();
    }
};

Options parseOptions(int argc, char** argv, const fs::path& here)
{
    Options options;
    options.gameDirectory = (here / DefaultGameFolder).lexically_normal();
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if ((argument == "--game-dir" || argument == "--screenshot") && i + 1 < argc)
            (argument == "--game-dir" ? options.gameDirectory : options.screenshot) = fs::absolute(argv[++i]);
        else if (argument == "--keep")
            options.keep = true;
        else if (argument == "--load-runs" && i + 1 < argc && std::atoi(argv[i + 1]) > 0)
            options.loadRuns = static_cast<unsigned int>(std::atoi(argv[++i]));
        else if (argument == "--only" && i + 1 < argc &&
                 std::find_if(std::begin(Groups), std::end(Groups),
                              [&](const char* group)
                              { return argv[i + 1] == std::string_view(group); }) != std::end(Groups))
            options.only.push_back(argv[++i]);
        else
            throw std::invalid_argument(Usage);
    }
    return options;
}

/// A folder of its own under the system's temporary one, removed with the object.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        // mkdtemp replaces the last six characters, which must be capital X.
        std::string pattern = (fs::temp_directory_path() / "tumo_bench.").string() + std::string(6, 'X');
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder from " + pattern);
        m_path = pattern;
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!m_kept)
            fs::remove_all(m_path, ignored);
    }
    const fs::path& path() const { return m_path; }
    void keep() { m_kept = true; }

private:
    fs::path m_path;
    bool m_kept = false;
};

/// Ends the task loop after a stretch of real time.
class StopAfter : public Koro::Task
{
public:
    explicit StopAfter(double seconds) : Task(Koro::ObjectName("Bench/StopAfter")), m_seconds(seconds) {}
    void restart(double seconds)
    {
        m_seconds = seconds;
        m_start = Clock::now();
    }

protected:
    void onUpdate(float) override
    {
        if (std::chrono::duration<double>(Clock::now() - m_start).count() >= m_seconds)
            Koro::TaskManager::getInstance().stopUpdatingTasks();
    }

private:
    double m_seconds;
    Clock::time_point m_start = Clock::now();
};

/// Counts the window's drawn frames, so that an idle stretch that drew can be told.
class DrawCounter : public Ogre::RenderTargetListener
{
public:
    void postRenderTargetUpdate(const Ogre::RenderTargetEvent&) override { ++count; }
    unsigned int count = 0;
};

/// The game, booted as the launcher boots it, on the crowded level without the menus.
class Game
{
public:
    Game(const Scene& scene, const fs::path& plugin, const fs::path& userDirectory)
        : m_logFile((userDirectory / "logs" / "game.log").string())
    {
        m_logs.getDefaultLog()->addListener(&m_logFile);
        Koro::ApplicationOptions options;
        options.gameDirectory = scene.gameDirectory.string();
        options.userDirectory = userDirectory.string();
        options.settings = {{"game_mode", "None"},
                            {"starting_level", CrowdedLevel},
                            {"window_size", std::to_string(WindowWidth) + "x" + std::to_string(WindowHeight)}};
        m_application = std::make_unique<Koro::Application>(options);
        tasks().setFixedStep(FrameStep);
        m_application->loadPlugin(plugin.string());
        m_application->start();
        if (Koro::ApplicationModule* module = m_application->getApplicationModule())
            module->preRun();
        window().setVSyncEnabled(false);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    ~Game()
    {
        try
        {
            if (Koro::ApplicationModule* module = m_application->getApplicationModule())
                module->postRun();
        }
        catch (const std::exception& e)
        {
            std::cerr << "tumo_bench: the game's end failed: " << e.what() << '\n';
        }
        m_application->finish();
        m_application.reset();
        m_logs.getDefaultLog()->removeListener(&m_logFile);
    }

    static Koro::TaskManager& tasks() { return Koro::TaskManager::getInstance(); }
    static Koro::GUIWindowManager& gui() { return Koro::GUIWindowManager::getInstance(); }
    static Koro::LevelManager& levels() { return Koro::LevelManager::getInstance(); }
    Koro::Window& window() const { return *m_application->getWindow(); }

    void frames(unsigned int count)
    {
        for (unsigned int i = 0; i < count; ++i)
            tasks().updateTasksOnce();
    }

    /// Milliseconds for the level to be built, coming from the small level, the loading screen left out.
    double loadLevel(const std::string& name)
    {
        Koro::LevelManager::LevelLoadingProgressPresenter* presenter = levels().getLevelLoadingProgressPresenter();
        levels().setLevelLoadingProgressPresenter(nullptr);
        const auto change = [](const std::string& level)
        {
            if (!levels().setMainLevelName(Koro::ObjectName(level)))
                throw std::runtime_error("the level " + level + " did not load");
        };
        change(SmallLevel);
        const auto start = Clock::now();
        change(name);
        const double milliseconds = millisecondsSince(start);
        levels().setLevelLoadingProgressPresenter(presenter);
        return milliseconds;
    }

    /// A change as the game makes it, with the loading screen, played to its end.
    void changeLevel(const std::string& name)
    {
        const float step = tasks().getFixedStep();
        tasks().setFixedStep(LevelChangeStep);
        if (!levels().setMainLevelName(Koro::ObjectName(name)))
            throw std::runtime_error("the level " + name + " did not load");
        frames(SettleFrames);
        tasks().setFixedStep(step);
    }

private:
    Koro::PlainTextLogListener m_logFile;
    Koro::LogManager m_logs;
    std::unique_ptr<Koro::Application> m_application;
};

struct Figure
{
    const char* name;
    double value;
    /// The most the figure may be; none for a figure that only informs.
    std::optional<double> target;
};

void saveScreenshot(const fs::path& file)
{
    Koro::PixelBuffer pixels;
    Game::gui().readPixels(pixels);
    if (!stbi_write_png(file.c_str(), static_cast<int>(pixels.width), static_cast<int>(pixels.height), 4,
                        pixels.rgba.data(), static_cast<int>(pixels.width * 4)))
        throw std::runtime_error("cannot write " + file.string());
}

/// The copy of a level that the timed load of that run enters: each is entered once, as a player first enters a
/// level, so that nothing read on an earlier entry is reused.
std::string firstEntryLevel(const char* level, unsigned int run)
{
    return std::string(level) + "_first_" + std::to_string(run);
}

void measureLoads(Game& game, const Scene& scene, unsigned int runs, std::vector<Figure>& figures)
{
    std::vector<double> crowded, large, floor;
    for (unsigned int run = 0; run < runs; ++run)
    {
        crowded.push_back(game.loadLevel(firstEntryLevel(CrowdedLevel, run)));
        floor.push_back(loadPictures(scene));
        large.push_back(game.loadLevel(firstEntryLevel(LargeLevel, run)));
    }
    const double loadMs = median(crowded);
    figures.push_back({"load_ms", loadMs, std::nullopt});
    figures.push_back({"load_ratio", loadMs / median(floor), 2.0});
    figures.push_back({"load_growth", median(large) / loadMs, 4.0});
    figures.push_back({"load_floor_ms", median(floor), std::nullopt});
}

double measureFrames(Game& game, const Scene& scene, std::vector<Figure>& figures)
{
    DrawFloor floor(game.window().getRoot(), *game.window().getRenderWindow(), scene, CrowdedSprites);
    std::vector<double> frames, floors;
    unsigned int batches = 0;
    for (unsigned int run = 0; run < FrameRuns; ++run)
    {
        Koro::GUIWindow* sprite =
            Game::gui().getByName(Koro::ObjectName(Scene::spriteName(run % CrowdedSprites)), true);
        Koro::UVector2 position = sprite->getPosition();
        position.x.pixels += run % 2 ? -1.0f : 1.0f;
        sprite->setPosition(position);
        const auto start = Clock::now();
        game.frames(1);
        frames.push_back(millisecondsSince(start));
        batches = Game::gui().getRenderer().getLastStatistics().batches;
        floors.push_back(floor.drawFrame());
    }
    const double frameMs = median(frames);
    figures.push_back({"frame_ms", frameMs, std::nullopt});
    figures.push_back({"frame_ratio", frameMs / median(floors), 1.3});
    figures.push_back({"frame_floor_ms", median(floors), std::nullopt});
    figures.push_back({"frame_batches", static_cast<double>(batches), std::nullopt});
    return frameMs;
}

void measureMoves(double frameMs, std::vector<Figure>& figures)
{
    // Across the sprites' centres, so that nearly every move leaves one sprite and enters another.
    std::vector<Koro::PlatformEvent> moves(CrowdedSprites);
    for (unsigned int i = 0; i < CrowdedSprites; ++i)
    {
        const SpritePlace place = spritePlace(i * 7 % CrowdedSprites);
        moves[i].type = Koro::PlatformEventType::MouseMove;
        moves[i].x = static_cast<int>(place.x + SpriteSide / 2);
        moves[i].y = static_cast<int>(place.y + SpriteSide / 2);
    }
    Koro::InputSystem& input = Koro::InputSystem::getInstance();
    Koro::GUIWindowManager& gui = Game::gui();
    for (unsigned int i = 0; i < WarmUpMoves; ++i)
        input.processFrame(std::span(&moves[i % moves.size()], 1), gui);
    std::vector<double> times(MoveRuns);
    Allocations::startCounting();
    for (unsigned int i = 0; i < MoveRuns; ++i)
    {
        const auto start = Clock::now();
        input.processFrame(std::span(&moves[i % moves.size()], 1), gui);
        times[i] = millisecondsSince(start);
    }
    const std::size_t allocations = Allocations::stopCounting();
    const double moveMs = median(times);
    figures.push_back({"move_us", moveMs * 1000.0, std::nullopt});
    figures.push_back({"move_share", moveMs / frameMs, 0.005});
    // Any allocation misses the target.
    figures.push_back({"move_allocations", static_cast<double>(allocations), 0.0});
}

void measureIdle(Game& game, std::vector<Figure>& figures)
{
    StopAfter stop(IdleWarmUpSeconds);
    DrawCounter draws;
    Koro::TaskManager& tasks = Game::tasks();
    const float step = tasks.getFixedStep();
    tasks.setFixedStep(0.0f);
    tasks.add(stop.getName(), &stop);
    tasks.startUpdatingTasks();
    game.window().getRenderWindow()->addListener(&draws);
    std::vector<double> shares;
    for (unsigned int run = 0; run < IdleRuns; ++run)
    {
        stop.restart(IdleSeconds);
        const double cpuBefore = cpuSeconds();
        const auto start = Clock::now();
        tasks.startUpdatingTasks();
        const double cpu = cpuSeconds() - cpuBefore;
        shares.push_back(cpu / (millisecondsSince(start) / 1000.0));
    }
    game.window().getRenderWindow()->removeListener(&draws);
    tasks.remove(stop.getName());
    tasks.setFixedStep(step);
    figures.push_back({"idle_cpu", median(shares), 0.03});
    figures.push_back({"idle_frames_drawn", static_cast<double>(draws.count), std::nullopt});
}

/// Each run counts its own changes, so that a later run measures the growth of a game that has already played.
void measureMemory(Game& game, std::vector<Figure>& figures)
{
    std::vector<double> growths;
    double late = 0.0;
    for (unsigned int run = 0; run < MemoryRuns; ++run)
    {
        double early = 0.0;
        for (unsigned int change = 1; change <= MemoryLateChanges; ++change)
        {
            game.changeLevel(change % 2 ? SmallLevel : CrowdedLevel);
            if (change == MemoryEarlyChanges)
                early = residentBytes();
        }
        late = residentBytes();
        growths.push_back(late / early);
    }
    figures.push_back({"memory_growth", median(growths), 1.05});
    figures.push_back({"memory_mib", late / (1 << 20), std::nullopt});
}

int run(int argc, char** argv)
{
    const fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
    const Options options = parseOptions(argc, argv, here);
    ScratchFolder scratch;
    if (options.keep)
    {
        scratch.keep();
        std::cerr << "tumo_bench: the scratch folder is " << scratch.path() << '\n';
    }
    std::vector<SceneLevel> levels = {{CrowdedLevel, CrowdedSprites}, {LargeLevel, LargeSprites}};
    if (options.measures("load"))
        for (unsigned int run = 0; run < options.loadRuns; ++run)
        {
            levels.push_back({firstEntryLevel(CrowdedLevel, run), CrowdedSprites});
            levels.push_back({firstEntryLevel(LargeLevel, run), LargeSprites});
        }
    const Scene scene = writeScene(options.gameDirectory, scratch.path(), levels);
    const fs::path user = scratch.path() / "user";
    for (const char* folder : {"logs", "saves"})
        fs::create_directories(user / folder);

    std::vector<Figure> figures;
    {
        Game game(scene, here / PluginFileName, user);
        game.frames(SettleFrames);
        if (!options.screenshot.empty())
            saveScreenshot(options.screenshot);
        // The scene as the player first finds it; the loads come after, since their churn scatters the heap and
        // makes every later mouse move slower, which says more about the benchmark than about play.
        std::optional<double> frameMs;
        if (options.measures("frame") || options.measures("move"))
            frameMs = measureFrames(game, scene, figures);
        if (options.measures("move"))
            measureMoves(*frameMs, figures);
        if (options.measures("idle"))
            measureIdle(game, figures);
        if (options.measures("load"))
            measureLoads(game, scene, options.loadRuns, figures);
        if (options.measures("memory"))
            measureMemory(game, figures);
    }

    // In the order of the table of targets, the informing figures after the one they explain.
    constexpr const char* Order[] = {"frame_ms",          "frame_ratio",   "frame_floor_ms",   "frame_batches",
                                     "load_ms",           "load_ratio",    "load_floor_ms",    "load_growth",
                                     "move_us",           "move_share",    "move_allocations", "idle_cpu",
                                     "idle_frames_drawn", "memory_growth", "memory_mib"};
    bool missed = false;
    for (const char* name : Order)
        for (const Figure& figure : figures)
            if (std::string_view(figure.name) == name)
            {
                std::cout << figure.name << ' ' << figure.value << '\n';
                if (figure.target && figure.value > *figure.target)
                {
                    std::cerr << "tumo_bench: " << figure.name << " is " << figure.value << ", above its target of "
                              << *figure.target << '\n';
                    missed = true;
                }
            }
    return missed ? 1 : 0;
}

} // namespace

} // namespace Bench

int main(int argc, char** argv)
{
    try
    {
        return Bench::run(argc, argv);
    }
    catch (const std::exception& e)
    {
        std::cerr << "tumo_bench: " << e.what() << '\n';
        return 2;
    }
}
