#pragma once
/// A small game of a test's own for the fixture to boot: the level list and one empty level file per listed name,
/// in a scratch folder that lives as long as the object.

#include "support/GameFixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Tumo::Testing
{

class GameDirectory
{
public:
    /// Lists the names in "levels.xml" as given; `objects` are game-object elements put into every level file.
    explicit GameDirectory(const std::vector<std::string>& levels, const std::string& objects = "")
    {
        std::string list = "<Levels>";
        for (const std::string& name : levels)
        {
            list += "<Level name=\"" + name + "\"/>";
            if (!name.empty())
                addLevel(name, objects);
        }
        Koro::Testing::writeTextFile(path() / "levels.xml", list + "</Levels>");
    }

    void addLevel(const std::string& name, const std::string& objects = "")
    {
        Koro::Testing::writeTextFile(levelFolder(name) / (name + ".level.xml"),
                                     "<Level name=\"" + name + "\"><Properties/>" + objects + "</Level>");
    }

    std::filesystem::path levelFolder(const std::string& name) const { return path() / "media" / "levels" / name; }
    std::filesystem::path path() const { return scratch.path() / "game"; }

    Koro::Testing::GameOptions options(std::vector<std::pair<std::string, std::string>> settings) const
    {
        Koro::Testing::GameOptions result;
        result.gameDirectory = path();
        result.settings = std::move(settings);
        return result;
    }

private:
    Koro::Testing::ScratchDirectory scratch;
};

} // namespace Tumo::Testing
