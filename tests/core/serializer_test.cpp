#include "KoroSerializerOperators.h"

#include "support/AllocationWatch.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <tuple>
#include <utility>

namespace
{

using Koro::ObjectName;
using Koro::Serializer;
using Bytes = std::vector<unsigned char>;
using NameArray = Koro::FixedArray<ObjectName, unsigned char, 32>;

/// An item type of a game's own, found by argument-dependent lookup from inside the container operators.
struct Entry
{
    ObjectName id;
    int count = 0;
    bool operator==(const Entry&) const = default;
};

Serializer& operator&(Serializer& s, Entry& entry)
{
    return Koro::transferAll(s, entry.id, entry.count);
}

/// One value of every transfer, with the containers the descriptions store.
struct Values
{
    int i = 0;
    unsigned int u = 0;
    bool b = false;
    float f = 0.0f;
    std::string text;
    ObjectName name;
    ObjectName hashOnlyName;
    Koro::UDim dim;
    Koro::UVector2 position;
    Koro::Rotate rotation;
    Ogre::ColourValue colour;
    Ogre::Vector2 v2{0, 0};
    Ogre::Vector3 v3{0, 0, 0};
    Ogre::Vector4 v4{0, 0, 0, 0};
    std::uint8_t u8 = 0;
    std::uint16_t u16 = 0;
    std::uint64_t u64 = 0;
    unsigned char raw[3] = {};
    std::list<std::string> list;
    NameArray array;
    std::map<ObjectName, NameArray> arrays;
    std::map<ObjectName, bool> flags;
    std::map<ObjectName, ObjectName> names;
    std::vector<std::pair<ObjectName, std::string>> pairs;
    std::map<ObjectName, std::vector<Entry>> entries;

    /// The fields that compare with `==`, in the order they are transferred.
    auto comparable()
    {
        return std::tie(i, u, b, f, text, name, hashOnlyName, dim, position, rotation, colour, v2, v3, v4, u8, u16, u64,
                        list, flags, names, pairs, entries);
    }

    void transfer(Serializer& s)
    {
        std::apply([&s](auto&... field) { Koro::transferAll(s, field...); }, comparable());
        s.transfer(raw, sizeof raw);
        Koro::transferAll(s, array, arrays);
    }
};

template <class V> void expectEqualField(const V& actual, const V& expected, std::size_t index)
{
    EXPECT_EQ(actual, expected) << "field " << index << " of Values::comparable";
}

template <class Tuple, std::size_t... I>
void expectEqualFields(const Tuple& actual, const Tuple& expected, std::index_sequence<I...>)
{
    (expectEqualField(std::get<I>(actual), std::get<I>(expected), I), ...);
}

/// Compares the fields one by one, so that a failure names the field.
void expectEqualFields(Values& actual, Values& expected)
{
    using Fields = decltype(actual.comparable());
    expectEqualFields(actual.comparable(), expected.comparable(),
                      std::make_index_sequence<std::tuple_size_v<Fields>>());
}

NameArray namesOf(std::initializer_list<const char*> texts)
{
    NameArray array;
    for (const char* text : texts)
        array.push_back(ObjectName(text));
    return array;
}

std::vector<ObjectName> asVector(const NameArray& array)
{
    return {array.begin(), array.end()};
}

Values sampleValues()
{
    Values v;
    v.i = std::numeric_limits<int>::min();
    v.u = 0xDEADBEEFu;
    v.b = true;
    v.f = -1e-8f;
    v.text = std::string("  two  blanks\0and a zero ", 25);
    v.name = ObjectName("SpriteInteraction");
    v.hashOnlyName = ObjectName(std::uint32_t{0x7654321u});
    v.dim = {0.25f, -3.0f};
    v.position = {{0.5f, 50.0f}, {1.0f, -7.5f}};
    v.rotation = Koro::Rotate(Ogre::Degree(90.0f), Ogre::Degree(-45.0f), Ogre::Degree(3.4e38f));
    v.colour = Ogre::ColourValue(50.0f / 255.0f, 128.0f / 255.0f, 200.0f / 255.0f, 1.0f);
    v.v2 = {1.5f, -2.5f};
    v.v3 = {1.0f, 2.0f, 3.0f};
    v.v4 = {-0.0f, 0.1f, 1e30f, 4.0f};
    v.u8 = 0xFE;
    v.u16 = 0xBEEF;
    v.u64 = std::numeric_limits<std::uint64_t>::max() - 1;
    v.raw[0] = 1;
    v.raw[1] = 0;
    v.raw[2] = 255;
    v.list = {"intro", "", "map with blanks"};
    v.array = namesOf({"key", "lamp", "rope"});
    v.arrays = {{ObjectName("dock"), namesOf({"a", "b"})}, {ObjectName("cave"), NameArray()}};
    v.flags = {{ObjectName("dock"), true}, {ObjectName("cave"), false}};
    v.names = {{ObjectName("dock"), ObjectName("music_dock")}, {ObjectName("cave"), ObjectName::EMPTY}};
    v.pairs = {{ObjectName("m_Alpha"), "0.5"}, {ObjectName("m_Text"), "a <b> & c"}};
    v.entries = {{ObjectName("dock"), {{ObjectName("key"), 2}, {ObjectName("rope"), -1}}}, {ObjectName("cave"), {}}};
    return v;
}

/// The bytes that saving the values in order gives.
template <class... V> Bytes saved(V... values)
{
    Serializer s(Serializer::Save);
    Koro::transferAll(s, values...);
    return s.takeData();
}

/// Loads one value of type V from the serializer and drops it.
template <class V> void loadOne(Serializer& s)
{
    V value{};
    Koro::transferAll(s, value);
}

TEST(Serializer, EveryTransferReadsBackWhatWasWritten)
{
    Values written = sampleValues();
    Serializer out(Serializer::Save);
    written.transfer(out);
    EXPECT_EQ(out.getPosition(), out.getSize());
    EXPECT_EQ(out.getRemaining(), 0u);

    Values read;
    Serializer in(Serializer::Load, out.takeData());
    read.transfer(in);
    EXPECT_EQ(in.getRemaining(), 0u);
    EXPECT_EQ(in.getPosition(), in.getSize());

    expectEqualFields(read, written);
    EXPECT_EQ(read.name.toString(), "SpriteInteraction");
    EXPECT_EQ(read.hashOnlyName.getName(), 0x7654321u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(read.v4.x), std::bit_cast<std::uint32_t>(-0.0f));
    EXPECT_EQ(Bytes(read.raw, read.raw + 3), Bytes(written.raw, written.raw + 3));
    EXPECT_EQ(asVector(read.array), asVector(written.array));
    ASSERT_EQ(read.arrays.size(), written.arrays.size());
    for (const auto& [level, items] : written.arrays)
        EXPECT_EQ(asVector(read.arrays.at(level)), asVector(items)) << level.toString();
}

TEST(Serializer, ValuesAreLittleEndianWhateverTheHost)
{
    struct Case
    {
        const char* what;
        Bytes written;
        Bytes expected;
    };
    const Case cases[] = {
        {"unsigned int", saved(0x01020304u), {0x04, 0x03, 0x02, 0x01}},
        {"int", saved(-2), {0xFE, 0xFF, 0xFF, 0xFF}},
        {"float", saved(1.0f), {0x00, 0x00, 0x80, 0x3F}},
        {"bool", saved(true), {0x01}},
        {"uint16", saved(std::uint16_t{0x0102}), {0x02, 0x01}},
        {"uint64", saved(std::uint64_t{0x0102030405060708ull}), {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
        {"string", saved(std::string("ab")), {0x02, 0x00, 0x00, 0x00, 'a', 'b'}},
        // The hash of a one-letter text is its character code.
        {"name", saved(ObjectName("a")), {0x61, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 'a'}},
        {"UDim", saved(Koro::UDim(1.0f, 2.0f)), {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40}},
        {"empty list", saved(std::list<std::string>()), {0x00, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.written, c.expected) << c.what;
}

TEST(Serializer, MapsAreStoredInNameOrder)
{
    ObjectName first("dock");
    ObjectName second("cave");
    if (second < first)
        std::swap(first, second);

    std::map<ObjectName, bool> flags;
    flags[second] = false;
    flags[first] = true;
    EXPECT_EQ(saved(flags), saved(2u, first, true, second, false));

    std::map<ObjectName, NameArray> arrays;
    arrays[second] = NameArray();
    arrays[first] = namesOf({"key", "lamp", "rope"});
    EXPECT_EQ(saved(arrays),
              saved(2u, first, 3u, ObjectName("key"), ObjectName("lamp"), ObjectName("rope"), second, 0u));
}

TEST(Serializer, FixedArrayHoldsExactly32Names)
{
    NameArray full;
    for (int i = 0; i < 32; ++i)
        full.push_back(ObjectName("item" + std::to_string(i)));
    Serializer in(Serializer::Load, saved(full));
    NameArray read;
    Koro::transferAll(in, read);
    EXPECT_EQ(asVector(read), asVector(full));
}

TEST(Serializer, StoredCountAboveCapacityThrowsAfter32Names)
{
    std::vector<ObjectName> stored;
    for (int i = 0; i < 33; ++i)
        stored.push_back(ObjectName("item" + std::to_string(i)));
    Serializer in(Serializer::Load, saved(stored));
    NameArray read;
    EXPECT_THROW(in & read, Koro::MemoryAllocationException);
    EXPECT_EQ(asVector(read), std::vector<ObjectName>(stored.begin(), stored.begin() + 32));
}

TEST(Serializer, LoadingReplacesPreviousContent)
{
    Values stored = sampleValues();
    stored.list = {"only"};
    stored.array = NameArray();
    stored.flags.clear();
    stored.names = {{ObjectName("new"), ObjectName("x")}};
    Serializer out(Serializer::Save);
    stored.transfer(out);

    Values read = sampleValues();
    read.arrays[ObjectName("stale")] = namesOf({"old"});
    Serializer in(Serializer::Load, out.takeData());
    read.transfer(in);
    EXPECT_EQ(read.list, stored.list);
    EXPECT_TRUE(read.array.empty());
    EXPECT_TRUE(read.flags.empty());
    EXPECT_EQ(read.names, stored.names);
    EXPECT_EQ(read.arrays.count(ObjectName("stale")), 0u);
    EXPECT_EQ(read.arrays.size(), stored.arrays.size());
}

TEST(Serializer, MapKeepsTheLastValueOfARepeatedKey)
{
    Serializer in(Serializer::Load, saved(2u, ObjectName("dock"), true, ObjectName("dock"), false));
    std::map<ObjectName, bool> flags;
    Koro::transferAll(in, flags);
    EXPECT_EQ(flags, (std::map<ObjectName, bool>{{ObjectName("dock"), false}}));
}

TEST(Serializer, EveryTruncationThrowsWithoutALargeAllocation)
{
    Serializer out(Serializer::Save);
    Values written = sampleValues();
    written.transfer(out);
    const Bytes full = out.takeData();
    constexpr std::size_t SmallAllocation = 4096;

    for (std::size_t size = 0; size < full.size(); ++size)
    {
        Values read;
        Serializer in(Serializer::Load, Bytes(full.begin(), full.begin() + size));
        const Koro::Testing::Allocations allocations = Koro::Testing::watchAllocations(
            [&]
            {
                try
                {
                    read.transfer(in);
                    ADD_FAILURE() << "no exception with " << size << " of " << full.size() << " bytes";
                }
                catch (const Koro::Exception& e)
                {
                    EXPECT_NE(e.getDescription().find("Unexpected end of data"), std::string::npos)
                        << e.getDescription();
                }
            });
        EXPECT_LT(allocations.largest, SmallAllocation) << "with " << size << " bytes";
    }
}

TEST(Serializer, HugeStoredLengthsFailAtOnce)
{
    struct Case
    {
        const char* what;
        void (*load)(Serializer&);
    };
    const Case cases[] = {
        {"string", &loadOne<std::string>},
        {"name", &loadOne<ObjectName>},
        {"list", &loadOne<std::list<std::string>>},
        {"vector", &loadOne<std::vector<std::uint64_t>>},
        {"map", &loadOne<std::map<ObjectName, bool>>},
    };
    for (const Case& c : cases)
    {
        // For a name the first four bytes are its hash; for the others the length or count is 0xFFFFFFFF.
        Serializer in(Serializer::Load, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c', 'd'});
        const Koro::Testing::Allocations allocations =
            Koro::Testing::watchAllocations([&] { EXPECT_THROW(c.load(in), Koro::Exception) << c.what; });
        EXPECT_LT(allocations.largest, 4096u) << c.what;
    }
}

TEST(Serializer, DamagedBoolThrows)
{
    Serializer in(Serializer::Load, {0x02});
    bool value = false;
    EXPECT_THROW(in & value, Koro::Exception);
}

TEST(Serializer, ChecksumMatchesTheZlibDefinition)
{
    const std::string text = "123456789";
    EXPECT_EQ(Serializer::crc32(reinterpret_cast<const unsigned char*>(text.data()), text.size()), 0xCBF43926u);
    // Continuing over a split gives the checksum of the whole.
    auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    EXPECT_EQ(Serializer::crc32(bytes + 4, 5, Serializer::crc32(bytes, 4)), 0xCBF43926u);
}

} // namespace
