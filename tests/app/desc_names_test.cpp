// The lists of descriptive names: written through the script package from the sources of the sample's levels and
// of levels of the test's own, with the string table "Interface" or without it, and a list that cannot be written.

#include "TumoApplicationModule.h"
#include "app/GameDirectory.h"

#include "engine/core/Log.h"
#include "engine/core/ObjectDesc.h"
#include "engine/runtime/Application.h"
#include "engine/story/StringTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using Koro::Testing::linesOf;
using Koro::Testing::readTextFile;
using Koro::Testing::writeTextFile;
using Tumo::Testing::GameDirectory;

const char* const MakeLists = "TumoApp:createDescNameCSVs()";

/// The lists the sample's levels give, worked out from their sources: the levels in the level manager's order (by
/// the names' hashes: intro, shipwreck, map, dock, chart_puzzle), their objects depth first.
const std::filesystem::path ExpectedFolder = std::filesystem::path(__FILE__).parent_path() / "desc_names";

std::string interaction(const std::string& descName)
{
    if (descName.empty())
        return "<Component type=\"Interaction\"/>";
    return "<Component type=\"Interaction\"><Properties><Property name=\"m_DescName\" value=\"" + descName +
           "\"/></Properties></Component>";
}

std::string object(const std::string& name, const std::string& inside)
{
    return "<GameObject name=\"" + name + "\">" + inside + "</GameObject>";
}

/// The text writers' sources of a level's objects, where the lists read them in the game folder.
std::filesystem::path descriptionFile(const GameDirectory& directory, const std::string& level,
                                      const std::string& suffix)
{
    return directory.path() / "media-src" / "levels" / level / "descriptions" / (level + suffix);
}

void writeDescriptions(const GameDirectory& directory, const std::string& level, const std::string& suffix,
                       const std::string& objects)
{
    writeTextFile(descriptionFile(directory, level, suffix), "<Level name=\"" + level + "\">" + objects + "</Level>");
}

class DescNamesTest : public Koro::Testing::GameFixture
{
protected:
    /// The lists lie in the folder the game works in, its game folder.
    std::filesystem::path list(const char* name) { return game().gameDirectory() / name; }
    void makeLists() { game().application().executeScriptLine(MakeLists); }
};

TEST_F(DescNamesTest, TheSampleLevelsGiveTheirListsLineForLine)
{
    // A copy, so that the lists are not written into the staged game.
    Koro::Testing::ScratchDirectory scratch;
    const std::filesystem::path copy = scratch.path() / "game";
    Koro::Testing::copyStagedGame(copy);
    Koro::Testing::GameOptions options;
    options.gameDirectory = copy;
    options.settings = {{"game_mode", "None"}, {"starting_level", "dock"}};
    boot(options);
    makeLists();
    for (const char* name : {"all_descNames.csv", "missing_descNames.csv"})
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(std::filesystem::exists(list(name)));
        EXPECT_EQ(linesOf(readTextFile(list(name))), linesOf(readTextFile(ExpectedFolder / name)));
        EXPECT_FALSE(std::filesystem::exists(game().userDirectory() / name));
    }
    EXPECT_FALSE(game().logContains("ERROR"));
    // Reading the level files for the lists stores no binary form of them, then or later.
    EXPECT_FALSE(Koro::ObjectDesc::ms_StoreAsBinFileEnabled);
}

TEST_F(DescNamesTest, EachNameIsListedOnceWhereItFirstAppearsWithItsTextOrAsMissing)
{
    // "a" comes before "b" in the level manager's order. Within a level, an object's own components come before
    // its children's, and the files follow one another in the order of their suffixes, whatever order they were
    // made in.
    GameDirectory directory({"b", "a"});
    writeDescriptions(directory, "a", ".savegame.objects.level.xml", object("net", interaction("ID_NET")));
    writeDescriptions(directory, "a", ".iactors.level.xml",
                      object("lamp", interaction("ID_LAMP") + object("wick", interaction("ID_WICK"))) +
                          object("plain", interaction("")) +
                          object("sign", "<Component type=\"Item\"><Properties><Property "
                                         "name=\"m_InventoryDescriptiveName\" value=\"ID_SIGN\"/>"
                                         "</Properties></Component>"));
    writeDescriptions(directory, "b", ".objects.level.xml",
                      object("lamp_too", interaction("ID_LAMP")) + object("oar", interaction("ID_OAR")));
    writeTextFile(directory.path() / "texts.xml", "<StringTable name=\"Interface\">"
                                                  "<String id=\"ID_LAMP\">Lamp; brass</String>"
                                                  "<String id=\"ID_OAR\">Oar</String>"
                                                  "</StringTable>");
    boot(directory.options({{"game_mode", "None"}}));
    Koro::StringMultiTable::getInstance().loadFromXmlFile((directory.path() / "texts.xml").string());
    makeLists();

    EXPECT_EQ(linesOf(readTextFile(list("all_descNames.csv"))),
              (std::vector<std::string>{"ID_LAMP;Lamp; brass;;Interface;0;", "ID_WICK;MISSING_VALUE;;Interface;0;",
                                        "ID_NET;MISSING_VALUE;;Interface;0;", "ID_OAR;Oar;;Interface;0;"}));
    EXPECT_EQ(linesOf(readTextFile(list("missing_descNames.csv"))),
              (std::vector<std::string>{"ID_WICK;MISSING_VALUE;;Interface;0;", "ID_NET;MISSING_VALUE;;Interface;0;"}));
}

TEST_F(DescNamesTest, EveryDescriptionSuffixIsReadInItsOrderAndNoOtherFile)
{
    // Written last suffix first; each file names one object, so the lines give the order in which they were read.
    const char* const suffixes[] = {".iactors.level.xml", ".characters.level.xml",      ".flocks.level.xml",
                                    ".lights.level.xml",  ".cameras.level.xml",         ".soundpoints.level.xml",
                                    ".objects.level.xml", ".savegame.objects.level.xml"};
    GameDirectory directory({"a"}, object("in_media", interaction("ID_FROM_THE_LEVEL_FILE")));
    std::vector<std::string> expected;
    for (std::size_t index = std::size(suffixes); index-- > 0;)
        writeDescriptions(directory, "a", suffixes[index], object("thing", interaction("ID_" + std::to_string(index))));
    for (std::size_t index = 0; index < std::size(suffixes); ++index)
        expected.push_back("ID_" + std::to_string(index) + ";MISSING_VALUE;;Interface;0;");
    // Neither a source without one of the suffixes nor a source of a level that is not listed counts.
    writeDescriptions(directory, "a", ".level.xml", object("plain_suffix", interaction("ID_PLAIN_SUFFIX")));
    writeDescriptions(directory, "z", ".objects.level.xml", object("unlisted", interaction("ID_UNLISTED")));
    boot(directory.options({{"game_mode", "None"}}));
    makeLists();

    EXPECT_EQ(linesOf(readTextFile(list("all_descNames.csv"))), expected);
    EXPECT_EQ(linesOf(readTextFile(list("missing_descNames.csv"))), expected);
}

TEST_F(DescNamesTest, WithoutTheTableEveryNameIsMissingAndAListThatCannotBeWrittenIsReported)
{
    GameDirectory directory({"a"});
    writeDescriptions(directory, "a", ".objects.level.xml", object("lamp", interaction("ID_LAMP")));
    boot(directory.options({{"game_mode", "None"}}));
    // A folder where the list should go: the file cannot be made.
    std::filesystem::create_directories(list("missing_descNames.csv"));
    makeLists();

    EXPECT_TRUE(game().logContains("no string table 'Interface'"));
    EXPECT_EQ(linesOf(readTextFile(list("all_descNames.csv"))),
              (std::vector<std::string>{"ID_LAMP;MISSING_VALUE;;Interface;0;"}));
    EXPECT_TRUE(game().logContains(
        "ERROR Cannot write the list of descriptive names '" +
        (std::filesystem::canonical(game().gameDirectory()) / "missing_descNames.csv").string() + "'"))
        << game().logText();
}

} // namespace
