// release_descriptions GAME_FOLDER RELEASE_FOLDER
//
// Makes the release form of a game folder, in which the game runs with binary_files=true (HelpText says what it
// holds). The descriptions are written in their binary form into the release folder, beside where their XML sources
// lie there, and every other file is copied as it stands. What the game reads from one binary file but several XML
// files (the quests, the attach-to-bone registry) is merged into that one file, which is written even when no source
// exists, since the game reads it in binary mode whatever there is. A binary file that the game wrote beside its XML
// source is left out, and one of a name written here is replaced: both are older forms of a source that is converted
// here anyway. The main script is compiled, and the files of each listed level's folder go into the archive
// "<level>.dat" beside it, flat, since the game adds the archive as one location without its sub-folders; the
// folder keeps only the level's binary description, which the game reads from there.
//
// Problems go to standard error. The program ends with 1 when anything could not be read or written, or when the
// engine logged an error or a warning on the way, so that a build does not go on with a broken release.

#include "TumoLevelsDesc.h"
#include "TumoPlugin.h"
#include "TumoSharedNames.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectDesc.h"
#include "engine/scene/LevelDesc.h"
#include "engine/scene/Registries.h"
#include "engine/scene/SceneComponents.h"
#include "engine/story/Conversation.h"
#include "engine/story/Cutscene.h"
#include "engine/story/EmotePreset.h"
#include "engine/story/Quest.h"
#include "engine/story/StringTable.h"

#include <lua.hpp>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{

constexpr int Failure = 1;
constexpr const char* XmlExtension = ".xml";
constexpr const char* BinaryExtension = ".bin";
constexpr const char* MediaFolder = "media";
constexpr const char* LevelsFolder = "levels";
constexpr const char* LevelListFile = "levels.xml";
constexpr const char* LevelSourceSuffix = ".level.xml";
constexpr const char* LevelDescriptionSuffix = ".level.bin";
constexpr const char* LevelArchiveSuffix = ".dat";
/// What the text writers work with at the top of a game folder, their sources beside the media and the lists of
/// descriptive names that the game writes from them: the game does not read them in its release form.
constexpr const char* WritersFiles[] = {"media-src", "missing_descNames.csv", "all_descNames.csv"};
/// Packs the level archives; found on the PATH.
constexpr const char* ZipProgram = "zip";

constexpr const char* Usage = "usage: release_descriptions GAME_FOLDER RELEASE_FOLDER\n";
constexpr const char* HelpText =
    "Makes the release form of a game folder, which the game plays with binary_files=true:\n"
    "  tumo --game-dir RELEASE_FOLDER binary_files=true\n"
    "\n"
    "RELEASE_FOLDER is made anew (it must not exist yet, or be empty, and must lie outside GAME_FOLDER) and holds:\n"
    "  - every description in its binary form, beside where its source lay: levels.xml as levels.bin,\n"
    "    <level>.level.xml, *.string_table.xml, *.conversation.xml and *.cutscene.xml ending in .bin,\n"
    "    emote_preset_mgr.description.xml as emote_preset_mgr.bin, close_cameras and wide_cameras .description.xml\n"
    "    as .bin; every *.quest_manager.xml in one quests.bin beside the first, every *.attach_registry.xml in one\n"
    "    attach_registry.bin (media/attach_registry.bin when there is none);\n"
    "  - the main script Tumo.lua compiled as Tumo.bin beside it;\n"
    "  - for each level of media/levels.xml the archive media/levels/<level>.dat with every file of its folder,\n"
    "    without their sub-folders (a name must be unique within a level's folder); the folder keeps only\n"
    "    <level>.level.bin;\n"
    "  - every other file as it stands.\n"
    "The sources of the descriptions and of the main script, the binary files the game wrote beside its sources,\n"
    "and the text writers' media-src/, missing_descNames.csv and all_descNames.csv are left out.\n"
    "The archives are made with zip (Debian package zip), found on the PATH.\n"
    "Ends with 0 when the release form is whole; otherwise with 1, having named on standard error what is wrong.\n";

using Converter = bool (*)(const fs::path& source, const fs::path& target);

template <class Desc> bool convert(const fs::path& source, const fs::path& target)
{
    Desc desc;
    return desc.initFromXmlFile(source.string()) && desc.storeAsBinFile(target.string());
}

/// A kind of description with a binary file of its own for every XML file.
struct OwnFileKind
{
    /// The end of the XML file's name. An ending that starts with a dot is a suffix; any other is a whole name,
    /// since the game reads that description from one file of a fixed name.
    std::string_view xmlEnding;
    /// What replaces that ending in the binary file's name.
    std::string_view binaryEnding;
    Converter convert;
};

constexpr OwnFileKind OwnFileKinds[] = {
    {"levels.xml", "levels.bin", convert<Tumo::LevelsDesc>},
    {".level.xml", ".level.bin", convert<Koro::LevelDesc>},
    {"emote_preset_mgr.description.xml", "emote_preset_mgr.bin", convert<Koro::EmotePresetManagerDesc>},
    {"close_cameras.description.xml", "close_cameras.bin", convert<Koro::GameObjectDesc>},
    {"wide_cameras.description.xml", "wide_cameras.bin", convert<Koro::GameObjectDesc>},
    {".string_table.xml", ".string_table.bin", convert<Koro::StringTableDesc>},
    {".conversation.xml", ".conversation.bin", convert<Koro::ConversationDesc>},
    {".cutscene.xml", ".cutscene.bin", convert<Koro::CutsceneDesc>},
};

bool matches(const std::string& fileName, std::string_view ending)
{
    if (ending.front() != '.')
        return fileName == ending;
    return fileName.size() > ending.size() && fileName.ends_with(ending);
}

const OwnFileKind* findOwnFileKind(const std::string& fileName)
{
    for (const OwnFileKind& kind : OwnFileKinds)
    {
        if (matches(fileName, kind.xmlEnding))
            return &kind;
    }
    return nullptr;
}

/// Adds what one XML file holds to the description that gathers all of them.
template <class Desc> using Merger = void (*)(const Desc& part, Desc& whole);

/// A kind of description that the game reads from one binary file, made of every XML file of that kind.
template <class Desc> struct MergedKind
{
    std::string_view xmlSuffix;
    /// The binary file lies in the folder of the first source, or in the media folder when there is none.
    std::string_view binaryName;
    Merger<Desc> merge;
    std::vector<fs::path> sources;
};

void mergeQuests(const Koro::QuestManagerDesc& part, Koro::QuestManagerDesc& whole)
{
    whole.getQuests().insert(whole.getQuests().end(), part.getQuests().begin(), part.getQuests().end());
}

// As the registry merges descriptions: an attachment named again takes the place of the earlier one.
void mergeAttachments(const Koro::AttachToBoneRegistryDesc& part, Koro::AttachToBoneRegistryDesc& whole)
{
    for (const auto& [name, bone] : part.getProperties())
        whole.set(name, bone);
}

bool readFile(const fs::path& path, std::vector<char>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad() && in.is_open();
}

int appendChunk(lua_State*, const void* data, std::size_t size, void* chunk)
{
    const char* begin = static_cast<const char*>(data);
    auto* bytes = static_cast<std::vector<char>*>(chunk);
    bytes->insert(bytes->end(), begin, begin + size);
    return 0;
}

/// Compiles a script into Lua's binary chunk; Lua's message when it cannot. The chunk names the script by its file
/// name, as the game names the source when it runs it, so that an error reads the same in both forms.
std::string compileScript(const fs::path& source, std::vector<char>& chunk)
{
    std::vector<char> text;
    if (!readFile(source, text))
        return "cannot be read";
    std::unique_ptr<lua_State, void (*)(lua_State*)> state(luaL_newstate(), lua_close);
    if (!state)
        return "no memory for the compiler";
    const std::string chunkName = "@" + source.filename().string();
    if (luaL_loadbuffer(state.get(), text.data(), text.size(), chunkName.c_str()) != 0)
        return lua_tostring(state.get(), -1);
    chunk.clear();
    lua_dump(state.get(), appendChunk, &chunk);
    return {};
}

/// Runs a program found on the PATH and waits for it; why it did not end well, or empty when it did.
std::string runProgram(const char* program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (const int error = posix_spawnp(&child, program, nullptr, nullptr, argv.data(), environ))
        return std::string("cannot be started: ") + std::strerror(error);
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
    {
        if (errno != EINTR)
            return std::string("cannot be waited for: ") + std::strerror(errno);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return {};
    if (WIFEXITED(status))
        return "ended with " + std::to_string(WEXITSTATUS(status));
    return "was stopped by signal " + std::to_string(WTERMSIG(status));
}

/// Shows the errors and warnings that the engine logs, and counts them: each means the release is not sound.
class ProblemCounter : public Koro::LogListener
{
public:
    void messageLogged(const Koro::Log&, const std::string& source, int line, unsigned int level,
                       const std::string& text) override
    {
        if (level > Koro::LogLevel::Warning)
            return;
        ++m_problems;
        std::cerr << source << ":" << line << ": " << text << "\n";
    }

    unsigned int getProblems() const { return m_problems; }

private:
    unsigned int m_problems = 0;
};

class ReleaseWriter
{
public:
    ReleaseWriter(fs::path game, fs::path release) : m_game(std::move(game)), m_release(std::move(release)) {}

    bool run()
    {
        std::vector<fs::path> files;
        std::error_code error;
        for (fs::recursive_directory_iterator it(m_game, error), end; !error && it != end; it.increment(error))
        {
            if (isWritersFile(it->path()))
                it.disable_recursion_pending();
            else if (it->is_regular_file())
                files.push_back(it->path());
        }
        if (error)
            return fail("Cannot list the game folder '" + m_game.string() + "': " + error.message());
        // Sorted, so that merged descriptions keep the same order on every machine.
        std::sort(files.begin(), files.end());
        // Copies first, so that a binary form written here replaces an older one that came with the game folder.
        std::vector<std::pair<fs::path, const OwnFileKind*>> conversions;
        for (const fs::path& file : files)
        {
            if (const OwnFileKind* kind = findOwnFileKind(file.filename().string()))
                conversions.emplace_back(file, kind);
            else if (file.filename() == Tumo::MainScriptLua)
                m_mainScripts.push_back(file);
            else if (!gather(m_quests, file) && !gather(m_attachments, file) && !isStoredBesideItsSource(file))
                copy(file);
        }
        for (const auto& [file, kind] : conversions)
            convert(file, *kind);
        writeMerged(m_quests);
        writeMerged(m_attachments);
        compileMainScripts();
        packLevels();
        return m_sound;
    }

private:
    fs::path targetOf(const fs::path& file) const { return m_release / file.lexically_relative(m_game); }

    bool isWritersFile(const fs::path& path) const
    {
        return path.parent_path() == m_game &&
               std::any_of(std::begin(WritersFiles), std::end(WritersFiles),
                           [&path](const char* name) { return path.filename() == name; });
    }

    void copy(const fs::path& file)
    {
        const fs::path target = targetOf(file);
        if (!makeFolderOf(target))
            return;
        std::error_code error;
        fs::copy_file(file, target, fs::copy_options::overwrite_existing, error);
        if (error)
            fail("Cannot copy '" + file.string() + "': " + error.message());
    }

    void convert(const fs::path& file, const OwnFileKind& kind)
    {
        const std::string name = file.filename().string();
        const fs::path target = targetOf(file).parent_path() /
                                (name.substr(0, name.size() - kind.xmlEnding.size()) + std::string(kind.binaryEnding));
        if (makeFolderOf(target) && !kind.convert(file, target))
            fail("Cannot write the binary form of '" + file.string() + "'");
    }

    void compileMainScripts()
    {
        if (m_mainScripts.empty())
            fail("The game folder '" + m_game.string() + "' has no main script '" + Tumo::MainScriptLua + "'");
        for (const fs::path& script : m_mainScripts)
        {
            std::vector<char> chunk;
            if (const std::string problem = compileScript(script, chunk); !problem.empty())
            {
                fail("Cannot compile the main script '" + script.string() + "': " + problem);
                continue;
            }
            const fs::path target = targetOf(script).parent_path() / Tumo::MainScriptBin;
            if (!makeFolderOf(target))
                continue;
            std::ofstream out(target, std::ios::binary | std::ios::trunc);
            out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            out.close();
            if (!out)
                fail("Cannot write '" + target.string() + "'");
        }
    }

    /// Puts the files of each listed level's folder into its archive, leaving the binary description in the folder.
    void packLevels()
    {
        const fs::path list = m_game / MediaFolder / LevelListFile;
        Tumo::LevelsDesc levels;
        if (!levels.initFromXmlFile(list.string()))
            return; // named where it was converted
        for (const std::string& level : levels.getLevelNames())
        {
            const fs::path folder = m_release / MediaFolder / LevelsFolder / level;
            const fs::path description = folder / (level + LevelDescriptionSuffix);
            if (!fs::is_regular_file(description))
            {
                fail("The level '" + level + "' of '" + list.string() + "' has no description '" +
                     (m_game / MediaFolder / LevelsFolder / level / (level + LevelSourceSuffix)).string() + "'");
                continue;
            }
            packLevel(folder, description);
        }
    }

    void packLevel(const fs::path& folder, const fs::path& description)
    {
        std::vector<std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        {
            if (entry.is_regular_file())
                files.push_back(entry.path().string());
        }
        // Sorted, so that an archive holds its files in the same order on every machine.
        std::sort(files.begin(), files.end());
        const fs::path archive = folder.string() + LevelArchiveSuffix;
        // The archive takes the description too, which keeps it from being empty: the game refuses an empty
        // archive. -j stores the names without their folders (zip refuses two files of one name); -X leaves out
        // the files' owners and extra times.
        std::vector<std::string> arguments{"-q", "-X", "-j", archive.string()};
        arguments.insert(arguments.end(), files.begin(), files.end());
        if (const std::string problem = runProgram(ZipProgram, arguments); !problem.empty())
        {
            fail("Cannot make the level archive '" + archive.string() + "': " + ZipProgram + ", found on the PATH, " +
                 problem);
            return;
        }
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        {
            if (entry.path() != description)
                fs::remove_all(entry.path(), error);
            if (error)
                fail("Cannot remove '" + entry.path().string() + "' after packing it: " + error.message());
        }
    }

    template <class Desc> bool gather(MergedKind<Desc>& kind, const fs::path& file)
    {
        if (!matches(file.filename().string(), kind.xmlSuffix))
            return false;
        kind.sources.push_back(file);
        return true;
    }

    /// What the game wrote beside an XML file it read, such as "x.quest_manager.bin" beside "x.quest_manager.xml".
    static bool isStoredBesideItsSource(const fs::path& file)
    {
        fs::path source = file;
        return file.extension() == BinaryExtension && fs::exists(source.replace_extension(XmlExtension));
    }

    template <class Desc> void writeMerged(const MergedKind<Desc>& kind)
    {
        Desc whole;
        for (const fs::path& source : kind.sources)
        {
            Desc part;
            if (!part.initFromXmlFile(source.string()))
            {
                fail("Cannot read '" + source.string() + "'");
                continue;
            }
            if (source == kind.sources.front())
                whole = part;
            else
                kind.merge(part, whole);
        }
        const fs::path folder = kind.sources.empty()
                                    ? m_release / MediaFolder
                                    : m_release / kind.sources.front().parent_path().lexically_relative(m_game);
        const fs::path target = folder / kind.binaryName;
        if (makeFolderOf(target) && !whole.storeAsBinFile(target.string()))
            fail("Cannot write '" + target.string() + "'");
    }

    bool makeFolderOf(const fs::path& target)
    {
        std::error_code error;
        fs::create_directories(target.parent_path(), error);
        if (error)
            return fail("Cannot create the folder '" + target.parent_path().string() + "': " + error.message());
        return true;
    }

    bool fail(const std::string& text)
    {
        std::cerr << "release_descriptions: " << text << "\n";
        m_sound = false;
        return false;
    }

    fs::path m_game;
    fs::path m_release;
    MergedKind<Koro::QuestManagerDesc> m_quests{".quest_manager.xml", "quests.bin", mergeQuests, {}};
    MergedKind<Koro::AttachToBoneRegistryDesc> m_attachments{
        ".attach_registry.xml", "attach_registry.bin", mergeAttachments, {}};
    std::vector<fs::path> m_mainScripts;
    bool m_sound = true;
};

} // namespace

/// Why the two folders cannot make a release, or empty when they can.
std::string findFolderProblem(const fs::path& game, const fs::path& release)
{
    if (!fs::is_directory(game))
        return "The game folder '" + game.string() + "' does not exist";
    const fs::path list = game / MediaFolder / LevelListFile;
    if (!fs::is_regular_file(list))
        return "The game folder '" + game.string() + "' has no level list '" + list.lexically_relative(game).string() +
               "': it is not a game folder";
    const fs::path fromGame = release.lexically_relative(game);
    if (!fromGame.empty() && *fromGame.begin() != "..")
        return "The release folder '" + release.string() + "' lies inside the game folder '" + game.string() + "'";
    std::error_code error;
    if (fs::exists(release) && !fs::is_empty(release, error))
        return "The release folder '" + release.string() + "' is not empty: give a new folder, or remove it first";
    return {};
}

int main(int argc, char** argv)
{
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h"))
    {
        std::cout << Usage << "\n" << HelpText;
        return 0;
    }
    if (argc != 3)
    {
        std::cerr << Usage << "release_descriptions --help says what it makes\n";
        return Failure;
    }
    const fs::path game = fs::absolute(argv[1]).lexically_normal();
    const fs::path release = fs::absolute(argv[2]).lexically_normal();
    if (const std::string problem = findFolderProblem(game, release); !problem.empty())
    {
        std::cerr << "release_descriptions: " << problem << "\n";
        return Failure;
    }

    Koro::LogManager logs;
    ProblemCounter problems;
    logs.getDefaultLog()->addListener(&problems);
    logs.getDefaultDebugLog()->addListener(&problems);
    bool sound = false;
    {
        // Levels name their components by type, so the engine's and the game's factories must be there to read them.
        Koro::ComponentProvider components;
        Koro::registerSceneComponents(components);
        Tumo::registerComponentFactories(components);
        sound = ReleaseWriter(game, release).run();
    }
    logs.getDefaultLog()->removeListener(&problems);
    logs.getDefaultDebugLog()->removeListener(&problems);
    return sound && problems.getProblems() == 0 ? 0 : Failure;
}
