#include "engine/core/TextOperators.h"

#include <charconv>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace Koro
{

namespace
{

/// Room for any number that the writers produce, with a wide margin for hand-written texts; a longer number token
/// is refused rather than read in pieces.
constexpr std::size_t NumberTextCapacity = 96;
/// "false" and "true" fit, with room to notice a longer word.
constexpr std::size_t BoolTextCapacity = 8;

constexpr const char* TrueText = "true";
constexpr const char* FalseText = "false";

// The classic "C" blanks, spelled out so that no locale facet is consulted.
bool isBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lowered(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

void fail(std::istream& in)
{
    in.setstate(std::ios::failbit);
}

/// Moves past blanks. False, with failbit and eofbit set, when the stream ends first.
bool skipBlanks(std::istream& in)
{
    std::streambuf* buffer = in.rdbuf();
    for (;;)
    {
        const int c = buffer->sgetc();
        if (c == std::char_traits<char>::eof())
        {
            in.setstate(std::ios::eofbit | std::ios::failbit);
            return false;
        }
        if (!isBlank(c))
            return true;
        buffer->sbumpc();
    }
}

/// Collects a token whose characters satisfy `accept(c, tokenSoFar)`, at most `capacity` of them. Sets eofbit when
/// the stream ends under the token. Returns the length.
template <class Accept> std::size_t collect(std::istream& in, char* token, std::size_t capacity, Accept accept)
{
    std::streambuf* buffer = in.rdbuf();
    std::size_t length = 0;
    while (length < capacity)
    {
        const int c = buffer->sgetc();
        if (c == std::char_traits<char>::eof())
        {
            in.setstate(std::ios::eofbit);
            break;
        }
        if (!accept(static_cast<char>(c), std::string_view(token, length)))
            break;
        token[length++] = static_cast<char>(c);
        buffer->sbumpc();
    }
    return length;
}

/// The characters of a decimal integer: an optional sign, then digits.
bool acceptInteger(char c, std::string_view token)
{
    return isDigit(c) || (token.empty() && (c == '-' || c == '+'));
}

/// The characters of a float as the writer spells it: sign, digits, one point, an exponent with its own sign, or
/// the words "inf", "infinity" and "nan".
bool acceptFloat(char c, std::string_view token)
{
    const std::size_t signLength = (!token.empty() && (token[0] == '-' || token[0] == '+')) ? 1 : 0;
    const std::string_view body = token.substr(signLength);
    if (body.empty())
        return isDigit(c) || c == '.' || isLetter(c) || (token.empty() && (c == '-' || c == '+'));
    if (isLetter(body[0]))
        return isLetter(c);
    const std::size_t exponent = body.find_first_of("eE");
    if (exponent == std::string_view::npos)
        return isDigit(c) || (c == '.' && body.find('.') == std::string_view::npos) || c == 'e' || c == 'E';
    if (exponent + 1 == body.size())
        return isDigit(c) || c == '-' || c == '+';
    return isDigit(c);
}

/// Reads one number token and converts it with `std::from_chars`; the value changes only when the whole token
/// converts and fits.
template <class T, class Accept> std::istream& readNumber(std::istream& in, T& value, Accept accept)
{
    std::istream::sentry sentry(in, true);
    if (!sentry || !skipBlanks(in))
        return in;
    char token[NumberTextCapacity];
    const std::size_t length = collect(in, token, NumberTextCapacity, accept);
    const char* first = token;
    const char* last = token + length;
    // from_chars takes no plus sign.
    if (first != last && *first == '+')
        ++first;
    if (first == last || length == NumberTextCapacity || (!std::is_signed_v<T> && *first == '-'))
    {
        fail(in);
        return in;
    }
    T parsed{};
    const std::from_chars_result result = std::from_chars(first, last, parsed);
    if (result.ec != std::errc() || result.ptr != last)
    {
        fail(in);
        return in;
    }
    value = parsed;
    return in;
}

template <class T> std::ostream& writeNumber(std::ostream& out, T value)
{
    char text[NumberTextCapacity];
    // Without a format argument to_chars gives the shortest text that reads back to the same value.
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    return out.write(text, result.ptr - text);
}

/// Writes floats separated by single blanks.
std::ostream& writeParts(std::ostream& out, std::initializer_list<float> parts)
{
    bool first = true;
    for (float part : parts)
    {
        if (!first)
            out.put(' ');
        writeNumber(out, part);
        first = false;
    }
    return out;
}

/// Reads the parts in order and stops at the first that does not read.
std::istream& readParts(std::istream& in, std::initializer_list<float*> parts)
{
    for (float* part : parts)
    {
        if (!(in & *part))
            break;
    }
    return in;
}

template <int Dims> std::ostream& writeVector(std::ostream& out, const Ogre::Vector<Dims, float>& value)
{
    for (int i = 0; i < Dims; ++i)
    {
        if (i > 0)
            out.put(' ');
        writeNumber(out, value[i]);
    }
    return out;
}

template <int Dims> std::istream& readVector(std::istream& in, Ogre::Vector<Dims, float>& value)
{
    for (int i = 0; i < Dims; ++i)
    {
        if (!(in & value[i]))
            break;
    }
    return in;
}

/// Reads an angle in degrees into the setter of a `Rotate`.
std::istream& readDegrees(std::istream& in, Rotate& value, void (Rotate::*setter)(Ogre::Degree))
{
    float degrees = 0.0f;
    if (in & degrees)
        (value.*setter)(Ogre::Degree(degrees));
    return in;
}

} // namespace

std::ostream& operator&(std::ostream& out, const int& value)
{
    return writeNumber(out, value);
}

std::ostream& operator&(std::ostream& out, const unsigned int& value)
{
    return writeNumber(out, value);
}

std::ostream& operator&(std::ostream& out, const bool& value)
{
    const std::string_view text = value ? TrueText : FalseText;
    return out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::ostream& operator&(std::ostream& out, const float& value)
{
    return writeNumber(out, value);
}

std::ostream& operator&(std::ostream& out, const std::string& value)
{
    return out.write(value.data(), static_cast<std::streamsize>(value.size()));
}

std::ostream& operator&(std::ostream& out, const char* value)
{
    const std::string_view text = value ? value : "";
    return out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::ostream& operator&(std::ostream& out, const ObjectName& value)
{
    return out & value.toString();
}

std::ostream& operator&(std::ostream& out, const Rect2D& value)
{
    writeNumber(out, value.width);
    out.put('x');
    return writeNumber(out, value.height);
}

std::ostream& operator&(std::ostream& out, const UDim& value)
{
    return writeParts(out, {value.relative, value.pixels});
}

std::ostream& operator&(std::ostream& out, const UVector2& value)
{
    return writeParts(out, {value.x.relative, value.x.pixels, value.y.relative, value.y.pixels});
}

std::ostream& operator&(std::ostream& out, const Rotate& value)
{
    return writeParts(out, {value.yaw.valueDegrees(), value.pitch.valueDegrees(), value.roll.valueDegrees()});
}

std::ostream& operator&(std::ostream& out, const Ogre::ColourValue& value)
{
    return writeParts(out, {value.r, value.g, value.b, value.a});
}

std::ostream& operator&(std::ostream& out, const Ogre::Vector2& value)
{
    return writeVector(out, value);
}

std::ostream& operator&(std::ostream& out, const Ogre::Vector3& value)
{
    return writeVector(out, value);
}

std::ostream& operator&(std::ostream& out, const Ogre::Vector4& value)
{
    return writeVector(out, value);
}

std::istream& operator&(std::istream& in, int& value)
{
    return readNumber(in, value, acceptInteger);
}

std::istream& operator&(std::istream& in, unsigned int& value)
{
    return readNumber(in, value, acceptInteger);
}

std::istream& operator&(std::istream& in, float& value)
{
    return readNumber(in, value, acceptFloat);
}

std::istream& operator&(std::istream& in, bool& value)
{
    std::istream::sentry sentry(in, true);
    if (!sentry || !skipBlanks(in))
        return in;
    char token[BoolTextCapacity];
    const std::size_t length =
        collect(in, token, BoolTextCapacity, [](char c, std::string_view) { return isLetter(c) || isDigit(c); });
    std::string word(token, length);
    for (char& c : word)
        c = lowered(c);
    if (word == TrueText || word == "1")
        value = true;
    else if (word == FalseText || word == "0")
        value = false;
    else
        fail(in);
    return in;
}

std::istream& operator&(std::istream& in, std::string& value)
{
    std::istream::sentry sentry(in, true);
    if (!sentry)
        return in;
    value.assign(std::istreambuf_iterator<char>(in.rdbuf()), std::istreambuf_iterator<char>());
    in.setstate(std::ios::eofbit);
    return in;
}

std::istream& operator&(std::istream& in, ObjectName& value)
{
    std::istream::sentry sentry(in, true);
    if (!sentry || !skipBlanks(in))
        return in;
    // The rest of the text, so that a name with blanks inside reads back as itself.
    std::string text(std::istreambuf_iterator<char>(in.rdbuf()), std::istreambuf_iterator<char>());
    in.setstate(std::ios::eofbit);
    while (!text.empty() && isBlank(static_cast<unsigned char>(text.back())))
        text.pop_back();
    value = ObjectName(text);
    return in;
}

std::istream& operator&(std::istream& in, Rect2D& value)
{
    if (!(in & value.width))
        return in;
    std::istream::sentry sentry(in, true);
    if (!sentry || !skipBlanks(in))
        return in;
    const int separator = in.rdbuf()->sgetc();
    if (separator != 'x' && separator != 'X')
    {
        fail(in);
        return in;
    }
    in.rdbuf()->sbumpc();
    return in & value.height;
}

std::istream& operator&(std::istream& in, UDim& value)
{
    return readParts(in, {&value.relative, &value.pixels});
}

std::istream& operator&(std::istream& in, UVector2& value)
{
    return readParts(in, {&value.x.relative, &value.x.pixels, &value.y.relative, &value.y.pixels});
}

std::istream& operator&(std::istream& in, Rotate& value)
{
    for (auto setter : {&Rotate::setYaw, &Rotate::setPitch, &Rotate::setRoll})
    {
        if (!readDegrees(in, value, setter))
            break;
    }
    return in;
}

std::istream& operator&(std::istream& in, Ogre::ColourValue& value)
{
    return readParts(in, {&value.r, &value.g, &value.b, &value.a});
}

std::istream& operator&(std::istream& in, Ogre::Vector2& value)
{
    return readVector(in, value);
}

std::istream& operator&(std::istream& in, Ogre::Vector3& value)
{
    return readVector(in, value);
}

std::istream& operator&(std::istream& in, Ogre::Vector4& value)
{
    return readVector(in, value);
}

} // namespace Koro
