#include "engine/gui/FontCache.h"

#include <gtest/gtest.h>

using namespace Koro;

TEST(Utf8Test, DecodesAndReplacesWhatIsMalformed)
{
    constexpr char32_t R = ReplacementCharacter;
    const struct
    {
        const char* name;
        std::string text;
        std::u32string expected;
    } cases[] = {
        {"ascii", "Koro", U"Koro"},
        {"two to four bytes", "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u00E4\u20AC\U0001F600"},
        {"highest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        {"stray continuation", "a\x80z", {U'a', R, U'z'}},
        {"overlong slash", "\xC0\xAF", {R, R}},
        {"overlong three bytes", "\xE0\x80\xAF", {R, R, R}},
        {"surrogate", "\xED\xA0\x80", {R, R, R}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"cut at the end", "ab\xE2\x82", {U'a', U'b', R}},
        {"cut before ascii", "\xE2\x82z", {R, U'z'}},
        {"invalid lead", "\xFF", {R}},
        {"empty", "", U""},
    };
    for (const auto& c : cases)
    {
        std::vector<char32_t> decoded;
        decodeUtf8(c.text, decoded);
        EXPECT_EQ(std::u32string(decoded.begin(), decoded.end()), c.expected) << c.name;
    }
}
