#include "KoroStringConverter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace Koro;

namespace
{

/// The value writes as `text`, and the text reads back as the value.
template <class V> void expectTextForm(const V& value, const std::string& text)
{
    SCOPED_TRACE("text \"" + text + "\"");
    EXPECT_EQ(toString(value), text);
    EXPECT_EQ(fromString<V>(text), value);
}

template <class V> struct TextCase
{
    V value;
    const char* text;
};

TEST(Text, FloatsTakeTheShortestTextThatReadsBackEqual)
{
    const TextCase<float> cases[] = {
        {0.25f, "0.25"},
        {0.1f, "0.1"},
        {1.0f, "1"},
        {-1.5f, "-1.5"},
        {1e-8f, "1e-08"},
        {3.4e38f, "3.4e+38"},
        {123456.79f, "123456.79"},
        {16777216.0f, "16777216"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
    };
    for (const auto& c : cases)
        expectTextForm(c.value, c.text);

    EXPECT_EQ(toString(-0.0f), "-0");
    EXPECT_TRUE(std::signbit(fromString<float>("-0")));
    EXPECT_TRUE(std::isnan(fromString<float>(toString(std::numeric_limits<float>::quiet_NaN()))));
}

TEST(Text, FloatsReadHandWrittenForms)
{
    const TextCase<float> cases[] = {
        {0.5f, "  0.5"}, {0.5f, ".5"}, {5.0f, "5."}, {2.5f, "+2.5"}, {1500.0f, "1.5E3"}, {0.5f, "0.5px"},
        {0.0f, "abc"},   {0.0f, "."},  {0.0f, "-"},  {0.0f, "1e"},   {0.0f, "1e39"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fromString<float>(c.text), c.value) << '"' << c.text << '"';
}

TEST(Text, IntegersAndBools)
{
    const TextCase<int> ints[] = {
        {0, "0"},
        {42, "42"},
        {-7, "-7"},
        {std::numeric_limits<int>::max(), "2147483647"},
        {std::numeric_limits<int>::min(), "-2147483648"},
    };
    for (const auto& c : ints)
        expectTextForm(c.value, c.text);
    expectTextForm(4294967295u, "4294967295");
    expectTextForm(true, "true");
    expectTextForm(false, "false");

    // Texts that hold no value of the type leave the start value; text after the value is ignored.
    const TextCase<int> intReadings[] = {
        {0, ""}, {0, "abc"}, {0, "2147483648"}, {0, "- 5"}, {12, " 12 apples"}, {3, "3.9"}, {5, "+5"},
    };
    for (const auto& c : intReadings)
        EXPECT_EQ(fromString<int>(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(fromString<unsigned int>("-1"), 0u);
    EXPECT_EQ(fromString<unsigned int>("4294967296"), 0u);

    const TextCase<bool> boolReadings[] = {
        {true, "1"}, {false, "0"}, {true, "TRUE"}, {true, " true "}, {false, "yes"}, {false, "truely"}, {false, ""},
    };
    for (const auto& c : boolReadings)
        EXPECT_EQ(fromString<bool>(c.text), c.value) << '"' << c.text << '"';
}

TEST(Text, StringsKeepTheirBlanks)
{
    for (const char* text : {"a b ", "  leading", "", "\ttab\nnewline\n", "0x0", "1280x960"})
    {
        expectTextForm(std::string(text), text);
        std::stringstream stream;
        stream << "ahead " << text;
        std::string word;
        std::string rest;
        stream >> word;
        stream.get();
        // The string reader takes the rest of the stream as it stands.
        static_cast<std::istream&>(stream) & rest;
        EXPECT_EQ(rest, text);
    }
}

TEST(Text, CompositesAreNumbersSeparatedByBlanks)
{
    expectTextForm(Rect2D(1280, 960), "1280x960");
    expectTextForm(Rect2D(0, 0), "0x0");
    expectTextForm(UDim(0.5f, -3.0f), "0.5 -3");
    expectTextForm(UVector2(UDim(0.5f, 10.0f), UDim(0.25f, -4.0f)), "0.5 10 0.25 -4");
    expectTextForm(Rotate(Ogre::Degree(90.0f), Ogre::Degree(-45.0f), Ogre::Degree(0.1f)), "90 -45 0.1");
    expectTextForm(Ogre::ColourValue(0.5f, 1.0f, 0.25f, 1.0f), "0.5 1 0.25 1");
    expectTextForm(Ogre::Vector2(0.1f, -2.0f), "0.1 -2");
    expectTextForm(Ogre::Vector3(1.0f, 2.0f, 3e-7f), "1 2 3e-07");
    expectTextForm(Ogre::Vector4(0.0f, 1.0f, -1.0f, 1e10f), "0 1 -1 1e+10");
    expectTextForm(ObjectName("Shared/music_menu"), "Shared/music_menu");

    // The size is the two unsigned texts around an "x", as video modes are compared.
    const Rect2D size(1920, 1080);
    EXPECT_EQ(toString(size), toString(size.width) + "x" + toString(size.height));
    EXPECT_EQ(fromString<Rect2D>("800 x 600 @ 32-bpp"), Rect2D(800, 600));
}

TEST(Text, ReadingIntoTheStartValues)
{
    for (const char* text : {"", "  ", "not a value"})
    {
        SCOPED_TRACE(std::string("text \"") + text + "\"");
        EXPECT_EQ(fromString<int>(text), 0);
        EXPECT_EQ(fromString<unsigned int>(text), 0u);
        EXPECT_FALSE(fromString<bool>(text));
        EXPECT_EQ(fromString<float>(text), 0.0f);
        EXPECT_EQ(fromString<Rect2D>(text), Rect2D(0, 0));
        EXPECT_EQ(fromString<UDim>(text), UDim());
        EXPECT_EQ(fromString<UVector2>(text), UVector2());
        EXPECT_EQ(fromString<Rotate>(text), Rotate());
        EXPECT_EQ(fromString<Ogre::ColourValue>(text), Ogre::ColourValue(1.0f, 1.0f, 1.0f, 1.0f));
        EXPECT_EQ(fromString<Ogre::Vector2>(text), Ogre::Vector2::ZERO);
        EXPECT_EQ(fromString<Ogre::Vector3>(text), Ogre::Vector3::ZERO);
        EXPECT_EQ(fromString<Ogre::Vector4>(text), Ogre::Vector4::ZERO);
    }
    EXPECT_EQ(fromString<std::string>(""), "");
    EXPECT_EQ(fromString<ObjectName>(""), ObjectName(static_cast<const char*>(nullptr)));

    // A composite keeps the parts read before the first that fails: a colour without alpha stays opaque.
    EXPECT_EQ(fromString<Ogre::ColourValue>("1 0 0"), Ogre::ColourValue(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(fromString<Ogre::Vector4>("1 2 x 4"), Ogre::Vector4(1.0f, 2.0f, 0.0f, 0.0f));
    EXPECT_EQ(fromString<Rect2D>("1280"), Rect2D(1280, 0));
}

TEST(Text, StreamStateTellsWhetherAValueWasRead)
{
    std::stringstream stream("7 x");
    std::istream& in = stream;
    int first = 0;
    int second = 99;
    EXPECT_TRUE(in & first);
    EXPECT_FALSE(in & second);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(second, 99);

    std::stringstream many("0.5 2 inf");
    Ogre::Vector3 vector = Ogre::Vector3::ZERO;
    EXPECT_TRUE(static_cast<std::istream&>(many) & vector);
    EXPECT_EQ(vector, Ogre::Vector3(0.5f, 2.0f, std::numeric_limits<float>::infinity()));
}

/// A German-style number punctuation: "1.234.567,5".
class CommaPunctuation : public std::numpunct<char>
{
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(Text, EachReaderHasAStreamOfItsOwnInsideAnotherAndOnEveryThread)
{
    const std::string text = "12 34";
    Koro::TextReader outer(text);
    int first = 0;
    int second = 0;
    outer.stream() & first;
    EXPECT_EQ(fromString<int>("56"), 56);
    EXPECT_EQ(fromString<std::string>(" a b "), " a b ");
    outer.stream() & second;
    EXPECT_EQ(first, 12);
    EXPECT_EQ(second, 34);

    // A reading that failed leaves nothing behind for the next one on the thread.
    EXPECT_EQ(fromString<int>("x"), 0);
    EXPECT_EQ(fromString<int>("7"), 7);

    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int thread = 1; thread <= 4; ++thread)
        threads.emplace_back(
            [thread, &wrong]
            {
                for (int i = 0; i < 5000; ++i)
                    if (fromString<int>(std::to_string(i * thread)) != i * thread)
                        ++wrong;
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(Text, FormsIgnoreTheLocale)
{
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunctuation));
    {
        std::ostringstream plain;
        plain << 1234567 << ' ' << 0.5;
        ASSERT_EQ(plain.str(), "1.234.567 0,5") << "the punctuation is not in effect";
    }

    EXPECT_EQ(toString(1234567), "1234567");
    EXPECT_EQ(toString(4000000000u), "4000000000");
    EXPECT_EQ(toString(1234.5f), "1234.5");
    EXPECT_EQ(toString(Rect2D(1920, 1080)), "1920x1080");
    EXPECT_EQ(toString(Ogre::ColourValue(0.5f, 1.0f, 0.25f, 1.0f)), "0.5 1 0.25 1");
    EXPECT_EQ(toString(UVector2(UDim(0.5f, 1000.0f), UDim(0.25f, -4.0f))), "0.5 1000 0.25 -4");

    EXPECT_EQ(fromString<int>("1234567"), 1234567);
    EXPECT_EQ(fromString<int>("1.234"), 1);
    EXPECT_EQ(fromString<float>("1234.5"), 1234.5f);
    EXPECT_EQ(fromString<float>("0,5"), 0.0f);
    EXPECT_EQ(fromString<Rect2D>("1920x1080"), Rect2D(1920, 1080));
    EXPECT_EQ(fromString<Ogre::Vector2>("0.5 1000"), Ogre::Vector2(0.5f, 1000.0f));

    std::locale::global(previous);
}

} // namespace
