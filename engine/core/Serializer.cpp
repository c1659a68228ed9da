#include "engine/core/Serializer.h"

#include "engine/core/Exception.h"

#include <array>
#include <bit>
#include <cstring>
#include <limits>

namespace Koro
{

namespace
{

constexpr const char* File = "engine/core/Serializer";
constexpr const char* TransferSource = "Koro::Serializer::transfer";
constexpr std::uint32_t Crc32Polynomial = 0xEDB88320u;

constexpr std::array<std::uint32_t, 256> makeCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < table.size(); ++i)
    {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) ? (Crc32Polynomial ^ (c >> 1)) : (c >> 1);
        table[i] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> CrcTable = makeCrcTable();

} // namespace

Serializer::Serializer(Mode mode, std::vector<unsigned char> data)
    : m_mode(mode), m_data(std::move(data)), m_position(mode == Load ? 0 : m_data.size())
{
}

Serializer::~Serializer() = default;

std::vector<unsigned char> Serializer::takeData()
{
    std::vector<unsigned char> data = std::move(m_data);
    m_data.clear();
    m_position = 0;
    return data;
}

void Serializer::require(std::size_t size, const char* what) const
{
    if (size > getRemaining())
        KORO_THROW(Exception,
                   std::string("Unexpected end of data reading ") + what + ": " + std::to_string(size) +
                       " bytes needed, " + std::to_string(getRemaining()) + " left at position " +
                       std::to_string(m_position),
                   __LINE__, TransferSource, File, 0);
}

void Serializer::expectItems(std::size_t count, const char* what) const
{
    if (getMode() == Load && count > getRemaining())
        KORO_THROW(Exception,
                   std::string("Unexpected end of data reading ") + what + ": " + std::to_string(count) +
                       " items stored, " + std::to_string(getRemaining()) + " bytes left at position " +
                       std::to_string(m_position),
                   __LINE__, "Koro::Serializer::expectItems", File, 0);
}

unsigned int Serializer::countOf(std::size_t size)
{
    if (size > std::numeric_limits<unsigned int>::max())
        KORO_THROW(Exception, "Container too large to store: " + std::to_string(size) + " items", __LINE__,
                   "Koro::Serializer::countOf", File, 0);
    return static_cast<unsigned int>(size);
}

std::uint32_t Serializer::crc32(const unsigned char* data, std::size_t size, std::uint32_t crc)
{
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = CrcTable[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

template <class U> void Serializer::transferUnsigned(U& value, const char* what)
{
    constexpr std::size_t Bytes = sizeof(U);
    if (getMode() == Load)
    {
        require(Bytes, what);
        U result = 0;
        for (std::size_t i = 0; i < Bytes; ++i)
            result = static_cast<U>(result | static_cast<U>(static_cast<U>(m_data[m_position + i]) << (8 * i)));
        m_position += Bytes;
        value = result;
        return;
    }
    for (std::size_t i = 0; i < Bytes; ++i)
        m_data.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFFu));
    m_position = m_data.size();
}

void Serializer::transferFloats(float* values, std::size_t count, const char* what)
{
    // The whole group is checked first, so a short read leaves every part as it was.
    if (getMode() == Load)
        require(count * sizeof(std::uint32_t), what);
    for (std::size_t i = 0; i < count; ++i)
    {
        std::uint32_t bits = std::bit_cast<std::uint32_t>(values[i]);
        transferUnsigned(bits, what);
        values[i] = std::bit_cast<float>(bits);
    }
}

void Serializer::transfer(Ogre::ColourValue& value)
{
    float parts[] = {value.r, value.g, value.b, value.a};
    transferFloats(parts, std::size(parts), "a colour");
    value = Ogre::ColourValue(parts[0], parts[1], parts[2], parts[3]);
}

void Serializer::transfer(Ogre::Vector2& value)
{
    transferFloats(value.ptr(), 2, "a 2-D vector");
}

void Serializer::transfer(Ogre::Vector3& value)
{
    transferFloats(value.ptr(), 3, "a 3-D vector");
}

void Serializer::transfer(Ogre::Vector4& value)
{
    transferFloats(value.ptr(), 4, "a 4-D vector");
}

void Serializer::transfer(Rotate& value)
{
    float parts[] = {value.yaw.valueDegrees(), value.pitch.valueDegrees(), value.roll.valueDegrees()};
    transferFloats(parts, std::size(parts), "a rotation");
    value = Rotate(Ogre::Degree(parts[0]), Ogre::Degree(parts[1]), Ogre::Degree(parts[2]));
}

void Serializer::transfer(int& value)
{
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    transferUnsigned(bits, "an int");
    value = static_cast<int>(bits);
}

void Serializer::transfer(bool& value)
{
    std::uint8_t byte = value ? 1 : 0;
    transferUnsigned(byte, "a bool");
    // Any other byte means the reader and the writer disagree about the layout.
    if (byte > 1)
        KORO_THROW(Exception,
                   "Damaged data reading a bool: byte " + std::to_string(byte) + " at position " +
                       std::to_string(m_position - 1),
                   __LINE__, TransferSource, File, 0);
    value = byte != 0;
}

void Serializer::transfer(float& value)
{
    transferFloats(&value, 1, "a float");
}

void Serializer::transfer(UDim& value)
{
    float parts[] = {value.relative, value.pixels};
    transferFloats(parts, std::size(parts), "a UDim");
    value = UDim(parts[0], parts[1]);
}

void Serializer::transfer(UVector2& value)
{
    float parts[] = {value.x.relative, value.x.pixels, value.y.relative, value.y.pixels};
    transferFloats(parts, std::size(parts), "a UVector2");
    value = UVector2(UDim(parts[0], parts[1]), UDim(parts[2], parts[3]));
}

void Serializer::transfer(ObjectName& value)
{
    std::uint32_t hash = value.getName();
    std::string text = value.toString();
    transferUnsigned(hash, "a name's hash");
    transfer(text);
    if (getMode() != Load)
        return;
    // A name known only by its hash was stored with a placeholder text of another hash.
    if (ObjectName::hashOf(text) == hash)
        value = ObjectName(text);
    else
        value = ObjectName(hash);
}

void Serializer::transfer(std::string& value)
{
    unsigned int length = countOf(value.size());
    transferUnsigned(length, "a string's length");
    if (getMode() == Load)
    {
        require(length, "a string");
        value.assign(reinterpret_cast<const char*>(m_data.data() + m_position), length);
        m_position += length;
        return;
    }
    m_data.insert(m_data.end(), value.begin(), value.end());
    m_position = m_data.size();
}

void Serializer::transfer(std::uint8_t& value)
{
    transferUnsigned(value, "an 8-bit number");
}

void Serializer::transfer(std::uint16_t& value)
{
    transferUnsigned(value, "a 16-bit number");
}

void Serializer::transfer(unsigned int& value)
{
    transferUnsigned(value, "an unsigned int");
}

void Serializer::transfer(std::uint64_t& value)
{
    transferUnsigned(value, "a 64-bit number");
}

void Serializer::transfer(void* data, std::size_t size)
{
    if (size == 0)
        return;
    if (getMode() == Load)
    {
        require(size, "raw bytes");
        std::memcpy(data, m_data.data() + m_position, size);
        m_position += size;
        return;
    }
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    m_data.insert(m_data.end(), bytes, bytes + size);
    m_position = m_data.size();
}

} // namespace Koro
