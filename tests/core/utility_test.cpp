#include "engine/core/BitArray.h"
#include "engine/core/Coordinates.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/StringUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

using namespace Koro;

namespace
{

TEST(StringUtil, Searching)
{
    struct Case
    {
        const char* text;
        const char* part;
        bool contains, startsWith, endsWith;
    };
    const Case cases[] = {
        {"item_jigsaw_3", "item_jigsaw", true, true, false},
        {"menu.xml", ".xml", true, false, true},
        {"abc", "abc", true, true, true},
        {"abc", "", true, true, true},
        {"", "a", false, false, false},
        {"ab", "abc", false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " / " + c.part);
        EXPECT_EQ(StringUtil::contains(c.text, c.part), c.contains);
        EXPECT_EQ(StringUtil::startsWith(c.text, c.part), c.startsWith);
        EXPECT_EQ(StringUtil::endsWith(c.text, c.part), c.endsWith);
    }
}

TEST(StringUtil, ReplaceAndRemoveEveryOccurrence)
{
    struct Case
    {
        const char* text;
        const char* find;
        const char* replacement;
        const char* result;
    };
    const Case cases[] = {
        {"$hrs:$mins:$secs", "$mins", "07", "$hrs:07:$secs"},
        {"a.xml.xml", ".xml", ".bin", "a.bin.bin"},
        {"aaa", "aa", "b", "ba"},
        {"aa", "a", "aa", "aaaa"},
        {"abc", "", "x", "abc"},
        {"abc", "d", "x", "abc"},
        {"", "a", "x", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringUtil::replace(c.text, c.find, c.replacement), c.result) << c.text;

    EXPECT_EQ(StringUtil::removeSubstring("item_90_piece_90", "_90"), "item_piece");
    EXPECT_EQ(StringUtil::removeSubstring("click.ogg", ".ogg"), "click");
    EXPECT_EQ(StringUtil::removeSubstring("click", ""), "click");
}

TEST(StringUtil, SplitDropsEmptyParts)
{
    using Parts = std::vector<std::string>;
    EXPECT_EQ(StringUtil::split("Default:Hidden::Shadow:", ":"), (Parts{"Default", "Hidden", "Shadow"}));
    EXPECT_EQ(StringUtil::split(" a \t b\n", StringUtil::BLANKS), (Parts{"a", "b"}));
    EXPECT_EQ(StringUtil::split("one two"), (Parts{"one", "two"}));
    EXPECT_EQ(StringUtil::split("a,b;c", ",;"), (Parts{"a", "b", "c"}));
    EXPECT_EQ(StringUtil::split("whole", ":"), (Parts{"whole"}));
    EXPECT_TRUE(StringUtil::split("", ":").empty());
    EXPECT_TRUE(StringUtil::split(":::", ":").empty());
}

TEST(StringUtil, CaseAndBlanks)
{
    // Bytes outside ASCII, such as UTF-8 sequences, pass through.
    EXPECT_EQ(StringUtil::toUpper("dock_2 \xc3\xa4"), "DOCK_2 \xc3\xa4");
    EXPECT_EQ(StringUtil::toLower("ID_Location_DOCK"), "id_location_dock");
    EXPECT_EQ(StringUtil::trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(StringUtil::trim("  a  ", true, false), "a  ");
    EXPECT_EQ(StringUtil::trim("  a  ", false, true), "  a");
    EXPECT_EQ(StringUtil::trim(" \t "), "");
    EXPECT_EQ(StringUtil::trim(""), "");
    EXPECT_TRUE(StringUtil::STRING_EMPTY.empty());
}

TEST(StringUtil, TypeNamesAreDistinct)
{
    const ObjectName names[] = {
        StringUtil::typeToTypeName(0),
        StringUtil::typeToTypeName(0u),
        StringUtil::typeToTypeName(false),
        StringUtil::typeToTypeName(0.0f),
        StringUtil::typeToTypeName(std::string()),
        StringUtil::typeToTypeName(ObjectName()),
        StringUtil::typeToTypeName(Rect2D()),
        StringUtil::typeToTypeName(UDim()),
        StringUtil::typeToTypeName(UVector2()),
        StringUtil::typeToTypeName(Rotate()),
        StringUtil::typeToTypeName(Ogre::ColourValue()),
        StringUtil::typeToTypeName(Ogre::Vector2::ZERO),
        StringUtil::typeToTypeName(Ogre::Vector3::ZERO),
        StringUtil::typeToTypeName(Ogre::Vector4::ZERO),
    };
    std::set<ObjectName> distinct;
    for (const ObjectName& name : names)
    {
        EXPECT_TRUE(name.isValid());
        distinct.insert(name);
    }
    EXPECT_EQ(distinct.size(), std::size(names));
    EXPECT_EQ(StringUtil::typeToTypeName(0u).toString(), "unsigned int");
    EXPECT_EQ(StringUtil::typeToTypeName(std::string()).toString(), "std::string");
}

TEST(Math, ClampTakesBoundsInTheValuesType)
{
    EXPECT_EQ(Math::clamp(2.5f, 0, 1), 1.0f);
    EXPECT_EQ(Math::clamp(-0.5f, 0, 1), 0.0f);
    EXPECT_EQ(Math::clamp(0.25f, 0.0, 1.0), 0.25f);
    EXPECT_EQ(Math::clamp(7, 0, 5), 5);

    struct Case
    {
        float value;
        float result;
        bool clamped;
    };
    const Case cases[] = {
        {-0.1f, 0.0f, true}, {0.0f, 0.0f, false}, {0.5f, 0.5f, false}, {1.0f, 1.0f, false}, {1.25f, 1.0f, true}};
    for (const Case& c : cases)
    {
        float value = c.value;
        EXPECT_EQ(Math::clampRef(value, 0.0, 1.0), c.clamped) << c.value;
        EXPECT_EQ(value, c.result) << c.value;
    }

    EXPECT_EQ(Math::getMin(0.75f, 0.5f), 0.5f);
    EXPECT_EQ(Math::getMax(0.75f, 0.5f), 0.75f);
    EXPECT_EQ(Math::getMin(-3, 2), -3);
}

TEST(Math, RoundHalvesAwayFromZero)
{
    struct Case
    {
        float value;
        int result;
    };
    const Case cases[] = {
        {0.5f, 1},
        {-0.5f, -1},
        {1.49f, 1},
        {2.5f, 3},
        {-1.5f, -2},
        {0.49999997f, 0},
        {70.0f, 70},
        {1e10f, std::numeric_limits<int>::max()},
        {-1e10f, std::numeric_limits<int>::min()},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<int>::max()},
        {std::nanf(""), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Math::round(c.value), c.result) << c.value;
}

TEST(Math, RandomNumbersStayInTheirBoundsAndRepeatWithTheSeed)
{
    constexpr int Draws = 2000;
    Math::setRandomSeed(1234);
    std::vector<int> first;
    std::set<int> seen;
    for (int i = 0; i < Draws; ++i)
    {
        const int number = Math::getRandomNumberInt(0, 3);
        ASSERT_GE(number, 0);
        ASSERT_LE(number, 3);
        first.push_back(number);
        seen.insert(number);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));

    Math::setRandomSeed(1234);
    for (int i = 0; i < Draws; ++i)
        ASSERT_EQ(Math::getRandomNumberInt(0, 3), first[i]);

    for (int i = 0; i < Draws; ++i)
    {
        const int reversed = Math::getRandomNumberInt(5, -5);
        ASSERT_GE(reversed, -5);
        ASSERT_LE(reversed, 5);
        const float number = Math::getRandomNumberFloat(0.25f, 0.5f);
        ASSERT_GE(number, 0.25f);
        ASSERT_LT(number, 0.5f);
    }
    EXPECT_EQ(Math::getRandomNumberInt(7, 7), 7);
    EXPECT_EQ(Math::getRandomNumberFloat(2.0f, 2.0f), 2.0f);
}

TEST(BitArray, SetAndReadAcrossWords)
{
    constexpr std::size_t Bits = 130;
    BitArray bits(Bits);
    EXPECT_EQ(bits.getBitCount(), Bits);
    const std::size_t set[] = {0, 63, 64, 127, 128, 129};
    for (std::size_t index : set)
        bits.setBit(index);
    for (std::size_t index = 0; index < Bits; ++index)
        EXPECT_EQ(bits.isBitset(index), std::find(std::begin(set), std::end(set), index) != std::end(set)) << index;

    bits.setBit(64, false);
    EXPECT_FALSE(bits.isBitset(64));
    EXPECT_TRUE(bits.isBitset(63));

    // Outside the array nothing is set and nothing changes.
    bits.setBit(Bits);
    EXPECT_FALSE(bits.isBitset(Bits));
    EXPECT_FALSE(bits.isBitset(std::numeric_limits<std::size_t>::max()));
    EXPECT_EQ(bits.getBitCount(), Bits);

    const BitArray copy = bits;
    bits.clear();
    EXPECT_EQ(bits.getBitCount(), Bits);
    EXPECT_FALSE(bits.isBitset(0));
    EXPECT_FALSE(bits.isBitset(129));
    EXPECT_TRUE(copy.isBitset(129));

    BitArray assigned;
    EXPECT_EQ(assigned.getBitCount(), 0u);
    EXPECT_FALSE(assigned.isBitset(0));
    assigned = copy;
    EXPECT_EQ(assigned, copy);
    assigned = BitArray();
    EXPECT_EQ(assigned.getBitCount(), 0u);
}

TEST(BitArray, FromThresholdSetsTheBitsOfValuesReachingIt)
{
    // Sizes around the word boundaries; the last word's unused bits must stay clear, or arrays compare unequal.
    const std::size_t sizes[] = {0, 1, 63, 64, 65, 200};
    const std::uint8_t thresholds[] = {0, 1, 128, 255};
    for (std::size_t size : sizes)
    {
        std::vector<std::uint8_t> values(size);
        for (std::size_t i = 0; i < size; ++i)
            values[i] = static_cast<std::uint8_t>(i * 53 % 256);
        for (std::uint8_t threshold : thresholds)
        {
            SCOPED_TRACE(std::to_string(size) + " values, threshold " + std::to_string(threshold));
            BitArray expected(size);
            for (std::size_t i = 0; i < size; ++i)
                expected.setBit(i, values[i] >= threshold);
            const BitArray bits = BitArray::fromThreshold(values, threshold);
            EXPECT_EQ(bits.getBitCount(), size);
            EXPECT_EQ(bits, expected);
        }
    }
}

TEST(BitArray, ResizeKeepsLowBitsAndClearsNewOnes)
{
    BitArray bits(70);
    bits.setBit(3);
    bits.setBit(66);
    bits.setBit(69);
    bits.resize(67);
    EXPECT_TRUE(bits.isBitset(66));
    EXPECT_FALSE(bits.isBitset(69));
    // A bit cut off must not come back when the array grows again.
    bits.resize(200);
    EXPECT_TRUE(bits.isBitset(3));
    EXPECT_TRUE(bits.isBitset(66));
    EXPECT_FALSE(bits.isBitset(69));
    EXPECT_EQ(bits,
              []
              {
                  BitArray expected(200);
                  expected.setBit(3);
                  expected.setBit(66);
                  return expected;
              }());
    bits.resize(0);
    EXPECT_EQ(bits, BitArray());
}

TEST(Coordinates, AspectRatio)
{
    EXPECT_FLOAT_EQ(Rect2D(1280, 960).getAspectRatio(), 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(Rect2D(1920, 1080).getAspectRatio(), 16.0f / 9.0f);
    EXPECT_EQ(Rect2D(1280, 0).getAspectRatio(), 0.0f);
}

namespace probe
{
template <class T> struct Box
{
    std::string method() const { return sourceNameOf(__PRETTY_FUNCTION__); }
    std::string operator<(const Box&) const { return sourceNameOf(__PRETTY_FUNCTION__); }
    std::string operator()() const { return sourceNameOf(__PRETTY_FUNCTION__); }
};
template <class T> std::string operator<<(const Box<T>&, int)
{
    return sourceNameOf(__PRETTY_FUNCTION__);
}
} // namespace probe

TEST(Log, SourceNameOfCompilerSignatures)
{
    struct Case
    {
        const char* signature;
        const char* name;
    };
    const Case cases[] = {
        {"bool Koro::Foo::bar(int) const", "Koro::Foo::bar"},
        {"Koro::Foo::Foo()", "Koro::Foo::Foo"},
        {"static Koro::Foo* Koro::Foo::create(const std::vector<int>&)", "Koro::Foo::create"},
        {"std::map<int, std::basic_string<char> > Koro::Foo::table() const", "Koro::Foo::table"},
        {"void Koro::Foo<T>::bar() [with T = int]", "Koro::Foo<T>::bar"},
        {"bool Koro::Foo<T>::operator<(const Koro::Foo<T>&) const [with T = int]", "Koro::Foo<T>::operator<"},
        {"std::ostream& Koro::operator<<(std::ostream&, const Koro::Foo&)", "Koro::operator<<"},
        {"bool Koro::Foo::operator>=(int) const", "Koro::Foo::operator>="},
        {"T* Koro::Ptr<T>::operator->() const [with T = Koro::Foo]", "Koro::Ptr<T>::operator->"},
        {"void Koro::Foo::operator()(int)", "Koro::Foo::operator()"},
        {"Koro::Foo::operator bool() const", "Koro::Foo::operator bool"},
        {"static void* Koro::FunctorBase::operator new(std::size_t)", "Koro::FunctorBase::operator new"},
        {"int Koro::Foo::operatorCount() const", "Koro::Foo::operatorCount"},
        {"Koro::Foo::bar()::<lambda(int)>", "Koro::Foo::bar"},
        {"void {anonymous}::helper(std::function<void(int)>)", "{anonymous}::helper"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sourceNameOf(c.signature), c.name) << c.signature;

    // The same through the compiler's own spelling.
    const probe::Box<int> box;
    EXPECT_EQ(box.method(), "{anonymous}::probe::Box<T>::method");
    EXPECT_EQ(box < box, "{anonymous}::probe::Box<T>::operator<");
    EXPECT_EQ(box(), "{anonymous}::probe::Box<T>::operator()");
    EXPECT_EQ(box << 1, "{anonymous}::probe::operator<<");
}

/// Logs once more from inside the notification, and then takes itself off the log.
class EchoingListener : public LogListener
{
public:
    void messageLogged(const Log& log, const std::string&, int, unsigned int, const std::string& text) override
    {
        texts.push_back(text);
        if (texts.size() == 1)
            KORO_LOG_INFO("echo of " + text);
        else
            LogManager::getInstance().getLog(log.getName())->removeListener(this);
    }
    std::vector<std::string> texts;
};

TEST(Log, ListenersMayLogAndLeaveWhileBeingTold)
{
    LogManager manager;
    EchoingListener listener;
    manager.getDefaultLog()->addListener(&listener);
    KORO_LOG_WARNING("first");
    KORO_LOG_WARNING("second");
    EXPECT_EQ(listener.texts, (std::vector<std::string>{"first", "echo of first"}));
}

} // namespace
