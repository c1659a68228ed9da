#pragma once
/// Moves values between objects and a byte buffer, in one direction per serializer: a `Save` serializer appends
/// each transferred value to its buffer, a `Load` serializer overwrites each transferred value with the next bytes.
/// A description writes one sequence of `s & value` that serves both directions; containers have their operators
/// in KoroSerializerOperators.h.
///
/// The encoding is the same on every host: little-endian integers, floats as their IEEE-754 bits, bool as one byte
/// 0 or 1, a string as a 32-bit length and its bytes, a name as its 32-bit hash and then its text as a string.
/// Loading throws `Koro::Exception` when the buffer ends before a value does, and checks every stored length and
/// count against the bytes left before it allocates anything. The serializer owns its buffer; one thread uses it
/// at a time.

#include "engine/core/Coordinates.h"
#include "engine/core/ObjectName.h"

#include <OgreColourValue.h>
#include <OgreVector.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Koro
{

class Serializer
{
public:
    enum Mode : int
    {
        Save = 1,
        Load = 2
    };

    /// A saving serializer appends to `data`; a loading one reads `data` from its first byte.
    explicit Serializer(Mode mode, std::vector<unsigned char> data = {});
    virtual ~Serializer();

    virtual void transfer(Ogre::ColourValue& value);
    virtual void transfer(Ogre::Vector2& value);
    virtual void transfer(Ogre::Vector3& value);
    virtual void transfer(Ogre::Vector4& value);
    /// Yaw, pitch and roll in degrees.
    virtual void transfer(Rotate& value);
    virtual void transfer(int& value);
    virtual void transfer(bool& value);
    virtual void transfer(float& value);
    virtual void transfer(UDim& value);
    /// x relative, x pixels, y relative, y pixels.
    virtual void transfer(UVector2& value);
    /// Loading rebuilds the name from its text when the text has the stored hash, else from the hash alone.
    virtual void transfer(ObjectName& value);
    virtual void transfer(std::string& value);
    virtual void transfer(std::uint8_t& value);
    virtual void transfer(std::uint16_t& value);
    virtual void transfer(unsigned int& value);
    virtual void transfer(std::uint64_t& value);
    /// `size` bytes as they are, with no length in front.
    virtual void transfer(void* data, std::size_t size);

    /// `Load` reads; every other value saves.
    virtual Mode getMode() const { return m_mode; }

    Serializer& operator&(Ogre::ColourValue& value) { return forward(value); }
    Serializer& operator&(Ogre::Vector2& value) { return forward(value); }
    Serializer& operator&(Ogre::Vector3& value) { return forward(value); }
    Serializer& operator&(Ogre::Vector4& value) { return forward(value); }
    Serializer& operator&(Rotate& value) { return forward(value); }
    Serializer& operator&(int& value) { return forward(value); }
    Serializer& operator&(bool& value) { return forward(value); }
    Serializer& operator&(float& value) { return forward(value); }
    Serializer& operator&(UDim& value) { return forward(value); }
    Serializer& operator&(UVector2& value) { return forward(value); }
    Serializer& operator&(ObjectName& value) { return forward(value); }
    Serializer& operator&(std::string& value) { return forward(value); }
    Serializer& operator&(std::uint8_t& value) { return forward(value); }
    Serializer& operator&(std::uint16_t& value) { return forward(value); }
    Serializer& operator&(unsigned int& value) { return forward(value); }
    Serializer& operator&(std::uint64_t& value) { return forward(value); }

    /// Bytes read so far when loading; bytes written so far when saving.
    std::size_t getPosition() const { return m_position; }
    std::size_t getSize() const { return m_data.size(); }
    /// Bytes not yet read; 0 when saving.
    std::size_t getRemaining() const { return m_data.size() - m_position; }
    const std::vector<unsigned char>& getData() const { return m_data; }
    /// Hands the buffer over and leaves the serializer empty.
    std::vector<unsigned char> takeData();

    /// Throws when a stored count of `count` items cannot fit the bytes left, each item taking at least one byte,
    /// so that a damaged count fails before a loop or an allocation sized by it.
    void expectItems(std::size_t count, const char* what) const;
    /// A container size as the 32-bit count that is stored; throws when it does not fit.
    static unsigned int countOf(std::size_t size);

    /// The CRC-32 (the zlib polynomial) of `size` bytes, continuing from `crc`.
    static std::uint32_t crc32(const unsigned char* data, std::size_t size, std::uint32_t crc = 0);

private:
    template <class V> Serializer& forward(V& value)
    {
        transfer(value);
        return *this;
    }
    template <class U> void transferUnsigned(U& value, const char* what);
    void transferFloats(float* values, std::size_t count, const char* what);
    /// Throws unless `size` more bytes can be read.
    void require(std::size_t size, const char* what) const;

    Mode m_mode;
    std::vector<unsigned char> m_data;
    std::size_t m_position;
};

} // namespace Koro
