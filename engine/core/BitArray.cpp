#include "engine/core/BitArray.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <string>

namespace Koro
{

namespace
{

// Rounding up by division and remainder, since bitCount + wordBits - 1 could wrap around.
constexpr std::size_t wordsFor(std::size_t bitCount, std::size_t wordBits)
{
    return bitCount / wordBits + (bitCount % wordBits != 0 ? 1 : 0);
}

} // namespace

BitArray::BitArray(std::size_t bitCount) : m_words(wordsFor(bitCount, WordBits), 0), m_bitCount(bitCount) {}

BitArray BitArray::fromThreshold(std::span<const std::uint8_t> values, std::uint8_t threshold)
{
    BitArray bits(values.size());
    // A word at a time, without setBit's checks: a window-sized picture has a million texels.
    const auto pack = [&](std::size_t first, std::size_t count)
    {
        Word word = 0;
        for (std::size_t bit = 0; bit < count; ++bit)
            word |= Word{values[first + bit] >= threshold} << bit;
        return word;
    };
    const std::size_t fullWords = values.size() / WordBits;
    for (std::size_t word = 0; word < fullWords; ++word)
        bits.m_words[word] = pack(word * WordBits, WordBits);
    if (const std::size_t rest = values.size() % WordBits; rest != 0)
        bits.m_words[fullWords] = pack(fullWords * WordBits, rest);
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
