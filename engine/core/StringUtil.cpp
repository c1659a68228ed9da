#include "engine/core/StringUtil.h"

namespace Koro
{

namespace
{

constexpr char CaseDistance = 'a' - 'A';

template <char First, char Last, int Shift> std::string shiftCase(const std::string& text)
{
    std::string result = text;
    for (char& c : result)
    {
        if (c >= First && c <= Last)
            c = static_cast<char>(c + Shift);
    }
    return result;
}

} // namespace

// Constant-initialised, so that other libraries' static initialisers may use them in any order.
constinit const std::string StringUtil::STRING_EMPTY;
constinit const std::string StringUtil::BLANKS = " \t\r\n\f\v";

bool StringUtil::contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

bool StringUtil::startsWith(const std::string& text, const std::string& prefix)
{
    return text.starts_with(prefix);
}

bool StringUtil::endsWith(const std::string& text, const std::string& suffix)
{
    return text.ends_with(suffix);
}

std::string StringUtil::replace(const std::string& text, const std::string& find, const std::string& replacement)
{
    if (find.empty())
        return text;
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t at = text.find(find); at != std::string::npos; at = text.find(find, start))
    {
        result.append(text, start, at - start).append(replacement);
        start = at + find.size();
    }
    return result.append(text, start, std::string::npos);
}

std::string StringUtil::removeSubstring(const std::string& text, const std::string& part)
{
    return replace(text, part, STRING_EMPTY);
}

std::vector<std::string> StringUtil::split(const std::string& text, const std::string& delimiters)
{
    std::vector<std::string> parts;
    std::size_t start = text.find_first_not_of(delimiters);
    while (start != std::string::npos)
    {
        const std::size_t end = text.find_first_of(delimiters, start);
        parts.emplace_back(text, start, end == std::string::npos ? std::string::npos : end - start);
        start = text.find_first_not_of(delimiters, end);
    }
    return parts;
}

std::string StringUtil::toUpper(const std::string& text)
{
    return shiftCase<'a', 'z', -CaseDistance>(text);
}

std::string StringUtil::toLower(const std::string& text)
{
    return shiftCase<'A', 'Z', CaseDistance>(text);
}

std::string StringUtil::trim(const std::string& text, bool left, bool right)
{
    const std::size_t first = left ? text.find_first_not_of(BLANKS) : 0;
    if (first == std::string::npos)
        return STRING_EMPTY;
    const std::size_t last = right ? text.find_last_not_of(BLANKS) : text.size() - 1;
    return text.substr(first, last + 1 - first);
}

ObjectName StringUtil::typeToTypeName(const int&)
{
    return "int";
}
ObjectName StringUtil::typeToTypeName(const unsigned int&)
{
    return "unsigned int";
}
ObjectName StringUtil::typeToTypeName(const bool&)
{
    return "bool";
}
ObjectName StringUtil::typeToTypeName(const float&)
{
    return "float";
}
ObjectName StringUtil::typeToTypeName(const std::string&)
{
    return "std::string";
}
ObjectName StringUtil::typeToTypeName(const ObjectName&)
{
    return "ObjectName";
}
ObjectName StringUtil::typeToTypeName(const Rect2D&)
{
    return "Rect2D";
}
ObjectName StringUtil::typeToTypeName(const UDim&)
{
    return "UDim";
}
ObjectName StringUtil::typeToTypeName(const UVector2&)
{
    return "UVector2";
}
ObjectName StringUtil::typeToTypeName(const Rotate&)
{
    return "Rotate";
}
ObjectName StringUtil::typeToTypeName(const Ogre::ColourValue&)
{
    return "ColourValue";
}
ObjectName StringUtil::typeToTypeName(const Ogre::Vector2&)
{
    return "Vector2";
}
ObjectName StringUtil::typeToTypeName(const Ogre::Vector3&)
{
    return "Vector3";
}
ObjectName StringUtil::typeToTypeName(const Ogre::Vector4&)
{
    return "Vector4";
}

} // namespace Koro
