#include "support/Pictures.h"

#include <algorithm>
#include <cstdint>

namespace Koro::Testing
{

namespace
{

constexpr std::uint32_t CrcPolynomial = 0xEDB88320u;
constexpr std::uint32_t AdlerModulus = 65521;
/// The largest block that deflate stores without compressing.
constexpr std::size_t StoredBlockLimit = 65535;
constexpr char PngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr std::uint8_t BitDepth = 8;
constexpr std::uint8_t ColourTypeRgba = 6;
constexpr std::uint8_t NoFilter = 0;
/// A zlib header for a 32 KiB window without a preset dictionary.
constexpr std::uint8_t ZlibHeader[] = {0x78, 0x01};
constexpr std::uint8_t OpaqueAlpha = 255;

std::uint32_t crc32(const std::string& bytes, std::size_t from)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i)
    {
        crc ^= static_cast<std::uint8_t>(bytes[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ CrcPolynomial : crc >> 1;
    }
    return ~crc;
}

std::uint32_t adler32(const std::string& bytes)
{
    std::uint32_t a = 1, b = 0;
    for (char c : bytes)
    {
        a = (a + static_cast<std::uint8_t>(c)) % AdlerModulus;
        b = (b + a) % AdlerModulus;
    }
    return b << 16 | a;
}

void appendBigEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>(value >> shift & 0xFF);
}

std::string zlibStored(const std::string& raw)
{
    std::string out(ZlibHeader, ZlibHeader + sizeof ZlibHeader);
    std::size_t at = 0;
    do
    {
        const std::size_t length = std::min(StoredBlockLimit, raw.size() - at);
        const bool last = at + length == raw.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(length & 0xFF);
        out += static_cast<char>(length >> 8);
        out += static_cast<char>(~length & 0xFF);
        out += static_cast<char>(~length >> 8 & 0xFF);
        out.append(raw, at, length);
        at += length;
    } while (at < raw.size());
    appendBigEndian(out, adler32(raw));
    return out;
}

} // namespace

std::string encodePng(const PixelBuffer& picture)
{
    std::string rows;
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * PixelBuffer::BytesPerPixel;
    for (unsigned int y = 0; y < picture.height; ++y)
    {
        rows += static_cast<char>(NoFilter);
        rows.append(reinterpret_cast<const char*>(picture.at(0, y)), rowBytes);
    }

    std::string png(PngSignature, sizeof PngSignature - 1);
    auto chunk = [&png](const char* type, const std::string& data)
    {
        appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
        const std::size_t start = png.size();
        png += type;
        png += data;
        appendBigEndian(png, crc32(png, start));
    };
    std::string header;
    appendBigEndian(header, picture.width);
    appendBigEndian(header, picture.height);
    header += static_cast<char>(BitDepth);
    header += static_cast<char>(ColourTypeRgba);
    header += std::string(3, '\0');
    chunk("IHDR", header);
    chunk("IDAT", zlibStored(rows));
    chunk("IEND", "");
    return png;
}

PixelBuffer patternPicture(unsigned int width, unsigned int height)
{
    PixelBuffer picture;
    picture.resize(width, height);
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = 0; x < width; ++x)
        {
            std::uint8_t* p = picture.at(x, y);
            p[0] = static_cast<std::uint8_t>(x * 255 / std::max(1u, width - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / std::max(1u, height - 1));
            p[2] = static_cast<std::uint8_t>((x * 7 + y * 13) & 0xFF);
            p[3] = OpaqueAlpha;
        }
    return picture;
}

} // namespace Koro::Testing
