// The level maker's page against the code: every property the tables of the sprite components list, with its
// default, is the one the component's description stores as it starts out, and the opacity a picture's texel needs to
// take a click is the one the components' alpha masks use. So the page cannot drift from the code unseen.

#include "sprites/TumoAlphaMask.h"
#include "sprites/TumoSpriteInteractionComponentDesc.h"
#include "sprites/TumoSpriteLayerComponentDesc.h"
#include "support/GameSession.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Defaults = std::map<std::string, std::string>;

std::string levelsPage()
{
    return Koro::Testing::readTextFile(std::filesystem::path(TUMO_DOCS_DIR) / "levels.md");
}

std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

/// The cells of a table row, without the outer bars.
std::vector<std::string> cells(const std::string& row)
{
    std::vector<std::string> result;
    std::size_t start = row.find('|') + 1;
    for (std::size_t bar = row.find('|', start); bar != std::string::npos; bar = row.find('|', start))
    {
        result.push_back(trimmed(row.substr(start, bar - start)));
        start = bar + 1;
    }
    return result;
}

/// The texts between backticks, in order.
std::vector<std::string> quoted(const std::string& cell)
{
    std::vector<std::string> result;
    for (std::size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open))
    {
        const std::size_t close = cell.find('`', open + 1);
        if (close == std::string::npos)
            break;
        result.push_back(cell.substr(open + 1, close - open - 1));
        open = close + 1;
    }
    return result;
}

/// The page's part about one component: from its bold name to the next component or heading.
std::vector<std::string> sectionOf(const std::string& page, const std::string& component)
{
    std::vector<std::string> section;
    bool inside = false;
    for (const std::string& line : Koro::Testing::linesOf(page))
    {
        const bool opensComponent = line.rfind("**`", 0) == 0;
        if (inside && (opensComponent || line.rfind('#', 0) == 0))
            break;
        if (opensComponent && line.rfind("**`" + component + "`**", 0) == 0)
            inside = true;
        if (inside)
            section.push_back(line);
    }
    return section;
}

/// The defaults of the section's table by property, as the table gives them: "empty" for the empty text, else the
/// first quoted text of the cell. A row must name one property; a name given twice is a fault of the page.
Defaults documentedDefaults(const std::vector<std::string>& section)
{
    Defaults result;
    int defaultColumn = -1;
    for (const std::string& line : section)
    {
        if (line.rfind('|', 0) != 0)
            continue;
        const std::vector<std::string> row = cells(line);
        if (defaultColumn < 0)
        {
            for (std::size_t column = 0; column < row.size(); ++column)
                if (row[column] == "Default")
                    defaultColumn = static_cast<int>(column);
            continue;
        }
        if (row.size() <= static_cast<std::size_t>(defaultColumn) || row[0].rfind("---", 0) == 0)
            continue;
        const std::vector<std::string> names = quoted(row[0]);
        EXPECT_EQ(names.size(), 1u) << "a row names one property: " << line;
        if (names.empty())
            continue;
        const std::string& cell = row[static_cast<std::size_t>(defaultColumn)];
        const std::vector<std::string> values = quoted(cell);
        const std::string value = cell == "empty" ? std::string() : values.empty() ? "(not given)" : values.front();
        EXPECT_TRUE(result.emplace(names.front(), value).second) << names.front() << " is listed twice";
    }
    EXPECT_GE(defaultColumn, 0) << "no table with a Default column";
    return result;
}

/// What a description that nothing has changed stores in a level file, by key.
Defaults storedDefaults(Koro::ComponentDesc& desc)
{
    std::ostringstream out;
    desc.storeAsXml(out, 0);
    TiXmlDocument document;
    document.Parse(out.str().c_str());
    EXPECT_FALSE(document.Error()) << document.ErrorDesc() << "\n" << out.str();
    Defaults result;
    const TiXmlElement* properties =
        TiXmlHandle(&document).FirstChildElement().FirstChildElement("Properties").ToElement();
    EXPECT_NE(properties, nullptr) << out.str();
    for (const TiXmlElement* property = properties ? properties->FirstChildElement("Property") : nullptr; property;
         property = property->NextSiblingElement("Property"))
        result[property->Attribute("name")] = property->Attribute("value");
    return result;
}

struct ComponentCase
{
    const char* component;
    std::function<std::unique_ptr<Koro::ComponentDesc>()> makeDesc;
    Tumo::MaskOwner maskOwner;
};

const ComponentCase Components[] = {
    {"SpriteLayer", [] { return std::make_unique<Tumo::SpriteLayerComponentDesc>(); }, Tumo::MaskOwner::SpriteLayer},
    {"SpriteInteraction", [] { return std::make_unique<Tumo::SpriteInteractionComponentDesc>(); },
     Tumo::MaskOwner::SpriteInteraction},
};

TEST(LevelsPage, ListsEveryStoredPropertyOfTheSpriteComponentsWithTheDefaultTheCodeStartsWith)
{
    const std::string page = levelsPage();
    for (const ComponentCase& c : Components)
    {
        SCOPED_TRACE(c.component);
        const std::vector<std::string> section = sectionOf(page, c.component);
        ASSERT_FALSE(section.empty()) << "levels.md has no part on " << c.component;
        const Defaults documented = documentedDefaults(section);
        const Defaults stored = storedDefaults(*c.makeDesc());
        for (const auto& [key, value] : stored)
        {
            const auto found = documented.find(key);
            if (found == documented.end())
                ADD_FAILURE() << key << " is missing; its default is `" << value << "`";
            else
                EXPECT_EQ(found->second, value) << "the default of " << key;
        }
        for (const auto& [key, value] : documented)
            EXPECT_TRUE(stored.count(key)) << key << " is no property a level file can give";
    }
}

TEST(LevelsPage, GivesTheOpacityAPictureNeedsToTakeAClick)
{
    const std::string page = levelsPage();
    for (const ComponentCase& c : Components)
    {
        std::string section;
        for (const std::string& line : sectionOf(page, c.component))
            section += line + " ";
        const std::string phrase =
            "alpha of at least " + std::to_string(Tumo::AlphaMask(c.maskOwner).getThreshold()) + " of 255";
        EXPECT_NE(section.find(phrase), std::string::npos) << "the part on " << c.component << " lacks: " << phrase;
    }
}

} // namespace
