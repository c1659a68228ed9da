#pragma once
/// The engine's name type: a text with its 32-bit sdbm hash. Names compare and order by hash alone.
///
/// The empty text, a null text and the hash 0 are one invalid name, `EMPTY` (also `ZERO`); its text is "0x0", and
/// both "0x0" and "" read back as it. Texts are interned, so copying a name never allocates. A name built from a
/// hash alone takes the first text given for that hash, or "0x" and the hash in hexadecimal, which reads back as the
/// same name.

#include <cstdint>
#include <functional>
#include <string>

namespace Koro
{

class ObjectName
{
public:
    static const ObjectName EMPTY;
    static const ObjectName ZERO;
    static const ObjectName NONE;    ///< "None"
    static const ObjectName DEFAULT; ///< "Default"

    /// The sdbm hash of a text, as every name computes it; 0 for a null text.
    static std::uint32_t hashOf(const char* text);
    static std::uint32_t hashOf(const std::string& text) { return hashOf(text.c_str()); }

    ObjectName() noexcept;
    ObjectName(const char* text);
    ObjectName(const std::string& text);
    /// A name from a precomputed hash.
    explicit ObjectName(std::uint32_t hash);

    std::uint32_t getName() const noexcept { return m_hash; }
    const std::string& toString() const noexcept { return *m_text; }
    const char* c_str() const noexcept { return m_text->c_str(); }
    bool isValid() const noexcept { return m_hash != 0; }
    bool empty() const noexcept { return m_hash == 0; }
    void clear() noexcept;

    bool operator==(const ObjectName& other) const noexcept { return m_hash == other.m_hash; }
    bool operator!=(const ObjectName& other) const noexcept { return m_hash != other.m_hash; }
    bool operator<(const ObjectName& other) const noexcept { return m_hash < other.m_hash; }
    /// Compares with the name that the text would make, so "0x0" and "0x" forms count as the hashes they spell.
    bool operator==(const char* text) const;
    bool operator!=(const char* text) const { return !(*this == text); }

private:
    /// The hash of the name a text makes, without interning the text.
    static std::uint32_t nameHashOf(const char* text);
    void assign(const char* text);

    std::uint32_t m_hash;
    const std::string* m_text;
};

} // namespace Koro

template <> struct std::hash<Koro::ObjectName>
{
    std::size_t operator()(const Koro::ObjectName& name) const noexcept { return name.getName(); }
};
