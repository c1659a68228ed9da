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

const std::string InvalidText = "0x0";

/// Interned texts by hash. Texts are never freed, so names may point at them for the whole run.
class NameTable
{
public:
    static NameTable& instance()
    {
        static NameTable* table = new NameTable;
        return *table;
    }

    /// The stored text of the hash; a placeholder made for a bare hash takes the first real text given.
    const std::string* intern(std::uint32_t hash, const char* text, bool placeholder)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_texts.find(hash);
        if (it == m_texts.end())
        {
            it = m_texts.emplace(hash, Entry{new std::string(text), placeholder}).first;
        }
        else if (it->second.placeholder && !placeholder)
        {
            *it->second.text = text;
            it->second.placeholder = false;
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
        std::string* text;
        bool placeholder;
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
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        hash = *c + (hash << 6) + (hash << 16) - hash;
    return hash;
}

ObjectName::ObjectName() noexcept : m_hash(0), m_text(&InvalidText) {}

ObjectName::ObjectName(const char* text) : m_hash(0), m_text(&InvalidText) { assign(text); }

ObjectName::ObjectName(const std::string& text) : m_hash(0), m_text(&InvalidText) { assign(text.c_str()); }

ObjectName::ObjectName(std::uint32_t hash) : m_hash(hash), m_text(&InvalidText)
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

void ObjectName::clear() noexcept
{
    m_hash = 0;
    m_text = &InvalidText;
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
    if (m_hash == 0)
        return clear();
    m_text = NameTable::instance().intern(m_hash, text, false);
}

} // namespace Koro
