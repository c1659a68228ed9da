#include "engine/core/ObjectName.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace Koro
{

namespace
{

/// The invalid name's text. Made on first use and never freed, so that names in any library's static storage may
/// use it while they are built and destroyed.
const std::string* invalidText()
{
    static const std::string* text = new std::string("0x0");
    return text;
}

/// Interned texts by hash. Texts are never freed, so names may point at them for the whole run.
class NameTable
{
public:
    static NameTable& instance()
    {
        static NameTable* table = new NameTable;
        return *table;
    }

    /// The stored text of the hash. A placeholder made for a bare hash gives way to the first real text, in a new
    /// string: names made before keep the placeholder, which stays valid, and no text changes under a reader.
    const std::string* intern(std::uint32_t hash, const char* text, bool placeholder)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_texts.find(hash);
        if (it == m_texts.end())
        {
            it = m_texts.emplace(hash, Entry{new std::string(text), !placeholder, nullptr}).first;
        }
        else if (!it->second.known && !placeholder)
        {
            it->second = Entry{new std::string(text), true, it->second.text};
        }
        return it->second.text;
    }

    const std::string* lookUp(std::uint32_t hash)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_texts.find(hash);
        return it == m_texts.end() ? nullptr : it->second.text;
    }

private:
    struct Entry
    {
        const std::string* text;
        /// False while the text is the placeholder of a bare hash.
        bool known;
        /// The placeholder that gave way, kept for the names made before.
        const std::string* retired;
    };
    std::mutex m_mutex;
    std::unordered_map<std::uint32_t, Entry> m_texts;
};

/// A text of the form "0x" and hexadecimal digits names the hash it spells.
bool parseHashText(const char* text, std::uint32_t& hash)
{
    if (text[0] != '0' || text[1] != 'x' || text[2] == '\0')
        return false;
    std::size_t length = std::strlen(text + 2);
    if (length > 8 || std::strspn(text + 2, "0123456789abcdefABCDEF") != length)
        return false;
    hash = static_cast<std::uint32_t>(std::strtoul(text + 2, nullptr, 16));
    return true;
}

} // namespace

const ObjectName ObjectName::EMPTY;
const ObjectName ObjectName::ZERO;
const ObjectName ObjectName::NONE("None");
const ObjectName ObjectName::DEFAULT("Default");

std::uint32_t ObjectName::hashOf(const char* text)
{
    std::uint32_t hash = 0;
    if (!text)
        return hash;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        hash = *c + (hash << 6) + (hash << 16) - hash;
    return hash;
}

ObjectName::ObjectName() noexcept : m_hash(0), m_text(invalidText()) {}

ObjectName::ObjectName(const char* text) : m_hash(0), m_text(invalidText())
{
    assign(text);
}

ObjectName::ObjectName(const std::string& text) : m_hash(0), m_text(invalidText())
{
    assign(text.c_str());
}

ObjectName::ObjectName(std::uint32_t hash) : m_hash(hash), m_text(invalidText())
{
    if (hash == 0)
        return;
    if (const std::string* known = NameTable::instance().lookUp(hash))
    {
        m_text = known;
        return;
    }
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", hash);
    m_text = NameTable::instance().intern(hash, text, true);
}

std::uint32_t ObjectName::nameHashOf(const char* text)
{
    std::uint32_t hash = 0;
    if (!text || parseHashText(text, hash))
        return hash;
    return hashOf(text);
}

bool ObjectName::operator==(const char* text) const
{
    return m_hash == nameHashOf(text);
}

void ObjectName::clear() noexcept
{
    m_hash = 0;
    m_text = invalidText();
}

void ObjectName::assign(const char* text)
{
    if (!text || !*text)
        return clear();
    std::uint32_t hash = 0;
    if (parseHashText(text, hash))
    {
        *this = ObjectName(hash);
        return;
    }
    m_hash = hashOf(text);
    // A text whose hash happens to be 0 cannot be told from the invalid name.
    if (m_hash == 0)
        return clear();
    m_text = NameTable::instance().intern(m_hash, text, false);
}

} // namespace Koro
