#include "engine/core/XmlHelper.h"

#include <charconv>
#include <cstdio>
#include <string_view>
#include <system_error>

namespace Koro
{

namespace
{

constexpr std::string_view Blanks = " \t\r\n";

const char* attributeOf(const TiXmlElement* element, const char* name)
{
    return element && name ? element->Attribute(name) : nullptr;
}

std::string_view trimmed(std::string_view text)
{
    std::size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

/// Parses the whole text as one number; from_chars knows no locale and no leading '+', so that is skipped here.
template <class V> bool parseNumber(const char* attribute, V& out)
{
    if (!attribute)
        return false;
    std::string_view text = trimmed(attribute);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    V value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return false;
    out = value;
    return true;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i])
            return false;
    }
    return true;
}

} // namespace

bool XmlHelper::getAttributeString(const TiXmlElement* element, const char* name, std::string& out)
{
    const char* attribute = attributeOf(element, name);
    if (!attribute)
        return false;
    out = attribute;
    return true;
}

bool XmlHelper::getAttributeFloat(const TiXmlElement* element, const char* name, float& out)
{
    return parseNumber(attributeOf(element, name), out);
}

bool XmlHelper::getAttributeInt(const TiXmlElement* element, const char* name, int& out)
{
    return parseNumber(attributeOf(element, name), out);
}

bool XmlHelper::getAttributeBool(const TiXmlElement* element, const char* name, bool& out)
{
    const char* attribute = attributeOf(element, name);
    if (!attribute)
        return false;
    std::string_view text = trimmed(attribute);
    if (text == "1" || equalsIgnoringCase(text, "true"))
        out = true;
    else if (text == "0" || equalsIgnoringCase(text, "false"))
        out = false;
    else
        return false;
    return true;
}

bool XmlHelper::getAttributeObjectName(const TiXmlElement* element, const char* name, ObjectName& out)
{
    const char* attribute = attributeOf(element, name);
    if (!attribute)
        return false;
    out = ObjectName(attribute);
    return true;
}

std::string XmlHelper::escape(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text)
    {
        switch (c)
        {
        case '&':
            result += "&amp;";
            break;
        case '<':
            result += "&lt;";
            break;
        case '>':
            result += "&gt;";
            break;
        case '"':
            result += "&quot;";
            break;
        case '\'':
            result += "&apos;";
            break;
        default:
            // A raw line break or tab in an attribute would come back as a blank from a conforming reader.
            if (static_cast<unsigned char>(c) < 0x20)
            {
                char reference[8];
                std::snprintf(reference, sizeof reference, "&#x%X;", static_cast<unsigned int>(c));
                result += reference;
            }
            else
                result += c;
        }
    }
    return result;
}

std::string XmlHelper::placeOf(const TiXmlNode* node)
{
    std::string place = "row ";
    place.append(std::to_string(node ? node->Row() : 0));
    const TiXmlDocument* document = node ? node->GetDocument() : nullptr;
    if (!document || document->ValueStr().empty())
        return place;
    std::string named = "'";
    named.append(document->ValueStr()).append("', ").append(place);
    return named;
}

} // namespace Koro
