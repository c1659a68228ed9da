#include "KoroStringConverter.h"
#include "engine/core/ObjectName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace Koro;

namespace
{

/// The sdbm definition in its multiplicative form: hash = hash * 65599 + c, over unsigned bytes.
std::uint32_t sdbmReference(const std::string& text)
{
    std::uint32_t hash = 0;
    for (unsigned char c : text)
        hash = hash * 65599u + c;
    return hash;
}

std::string hexText(std::uint32_t hash)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", hash);
    return text;
}

TEST(Names, HashIsSdbm)
{
    EXPECT_EQ(ObjectName::hashOf("a"), 97u);
    EXPECT_EQ(ObjectName::hashOf(""), 0u);
    EXPECT_EQ(ObjectName::hashOf(static_cast<const char*>(nullptr)), 0u);
    for (const char* text : {"ab", "DefaultGameClock", "Shared/music_menu", "a much longer text that wraps around",
                             "\xc3\xa4rger", "item_jigsaw_90"})
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(ObjectName::hashOf(text), sdbmReference(text));
        EXPECT_EQ(ObjectName(text).getName(), sdbmReference(text));
        EXPECT_EQ(ObjectName(std::string(text)).toString(), text);
    }
}

TEST(Names, InvalidFormsAreOneName)
{
    const ObjectName forms[] = {ObjectName(),
                                ObjectName(""),
                                ObjectName(static_cast<const char*>(nullptr)),
                                ObjectName("0x0"),
                                ObjectName("0x00000000"),
                                ObjectName(std::uint32_t{0}),
                                ObjectName::EMPTY,
                                ObjectName::ZERO,
                                fromString<ObjectName>(""),
                                fromString<ObjectName>("0x0"),
                                fromString<ObjectName>("   ")};
    for (const ObjectName& name : forms)
    {
        EXPECT_FALSE(name.isValid());
        EXPECT_TRUE(name.empty());
        EXPECT_EQ(name, ObjectName::EMPTY);
        EXPECT_EQ(name.toString(), "0x0");
        EXPECT_TRUE(name == "0x0");
        EXPECT_TRUE(name == "");
        EXPECT_TRUE(name == static_cast<const char*>(nullptr));
        EXPECT_EQ(toString(name), "0x0");
    }
    ObjectName cleared("dock");
    cleared.clear();
    EXPECT_EQ(cleared, ObjectName::EMPTY);
    EXPECT_FALSE(ObjectName::NONE.empty());
    EXPECT_EQ(ObjectName::NONE.toString(), "None");
}

TEST(Names, CompareAndOrderByHash)
{
    std::vector<ObjectName> names;
    for (const char* text : {"dock", "Main", "LevelChange", "Shared/SearchMask", "a", "b", "zz"})
        names.emplace_back(text);
    std::sort(names.begin(), names.end());
    for (std::size_t i = 1; i < names.size(); ++i)
        EXPECT_LT(names[i - 1].getName(), names[i].getName());

    EXPECT_EQ(ObjectName("dock"), ObjectName(std::string("dock")));
    EXPECT_NE(ObjectName("dock"), ObjectName("Dock"));
    EXPECT_TRUE(ObjectName("dock") == "dock");
    EXPECT_TRUE(ObjectName("dock") != "docks");
    EXPECT_EQ(std::hash<ObjectName>()(ObjectName("dock")), ObjectName::hashOf("dock"));
}

TEST(Names, NamesFromAHash)
{
    const ObjectName known("KnownBeforeItsHash");
    const ObjectName fromKnown(known.getName());
    EXPECT_EQ(fromKnown, known);
    EXPECT_EQ(fromKnown.toString(), "KnownBeforeItsHash");

    // A hash whose text is not known yet shows as hexadecimal, and that text names the same hash.
    const std::uint32_t lateHash = ObjectName::hashOf("TextArrivingLater");
    const ObjectName early(lateHash);
    EXPECT_EQ(early.toString(), hexText(lateHash));
    EXPECT_EQ(ObjectName(early.toString()), early);
    EXPECT_EQ(fromString<ObjectName>(toString(early)), early);
    EXPECT_TRUE(early == hexText(lateHash).c_str());

    // Once the text arrives, later names from the hash show it; the early one keeps its text and still compares equal.
    const std::string earlyText = early.toString();
    const ObjectName late("TextArrivingLater");
    EXPECT_EQ(ObjectName(lateHash).toString(), "TextArrivingLater");
    EXPECT_EQ(early.toString(), earlyText);
    EXPECT_EQ(early, late);

    EXPECT_EQ(ObjectName("0xABCDEF").getName(), 0xabcdefu);
    // More than eight digits is no hash text; it is hashed like any other.
    EXPECT_EQ(ObjectName("0x123456789").getName(), sdbmReference("0x123456789"));
}

TEST(Names, TextRoundTrips)
{
    for (const char* text : {"dock", "Shared/music_menu", "item_jigsaw_90", "0x1f", "old key"})
    {
        const ObjectName name(text);
        EXPECT_EQ(toString(name), text);
        EXPECT_EQ(fromString<ObjectName>(toString(name)), name);
    }
    // A name is the rest of the text, without the blanks around it.
    EXPECT_EQ(fromString<ObjectName>("  first second \t"), ObjectName("first second"));
}

} // namespace
