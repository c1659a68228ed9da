// The game's media damaged at random: the menu layouts, the level descriptions in their XML and their binary form,
// the level list in both forms and the user's settings file, each cut short, with bytes altered, lines, elements or
// attributes deleted, lines or elements repeated, values of the wrong kind, emptied or missing. Every case either loads
// or is refused with a logged error that names the file, without a crash, a sanitizer's report, an assertion or a
// request for memory that the file's size cannot explain. The readers run in a running game, as the game runs them;
// damaged levels are then entered by that game, and a few cases boot the game on a damaged copy of its folder.

#include "TumoLevelsDesc.h"
#include "menu/TumoMenuLayout.h"
#include "menu/TumoMenuLayoutManager.h"
#include "support/AllocationWatch.h"
#include "support/GameSession.h"
#include "support/ResourceGroupFolder.h"
#include "support/TestSeed.h"

#include "engine/core/Log.h"
#include "engine/core/ObjectDesc.h"
#include "engine/core/ResourceLoader.h"
#include "engine/core/Serializer.h"
#include "engine/input/KeyCodes.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Settings.h"
#include "engine/scene/Level.h"
#include "engine/scene/LevelDesc.h"
#include "engine/scene/LevelManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Koro::Testing::GameOptions;
using Koro::Testing::GameSession;
using Bytes = std::string;
using Koro::Testing::SeededRandom;
using Random = std::mt19937;

constexpr Koro::Rect2D WindowSize{1280, 960};
constexpr float Step = 0.05f;
constexpr float SettleSeconds = 0.5f;
/// Random cases of each kind of file read directly; the kinds run as test cases of their own, side by side.
constexpr unsigned int ReadCases = 1000;
/// Damaged levels entered by a running game, in each form; one in so many is one that cannot be read, the others
/// are drawn again until their reader takes them, since building what a damaged file holds is what is tried here.
constexpr unsigned int EnteredCases = 30;
constexpr unsigned int EveryUnreadable = 5;
constexpr unsigned int MaxDraws = 50;
/// Boots on a damaged folder for each file below.
constexpr unsigned int BootsPerKind = 2;
constexpr unsigned int MaxMutationsPerCase = 3;
/// No reader needs more at once than a few times its file; the sample's largest picture stays far below this.
constexpr std::size_t AllocationCap = 64u << 20;
/// The frame in front of a binary description's body: file id, header size, header, body size, checksum.
constexpr std::size_t FrameWordBytes = 4;
constexpr std::size_t HeaderOffset = 2 * FrameWordBytes;
constexpr const char* UserSettingsFile = "settings-user.ini";

/// Texts a damaged or hand-edited file is likely to hold where a value belongs.
constexpr const char* OddValues[] = {
    "",     "text", "-1",   "-2147483649",          "4294967296", "1e39", "-1e39",        "nan",   "-nan",
    "inf",  "1 2",  "1,,,", "99999999999999999999", "1e-45",      "0x10", "99999x99999",  "-5x-5", "0x0",
    "true", "\x7f", "%s",   "../../../../etc",      "&#0;",       "$(x)", "\xff\xfe\xfd", "1280x", "x960",
};
/// Counts that a damaged binary file is most likely to hold where a count or a length belongs.
constexpr std::uint32_t TellingWords[] = {0u, 1u, 0x7Fu, 0xFFu, 0xFFFFu, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};

std::size_t below(Random& random, std::size_t count)
{
    return count == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
}

// --- Mutations ------------------------------------------------------------------------------------------------------

/// A stretch [first, second) of the bytes.
using Span = std::pair<std::size_t, std::size_t>;

Span lineAround(const Bytes& bytes, std::size_t at)
{
    const std::size_t before = at == 0 ? std::string::npos : bytes.rfind('\n', at - 1);
    const std::size_t begin = before == std::string::npos ? 0 : before + 1;
    const std::size_t end = bytes.find('\n', at);
    return {begin, end == std::string::npos ? bytes.size() : end + 1};
}

/// A whole element from one of its start tags to its end tag, or a tag alone when its end is not found.
Span elementAround(const Bytes& bytes, Random& random)
{
    std::vector<std::size_t> tags;
    for (std::size_t at = bytes.find('<'); at != std::string::npos; at = bytes.find('<', at + 1))
        tags.push_back(at);
    if (tags.empty())
        return lineAround(bytes, below(random, bytes.size()));
    const std::size_t begin = tags[below(random, tags.size())];
    const std::size_t close = bytes.find('>', begin);
    if (close == std::string::npos)
        return {begin, bytes.size()};
    const std::size_t nameEnd = bytes.find_first_of(" \t\r\n/>", begin + 1);
    const std::string name = bytes.substr(begin + 1, nameEnd - begin - 1);
    if (bytes[close - 1] == '/' || name.empty() || name.front() == '/' || name.front() == '!' || name.front() == '?')
        return {begin, close + 1};
    const std::size_t end = bytes.find("</" + name + ">", close);
    return {begin, end == std::string::npos ? close + 1 : end + name.size() + 3};
}

void removeSpan(Bytes& bytes, Span span)
{
    bytes.erase(span.first, span.second - span.first);
}

void repeatSpan(Bytes& bytes, Span span)
{
    bytes.insert(span.second, bytes.substr(span.first, span.second - span.first));
}

void cutShort(Bytes& bytes, Random& random)
{
    bytes.resize(below(random, bytes.size()));
}

void alterBytes(Bytes& bytes, Random& random)
{
    const std::size_t count = below(random, 4) + 1;
    for (std::size_t i = 0; i < count && !bytes.empty(); ++i)
        bytes[below(random, bytes.size())] = static_cast<char>(random());
}

void deleteLine(Bytes& bytes, Random& random)
{
    if (!bytes.empty())
        removeSpan(bytes, lineAround(bytes, below(random, bytes.size())));
}

void repeatLine(Bytes& bytes, Random& random)
{
    if (!bytes.empty())
        repeatSpan(bytes, lineAround(bytes, below(random, bytes.size())));
}

void deleteElement(Bytes& bytes, Random& random)
{
    if (!bytes.empty())
        removeSpan(bytes, elementAround(bytes, random));
}

void repeatElement(Bytes& bytes, Random& random)
{
    if (!bytes.empty())
        repeatSpan(bytes, elementAround(bytes, random));
}

/// Puts an odd text in place of one value: an attribute's in quotes, or the rest of a "key=value" line.
void oddValue(Bytes& bytes, Random& random)
{
    std::vector<Span> values;
    for (std::size_t at = bytes.find('='); at != std::string::npos; at = bytes.find('=', at + 1))
    {
        const bool quoted = at + 1 < bytes.size() && bytes[at + 1] == '"';
        const std::size_t begin = at + (quoted ? 2 : 1);
        const std::size_t end = bytes.find(quoted ? '"' : '\n', begin);
        values.emplace_back(begin, end == std::string::npos ? bytes.size() : end);
    }
    if (values.empty())
        return;
    const Span value = values[below(random, values.size())];
    bytes.replace(value.first, value.second - value.first, OddValues[below(random, std::size(OddValues))]);
}

/// Takes one attribute away whole, name and value: a reader that asks for it gets nothing rather than a text.
void dropAttribute(Bytes& bytes, Random& random)
{
    std::vector<Span> attributes;
    for (std::size_t at = bytes.find("=\""); at != std::string::npos; at = bytes.find("=\"", at + 1))
    {
        const std::size_t nameStart = bytes.find_last_of(" \t\r\n<", at);
        const std::size_t end = bytes.find('"', at + 2);
        if (nameStart != std::string::npos && bytes[nameStart] != '<' && end != std::string::npos)
            attributes.emplace_back(nameStart, end + 1);
    }
    if (!attributes.empty())
        removeSpan(bytes, attributes[below(random, attributes.size())]);
}

void putWord(Bytes& bytes, std::size_t at, std::uint32_t word)
{
    for (std::size_t i = 0; i < FrameWordBytes; ++i)
        bytes[at + i] = static_cast<char>(word >> (8 * i));
}

std::uint32_t wordAt(const Bytes& bytes, std::size_t at)
{
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < FrameWordBytes; ++i)
        word |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return word;
}

void tellingWord(Bytes& bytes, Random& random)
{
    if (bytes.size() >= FrameWordBytes)
        putWord(bytes, below(random, bytes.size() - FrameWordBytes + 1),
                TellingWords[below(random, std::size(TellingWords))]);
}

void repeatStretch(Bytes& bytes, Random& random)
{
    if (bytes.empty())
        return;
    const std::size_t from = below(random, bytes.size());
    const std::size_t length = std::min<std::size_t>(below(random, 64) + 1, bytes.size() - from);
    bytes.insert(below(random, bytes.size() + 1), bytes.substr(from, length));
}

using Mutation = void (*)(Bytes&, Random&);
constexpr Mutation TextMutations[] = {cutShort,      alterBytes,    deleteLine, repeatLine,    deleteElement,
                                      repeatElement, dropAttribute, oddValue,   dropAttribute, oddValue};
constexpr Mutation BinaryMutations[] = {cutShort, alterBytes, tellingWord, repeatStretch};

/// Makes a binary description's body size and checksum fit its body again, so that its reader meets the damage;
/// a frame too damaged to be found stays as it is.
void repairFrame(Bytes& bytes)
{
    if (bytes.size() < HeaderOffset)
        return;
    const std::size_t headerSize = wordAt(bytes, FrameWordBytes);
    const std::size_t bodySizeOffset = HeaderOffset + headerSize;
    const std::size_t bodyOffset = bodySizeOffset + 2 * FrameWordBytes;
    if (headerSize > bytes.size() || bodyOffset > bytes.size())
        return;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::uint32_t crc = Koro::Serializer::crc32(data + HeaderOffset, headerSize);
    crc = Koro::Serializer::crc32(data + bodyOffset, bytes.size() - bodyOffset, crc);
    putWord(bytes, bodySizeOffset, static_cast<std::uint32_t>(bytes.size() - bodyOffset));
    putWord(bytes, bodySizeOffset + FrameWordBytes, crc);
}

/// The original with one to a few random changes of its form's kinds; a binary one mostly with its frame repaired.
Bytes damaged(const Bytes& original, bool binary, Random& random)
{
    Bytes bytes = original;
    const unsigned int count = static_cast<unsigned int>(below(random, MaxMutationsPerCase)) + 1;
    for (unsigned int i = 0; i < count; ++i)
    {
        if (binary)
            BinaryMutations[below(random, std::size(BinaryMutations))](bytes, random);
        else
            TextMutations[below(random, std::size(TextMutations))](bytes, random);
    }
    if (binary && below(random, 4) != 0)
        repairFrame(bytes);
    return bytes;
}

// --- What a read logged ---------------------------------------------------------------------------------------------

/// The warnings and errors logged while it is attached.
class ProblemRecorder : public Koro::LogListener
{
public:
    ProblemRecorder() { Koro::LogManager::getInstance().getDefaultLog()->addListener(this); }
    ProblemRecorder(const ProblemRecorder&) = delete;
    ProblemRecorder& operator=(const ProblemRecorder&) = delete;
    ~ProblemRecorder() override { Koro::LogManager::getInstance().getDefaultLog()->removeListener(this); }

    void messageLogged(const Koro::Log&, const std::string&, int, unsigned int level, const std::string& text) override
    {
        if (level == Koro::LogLevel::Error || level == Koro::LogLevel::Warning)
            lines.push_back((level == Koro::LogLevel::Error ? "ERROR " : "WARNING ") + text);
    }

    std::vector<std::string> lines;
};

bool anyNames(const std::vector<std::string>& lines, const std::string& name)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&name](const std::string& line)
                       { return line.starts_with("ERROR") && line.find(name) != std::string::npos; });
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text.append(line).append("\n");
    return text;
}

// --- The kinds of file ----------------------------------------------------------------------------------------------

fs::path releaseGameDirectory()
{
    return Koro::Testing::stagedGameDirectory().parent_path() / "game-release";
}

/// The files under the folder whose names end so, in order.
std::vector<fs::path> filesEnding(const fs::path& folder, const std::string& ending)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename().string().ends_with(ending))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

/// Reads a file as the game reads that kind; true when it took the file.
using Reader = std::function<bool(const fs::path& file)>;

struct Kind
{
    const char* name;
    bool binary;
    std::vector<fs::path> sources;
    Reader read;
};

/// A layout that can read one file after another, as a fresh one of the game's would.
class RereadLayout : public Tumo::MenuLayout
{
public:
    using MenuLayout::MenuLayout;

    void forget()
    {
        freeElements();
        items.clear();
    }
};

Koro::ObjectDesc layoutDesc()
{
    Koro::ObjectDesc desc;
    desc.setObjectName(Koro::ObjectName("DamagedLayout"));
    desc.setTypeName(Koro::ObjectName("MenuLayout"));
    return desc;
}

GameOptions sessionOptions(const fs::path& gameDirectory = {})
{
    GameOptions options;
    options.gameDirectory = gameDirectory;
    options.windowSize = WindowSize;
    options.step = Step;
    options.settings = {{"game_mode", "None"}, {"starting_level", "dock"}};
    return options;
}

/// Runs every case of the kind: the empty file, the missing one, then random damage to one source after another.
void readDamaged(GameSession& game, const Kind& kind, Random& random)
{
    ASSERT_FALSE(kind.sources.empty()) << kind.name;
    Koro::Testing::ScratchDirectory scratch;

    unsigned int cases = 0;
    unsigned int taken = 0;
    const auto run = [&](const fs::path& source, const Bytes* bytes, const std::string& what)
    {
        const fs::path file = scratch.path() / source.filename();
        fs::remove(file);
        if (bytes)
            Koro::Testing::writeTextFile(file, *bytes);
        ProblemRecorder problems;
        bool took = false;
        const std::size_t largest = Koro::Testing::watchAllocations([&] { took = kind.read(file); }).largest;
        ++cases;
        taken += took ? 1 : 0;
        EXPECT_LT(largest, AllocationCap) << what;
        if (!took)
        {
            EXPECT_TRUE(anyNames(problems.lines, file.filename().string()))
                << what << " was refused without an error that names it:\n"
                << joined(problems.lines);
        }
        EXPECT_TRUE(game.isRunning()) << what;
        return !testing::Test::HasFailure();
    };

    const Bytes empty;
    for (const fs::path& source : kind.sources)
    {
        if (!run(source, &empty, "the empty " + source.filename().string()) ||
            !run(source, nullptr, "the missing " + source.filename().string()))
            return;
    }
    for (unsigned int i = 0; i < ReadCases; ++i)
    {
        const fs::path& source = kind.sources[i % kind.sources.size()];
        const Bytes bytes = damaged(Koro::Testing::readTextFile(source), kind.binary, random);
        if (!run(source, &bytes, "case " + std::to_string(i) + " of " + source.filename().string()))
            return;
    }
    std::printf("%s: %u cases read, %u taken\n", kind.name, cases, taken);
    // The game still plays after all of them.
    game.advance(Step);
    EXPECT_TRUE(game.isRunning());
}

TEST(DamagedMedia, MenuLayoutsLoadOrAreRefusedByName)
{
    SeededRandom seeded;
    GameSession game(sessionOptions());
    RereadLayout layout(layoutDesc());
    // Layouts are looked up by name in the group that holds the game's own under the same names: each case is read
    // from a copy whose name, holding the case's, is the group's only one.
    Koro::Testing::ScratchDirectory layouts;
    Kind kind{"menu layouts", false, filesEnding(game.gameDirectory() / "media" / "shared" / "menus", ".xml"),
              [&](const fs::path& file)
              {
                  const fs::path copy = layouts.path() / ("damaged_" + file.filename().string());
                  fs::remove(copy);
                  if (fs::exists(file))
                      fs::copy_file(file, copy);
                  Koro::Testing::relistResourceFolder(layouts.path());
                  layout.forget();
                  layout.initFromXmlFile(copy.filename().string());
                  if (layout.getItems().empty())
                      return false;
                  // Its elements are made and drawn, as a showing of the menu does.
                  layout.load();
                  game.advance(Step);
                  layout.freeElements();
                  return true;
              }};
    readDamaged(game, kind, seeded.random);
}

template <class Desc> Reader descReader(bool binary)
{
    return [binary](const fs::path& file)
    {
        Desc desc;
        Koro::FileResourceLoader files;
        return binary ? desc.initFromBinFile(file.string(), &files) : desc.initFromXmlFile(file.string(), &files);
    };
}

TEST(DamagedMedia, LevelDescriptionsInXmlLoadOrAreRefusedByName)
{
    SeededRandom seeded;
    GameSession game(sessionOptions());
    readDamaged(game,
                {"level descriptions", false, filesEnding(game.gameDirectory() / "media" / "levels", ".level.xml"),
                 descReader<Koro::LevelDesc>(false)},
                seeded.random);
}

TEST(DamagedMedia, BinaryLevelDescriptionsLoadOrAreRefusedByName)
{
    SeededRandom seeded;
    GameSession game(sessionOptions());
    readDamaged(game,
                {"binary level descriptions", true,
                 filesEnding(releaseGameDirectory() / "media" / "levels", ".level.bin"),
                 descReader<Koro::LevelDesc>(true)},
                seeded.random);
}

TEST(DamagedMedia, LevelListsInBothFormsLoadOrAreRefusedByName)
{
    SeededRandom seeded;
    GameSession game(sessionOptions());
    readDamaged(
        game,
        {"level list", false, {game.gameDirectory() / "media" / "levels.xml"}, descReader<Tumo::LevelsDesc>(false)},
        seeded.random);
    readDamaged(game,
                {"binary level list",
                 true,
                 {releaseGameDirectory() / "media" / "levels.bin"},
                 descReader<Tumo::LevelsDesc>(true)},
                seeded.random);
}

/// The settings file the game itself writes, with every setting it keeps.
fs::path writeUserSettings(GameSession& game)
{
    Koro::SettingsManager& settings = *game.application().getSettingsManager();
    EXPECT_TRUE(settings.writeSettingsToFile(UserSettingsFile, true, true));
    return game.userDirectory() / UserSettingsFile;
}

TEST(DamagedMedia, SettingsFilesLoadOrAreRefusedByName)
{
    SeededRandom seeded;
    GameSession game(sessionOptions());
    const fs::path written = writeUserSettings(game);
    Koro::SettingsManager& settings = *game.application().getSettingsManager();
    readDamaged(game,
                {"settings",
                 false,
                 {written},
                 [&](const fs::path& file)
                 {
                     // Into the running game's settings, whose appliers take what the file holds at once.
                     const bool read = settings.readSettingsFromFile(file.string());
                     game.advance(Step);
                     // A missing file is a first start: nothing to read, and no error.
                     return read || !fs::exists(file);
                 }},
                seeded.random);
}

// --- Damaged levels entered by the game -----------------------------------------------------------------------------

void copyFolder(const fs::path& from, const fs::path& to)
{
    if (from == Koro::Testing::stagedGameDirectory())
        Koro::Testing::copyStagedGame(to);
    else
        fs::copy(from, to, fs::copy_options::recursive);
}

/// Level descriptions of one form damaged one after another in the running game's own folder, each entered from
/// another level: the game builds what it can read, or says which file it could not, and plays on.
void enterDamagedLevels(const fs::path& gameSource, bool binary)
{
    Koro::Testing::ScratchDirectory scratch;
    const fs::path folder = scratch.path() / "game";
    copyFolder(gameSource, folder);
    GameOptions options = sessionOptions(folder);
    if (binary)
        options.settings.emplace_back("binary_files", "true");
    GameSession game(options);
    Koro::LevelManager& levels = Koro::LevelManager::getInstance();
    const std::vector<fs::path> files = filesEnding(folder / "media" / "levels", binary ? ".level.bin" : ".level.xml");
    ASSERT_FALSE(files.empty());
    SeededRandom seeded;
    Random& random = seeded.random;

    unsigned int refused = 0;
    for (unsigned int i = 0; i < EnteredCases; ++i)
    {
        const fs::path& file = files[below(random, files.size())];
        const Koro::ObjectName level(file.parent_path().filename().string());
        const Koro::ObjectName before = levels.getMainLevelName();
        const std::string what = "case " + std::to_string(i) + " of " + file.filename().string();
        const Bytes original = Koro::Testing::readTextFile(file);
        const bool wantReadable = i % EveryUnreadable != 0;
        bool readable = false;
        for (unsigned int draw = 0; draw < MaxDraws && (draw == 0 || readable != wantReadable); ++draw)
        {
            Koro::Testing::writeTextFile(file, damaged(original, binary, random));
            readable = descReader<Koro::LevelDesc>(binary)(file);
        }
        refused += readable ? 0 : 1;
        {
            ProblemRecorder problems;
            // A level that cannot be read is not entered: the game stays where it is. The same level is built anew.
            EXPECT_EQ(levels.setMainLevelName(level), readable) << what;
            game.advance(Step);
            if (!readable)
            {
                EXPECT_TRUE(anyNames(problems.lines, file.filename().string())) << what << ":\n"
                                                                                << joined(problems.lines);
            }
        }
        ASSERT_TRUE(game.isRunning()) << what;
        ASSERT_EQ(levels.getMainLevelName(), readable ? level : before) << what;
        Koro::Testing::writeTextFile(file, original);
    }
    std::printf("entered levels: %u cases, %u refused\n", EnteredCases, refused);
}

TEST(DamagedMedia, DamagedLevelsAreEnteredByTheRunningGame)
{
    enterDamagedLevels(Koro::Testing::stagedGameDirectory(), false);
}

TEST(DamagedMedia, DamagedBinaryLevelsAreEnteredByTheRunningGame)
{
    enterDamagedLevels(releaseGameDirectory(), true);
}

// --- Boots on damaged folders ---------------------------------------------------------------------------------------

/// A file that the game reads as it starts, or, for a menu, as the player opens it.
struct BootCase
{
    const char* kind;
    bool binary;
    /// The file in the game's folder, or the user's settings file when empty.
    const char* file;
    /// Whether the game may end its start-up for it: without a level list, or without its starting level, it has
    /// nothing to show.
    bool mayEnd;
    /// What else an end may name: a level list that names a level wrongly ends with the level's missing file.
    const char* orNamed;
    /// The menu function that shows the file's menu from the in-game menu, for a menu other than that one.
    const char* opens;
};

constexpr BootCase BootCases[] = {
    {"in-game menu", false, "media/shared/menus/MenuIngame.xml", false, nullptr, nullptr},
    {"options menu", false, "media/shared/menus/MenuOptions.xml", false, nullptr, "showOptionsMenu(MenuOptions)"},
    {"save menu", false, "media/shared/menus/MenuSave.xml", false, nullptr, "showSaveMenu(MenuSave)"},
    {"load menu", false, "media/shared/menus/MenuLoad.xml", false, nullptr, "showLoadMenu(MenuLoad)"},
    {"credits", false, "media/shared/menus/MenuCredits.xml", false, nullptr, "showMenu(MenuCredits)"},
    {"exit dialog", false, "media/shared/menus/MenuExit.xml", false, nullptr, "showMenu(MenuExit)"},
    {"level description", false, "media/levels/dock/dock.level.xml", true, nullptr, nullptr},
    {"binary level description", true, "media/levels/dock/dock.level.bin", true, nullptr, nullptr},
    {"level list", false, "media/levels.xml", true, ".level.xml", nullptr},
    {"binary level list", true, "media/levels.bin", true, ".level.bin", nullptr},
    {"settings", false, "", false, nullptr, nullptr},
};
/// Where the pointer passes over a shown menu, so that its items hear the mouse.
constexpr std::pair<int, int> PointerPath[] = {{640, 300}, {640, 420}, {640, 540}, {640, 660}, {400, 480}, {880, 480}};

/// Exit codes of a boot's process beside success.
constexpr int BootFailed = 1;
constexpr int EndedUnnamed = 2;
constexpr int RefusedUnnamed = 3;

/// Boots in a process of its own, since a process holds one game; its exit code says how the boot went, and what
/// went wrong is on its standard error.
template <class Boot> int inChild(Boot boot)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
    {
        int code = BootFailed;
        try
        {
            code = boot();
        }
        catch (const std::exception& e)
        {
            std::cerr << e.what() << std::endl;
        }
        std::fflush(nullptr);
        ::_exit(code);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

/// Boots on the folder with the user's folder beside it, plays a moment and opens the in-game menu.
int bootAndPlay(const fs::path& work, const BootCase& boot, const fs::path& damagedFile)
{
    Koro::LogManager logs;
    ProblemRecorder problems;
    GameOptions options = sessionOptions(work / "game");
    options.userDirectory = work / "user";
    const bool binary = boot.binary;
    if (binary)
        options.settings.emplace_back("binary_files", "true");
    const std::string name = damagedFile.filename().string();
    std::unique_ptr<GameSession> game;
    try
    {
        game = std::make_unique<GameSession>(options);
    }
    catch (const std::exception& e)
    {
        const bool named = std::string(e.what()).find(name) != std::string::npos || anyNames(problems.lines, name) ||
                           (boot.orNamed && anyNames(problems.lines, boot.orNamed));
        std::cerr << "the start-up ended: " << e.what() << "\n" << joined(problems.lines);
        return boot.mayEnd && named ? 0 : (named ? BootFailed : EndedUnnamed);
    }
    game->advance(SettleSeconds);
    game->pressKey(Koro::KeyCode::Escape);
    game->advance(SettleSeconds);
    if (boot.opens)
    {
        Tumo::MenuLayoutManager::getInstance().executeEventFunction(boot.opens);
        game->advance(SettleSeconds);
    }
    for (const auto& [x, y] : PointerPath)
        game->move(x, y);
    if (!game->isRunning())
        return BootFailed;
    // Whether its reader takes the file decides whether the game had to say that it did not.
    bool readable = true;
    if (name.ends_with(".level.xml") || name.ends_with(".level.bin"))
        readable = descReader<Koro::LevelDesc>(binary)(damagedFile);
    else if (name.starts_with("levels."))
        readable = descReader<Tumo::LevelsDesc>(binary)(damagedFile);
    if (!readable && !anyNames(problems.lines, name))
    {
        std::cerr << joined(problems.lines);
        return RefusedUnnamed;
    }
    game->quit();
    return 0;
}

TEST(DamagedMedia, TheGameBootsOnDamagedFilesOrEndsNamingTheFile)
{
    Koro::Testing::ScratchDirectory scratch;
    // The settings file as the game writes it, from a boot of its own.
    const fs::path settingsSource = scratch.path() / UserSettingsFile;
    ASSERT_EQ(inChild(
                  [&]
                  {
                      Koro::LogManager logs;
                      GameSession game(sessionOptions());
                      fs::copy_file(writeUserSettings(game), settingsSource);
                      game.quit();
                      return 0;
                  }),
              0);

    SeededRandom seeded;
    Random& random = seeded.random;
    unsigned int boots = 0;
    for (const BootCase& boot : BootCases)
    {
        const fs::path gameSource = boot.binary ? releaseGameDirectory() : Koro::Testing::stagedGameDirectory();
        const bool settings = std::string(boot.file).empty();
        const fs::path source = settings ? settingsSource : gameSource / boot.file;
        const Bytes original = Koro::Testing::readTextFile(source);
        for (unsigned int i = 0; i < BootsPerKind; ++i, ++boots)
        {
            const Bytes bytes = damaged(original, boot.binary, random);
            const int code = inChild(
                [&]
                {
                    Koro::Testing::ScratchDirectory work;
                    copyFolder(gameSource, work.path() / "game");
                    const fs::path file =
                        settings ? work.path() / "user" / UserSettingsFile : work.path() / "game" / boot.file;
                    Koro::Testing::writeTextFile(file, bytes);
                    return bootAndPlay(work.path(), boot, file);
                });
            EXPECT_EQ(code, 0) << boot.kind << ", boot " << i;
        }
    }
    std::printf("boots on damaged folders: %u\n", boots);
}

} // namespace
