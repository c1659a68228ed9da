// release_descriptions GAME_FOLDER RELEASE_FOLDER
//
// Writes the game folder's descriptions in their binary form into the release folder, beside where their XML
// sources lie there, and copies every other file as it stands. What the game reads from one binary file but several
// XML files (the quests, the attach-to-bone registry) is merged into that one file, which is written even when no
// source exists, since the game reads it in binary mode whatever there is. A binary file that the game wrote beside
// its XML source is left out, and one of a name written here is replaced: both are older forms of a source that is
// converted here anyway.
//
// Problems go to standard error. The program ends with 1 when anything could not be read or written, or when the
// engine logged an error or a warning on the way, so that a build does not go on with a broken release.

#include "TumoLevelsDesc.h"
#include "TumoPlugin.h"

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

#include <algorithm>
#include <filesystem>
#include <iostream>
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
            if (it->is_regular_file())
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
            else if (!gather(m_quests, file) && !gather(m_attachments, file) && !isStoredBesideItsSource(file))
                copy(file);
        }
        for (const auto& [file, kind] : conversions)
            convert(file, *kind);
        writeMerged(m_quests);
        writeMerged(m_attachments);
        return m_sound;
    }

private:
    fs::path targetOf(const fs::path& file) const { return m_release / file.lexically_relative(m_game); }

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
    bool m_sound = true;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: release_descriptions GAME_FOLDER RELEASE_FOLDER\n";
        return Failure;
    }
    const fs::path game = fs::absolute(argv[1]).lexically_normal();
    const fs::path release = fs::absolute(argv[2]).lexically_normal();
    if (!fs::is_directory(game))
    {
        std::cerr << "release_descriptions: the game folder '" << game.string() << "' does not exist\n";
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
