#pragma once
/// A picture in memory: rows from the top, four bytes a pixel in the order red, green, blue, alpha.

#include <cstdint>
#include <vector>

namespace Koro
{

struct PixelBuffer
{
    static constexpr unsigned int BytesPerPixel = 4;

    unsigned int width = 0;
    unsigned int height = 0;
    std::vector<std::uint8_t> rgba;

    void resize(unsigned int w, unsigned int h)
    {
        width = w;
        height = h;
        rgba.assign(static_cast<std::size_t>(w) * h * BytesPerPixel, 0);
    }
    std::uint8_t* at(unsigned int x, unsigned int y)
    {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * BytesPerPixel;
    }
    const std::uint8_t* at(unsigned int x, unsigned int y) const
    {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * BytesPerPixel;
    }
    /// The pixel as 0xRRGGBBAA.
    std::uint32_t pixel(unsigned int x, unsigned int y) const
    {
        const std::uint8_t* p = at(x, y);
        return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
               static_cast<std::uint32_t>(p[2]) << 8 | p[3];
    }
};

} // namespace Koro
