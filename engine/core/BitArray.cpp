#include "engine/core/BitArray.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <type_traits>

namespace Koro
{

namespace
{

// Rounding up by division and remainder, since bitCount + wordBits - 1 could wrap around.
constexpr std::size_t wordsFor(std::size_t bitCount, std::size_t wordBits)
{
    return bitCount / wordBits + (bitCount % wordBits != 0 ? 1 : 0);
}

/// The 64 bits of the values reaching the threshold. A window-sized picture has a million texels, so the comparisons
/// run over a block the compiler can vectorise, and eight of their 0/1 bytes at a time become bits by one
/// multiplication: byte k lands on bit 56 + k, and no two partial products meet, so nothing carries.
std::uint64_t thresholdWord(const std::uint8_t* values, std::uint8_t threshold)
{
    constexpr std::size_t Count = 64;
    constexpr std::size_t BytesPerStep = 8;
    constexpr std::uint64_t Gather = 0x0102040810204080ull;
    constexpr unsigned int GatheredShift = 56;
    std::uint8_t flags[Count];
    for (std::size_t i = 0; i < Count; ++i)
        flags[i] = values[i] >= threshold ? 1 : 0;
    std::uint64_t word = 0;
    for (std::size_t step = 0; step < Count / BytesPerStep; ++step)
    {
        std::uint64_t eight = 0;
        if constexpr (std::endian::native == std::endian::little)
            std::memcpy(&eight, flags + step * BytesPerStep, BytesPerStep);
        else
            for (std::size_t k = 0; k < BytesPerStep; ++k)
                eight |= std::uint64_t{flags[step * BytesPerStep + k]} << (k * BytesPerStep);
        word |= (eight * Gather) >> GatheredShift << (step * BytesPerStep);
    }
    return word;
}

} // namespace

BitArray::BitArray(std::size_t bitCount) : m_words(wordsFor(bitCount, WordBits), 0), m_bitCount(bitCount) {}

BitArray BitArray::fromThreshold(std::span<const std::uint8_t> values, std::uint8_t threshold)
{
    static_assert(WordBits == 64 && std::is_same_v<Word, std::uint64_t>, "thresholdWord fills 64-bit words");
    BitArray bits(values.size());
    const std::size_t fullWords = values.size() / WordBits;
    for (std::size_t word = 0; word < fullWords; ++word)
        bits.m_words[word] = thresholdWord(values.data() + word * WordBits, threshold);
    for (std::size_t index = fullWords * WordBits; index < values.size(); ++index)
        bits.setBit(index, values[index] >= threshold);
    return bits;
}

void BitArray::clear()
{
    std::fill(m_words.begin(), m_words.end(), Word{0});
}

void BitArray::reportOutside(std::size_t index) const
{
    KORO_LOG_ERROR("Bit " + std::to_string(index) + " lies outside an array of " + std::to_string(m_bitCount) +
                   " bits");
}

void BitArray::resize(std::size_t bitCount)
{
    m_words.resize(wordsFor(bitCount, WordBits), 0);
    // Bits cut off in the last word are cleared, so that growing again brings clear bits back.
    if (const std::size_t used = bitCount % WordBits; used != 0)
        m_words.back() &= (Word{1} << used) - 1;
    m_bitCount = bitCount;
}

} // namespace Koro
