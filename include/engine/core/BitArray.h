#pragma once
/// A fixed number of bits, such as one per texel of a picture's alpha mask. A new array's bits are clear; its size
/// changes only through `resize`. Indices outside the array read as clear, and setting one is refused with a
/// logged error.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Koro
{

class BitArray
{
public:
    BitArray() = default;
    explicit BitArray(std::size_t bitCount);
    /// One bit per value, set where the value reaches the threshold: a picture's alpha mask from its alpha bytes.
    static BitArray fromThreshold(std::span<const std::uint8_t> values, std::uint8_t threshold);

    /// Clears every bit; the count stays.
    void clear();
    // Inline: a picture's mask sets a bit per texel, and every mouse move reads one per sprite.
    void setBit(std::size_t index, bool value = true)
    {
        if (index >= m_bitCount)
        {
            reportOutside(index);
            return;
        }
        const Word mask = Word{1} << (index % WordBits);
        if (value)
            m_words[index / WordBits] |= mask;
        else
            m_words[index / WordBits] &= ~mask;
    }
    bool isBitset(std::size_t index) const
    {
        return index < m_bitCount && (m_words[index / WordBits] >> (index % WordBits)) & Word{1};
    }
    std::size_t getBitCount() const { return m_bitCount; }
    /// Keeps the bits below the new count; bits added are clear.
    void resize(std::size_t bitCount);

    bool operator==(const BitArray& other) const = default;

private:
    using Word = std::uint64_t;
    static constexpr std::size_t WordBits = 64;

    void reportOutside(std::size_t index) const;

    std::vector<Word> m_words;
    std::size_t m_bitCount = 0;
};

} // namespace Koro
