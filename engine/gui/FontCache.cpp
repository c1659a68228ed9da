#include "engine/gui/FontCache.h"

#include "engine/core/Log.h"
#include "gui/ResourceFile.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>

namespace Koro
{

namespace
{

constexpr char32_t LineBreak = U'\n';
constexpr char32_t Space = U' ';
constexpr char32_t Tab = U'\t';
constexpr char32_t FirstPrintable = 0x20;
/// A TrueType file larger than this is no font the GUI could use; reading it would only waste memory.
constexpr std::size_t LargestFontFile = 64u << 20;

bool isSpace(char32_t c)
{
    return c == Space || c == Tab;
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

void decodeUtf8(std::string_view text, std::vector<char32_t>& out)
{
    // The valid second-byte range of each lead byte rules out overlong forms, surrogates and values past U+10FFFF.
    struct Lead
    {
        unsigned char first, last;
        unsigned int length;
        unsigned char mask;
        unsigned char secondMin, secondMax;
    };
    static constexpr Lead Leads[] = {
        {0xC2, 0xDF, 2, 0x1F, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0x0F, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x0F, 0x80, 0xBF},
        {0xED, 0xED, 3, 0x0F, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x0F, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x07, 0x90, 0xBF},
        {0xF1, 0xF3, 4, 0x07, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x07, 0x80, 0x8F},
    };

    std::size_t i = 0;
    while (i < text.size())
    {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80)
        {
            out.push_back(byte);
            ++i;
            continue;
        }
        const Lead* lead = nullptr;
        for (const Lead& candidate : Leads)
            if (byte >= candidate.first && byte <= candidate.last)
                lead = &candidate;
        if (!lead)
        {
            out.push_back(ReplacementCharacter);
            ++i;
            continue;
        }
        char32_t codePoint = byte & lead->mask;
        std::size_t taken = 1;
        for (; taken < lead->length && i + taken < text.size(); ++taken)
        {
            const auto next = static_cast<unsigned char>(text[i + taken]);
            const bool valid = taken == 1 ? next >= lead->secondMin && next <= lead->secondMax : isContinuation(next);
            if (!valid)
                break;
            codePoint = codePoint << 6 | (next & 0x3F);
        }
        // A broken sequence is replaced once and decoding resumes at the first byte that did not belong to it.
        out.push_back(taken == lead->length ? codePoint : ReplacementCharacter);
        i += taken;
    }
}

void TextLayout::clear()
{
    glyphs.clear();
    pixelSize = 0;
    bounds = PixelRect(0.0f, 0.0f, 0.0f, 0.0f);
    lineCount = 0;
    fits = true;
}

void TextLayout::appendQuads(std::vector<Quad>& quads, const Ogre::ColourValue& colour, const PixelRect& clip) const
{
    for (const Glyph& glyph : glyphs)
    {
        Quad quad;
        quad.x = glyph.x;
        quad.y = glyph.y;
        quad.width = glyph.width;
        quad.height = glyph.height;
        quad.texture = glyph.texture;
        quad.colour = colour;
        quad.clip = clip;
        quads.push_back(quad);
    }
}

struct FontCache::Face
{
    std::string fileName;
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
};

struct FontCache::GlyphImage
{
    TextureId texture = NoTexture;
    int left = 0; ///< from the pen position to the bitmap's left edge
    int top = 0;  ///< from the baseline to the bitmap's top edge, negative above it
    int width = 0;
    int height = 0;
};

struct FontCache::SizedFace
{
    Face* face = nullptr;
    unsigned int pixelSize = 0;
    float scale = 0.0f;
    float ascent = 0.0f;
    float lineHeight = 0.0f;
    std::unordered_map<char32_t, float> advances;
    std::unordered_map<char32_t, GlyphImage> glyphs;
};

FontCache::FontCache(TextureCache& textures) : m_textures(textures) {}

FontCache::~FontCache()
{
    for (auto& [key, sizedFace] : m_sized)
        for (auto& [codePoint, image] : sizedFace->glyphs)
            if (image.texture != NoTexture)
                m_textures.release(image.texture);
}

bool FontCache::defineFont(const ObjectName& name, const std::string& fileName, unsigned int pixelSize)
{
    if (pixelSize == 0)
    {
        KORO_LOG_ERROR("Font \"" + name.toString() + "\" has no pixel size");
        return false;
    }
    auto found = m_faces.find(fileName);
    if (found == m_faces.end())
    {
        auto face = std::make_unique<Face>();
        face->fileName = fileName;
        if (std::string problem; !readResourceFile(fileName, LargestFontFile, face->data, problem))
        {
            KORO_LOG_ERROR("Font file \"" + fileName + "\" cannot be read: " + problem);
            return false;
        }
        const int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset))
        {
            KORO_LOG_ERROR("Font file \"" + fileName + "\" is no TrueType font");
            return false;
        }
        stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
        found = m_faces.emplace(fileName, std::move(face)).first;
    }
    m_fonts[name] = {found->second.get(), pixelSize};
    return true;
}

bool FontCache::hasFont(const ObjectName& name) const
{
    return m_fonts.count(name) != 0;
}

unsigned int FontCache::getPixelSize(const ObjectName& name) const
{
    const auto it = m_fonts.find(name);
    return it == m_fonts.end() ? 0 : it->second.second;
}

FontCache::SizedFace* FontCache::sized(Face& face, unsigned int pixelSize)
{
    std::unique_ptr<SizedFace>& entry = m_sized[{&face, pixelSize}];
    if (!entry)
    {
        entry = std::make_unique<SizedFace>();
        entry->face = &face;
        entry->pixelSize = pixelSize;
        entry->scale = stbtt_ScaleForMappingEmToPixels(&face.info, static_cast<float>(pixelSize));
        entry->ascent = std::round(face.ascent * entry->scale);
        // Whole pixels between baselines, so that every line sits on the pixel grid alike.
        entry->lineHeight = std::round((face.ascent - face.descent + face.lineGap) * entry->scale);
    }
    return entry.get();
}

FontCache::SizedFace* FontCache::sized(const ObjectName& font, float scale)
{
    const auto it = m_fonts.find(font);
    if (it == m_fonts.end())
        return nullptr;
    const auto size = static_cast<unsigned int>(std::max(1.0f, std::round(it->second.second * scale)));
    return sized(*it->second.first, size);
}

float FontCache::getLineHeight(const ObjectName& name, float scale)
{
    SizedFace* face = sized(name, scale);
    return face ? face->lineHeight : 0.0f;
}

float FontCache::advance(SizedFace& face, char32_t codePoint)
{
    auto [it, added] = face.advances.try_emplace(codePoint, 0.0f);
    if (added && (codePoint >= FirstPrintable || codePoint == Tab))
    {
        int advanceWidth = 0;
        int leftBearing = 0;
        stbtt_GetCodepointHMetrics(&face.face->info, static_cast<int>(isSpace(codePoint) ? Space : codePoint),
                                   &advanceWidth, &leftBearing);
        it->second = advanceWidth * face.scale;
    }
    return it->second;
}

float FontCache::kerning(SizedFace& face, char32_t previous, char32_t codePoint)
{
    // Only inside words: a line's width is then the sum of its words and spaces, which wrapping relies on.
    if (previous == 0 || isSpace(previous) || isSpace(codePoint))
        return 0.0f;
    return stbtt_GetCodepointKernAdvance(&face.face->info, static_cast<int>(previous), static_cast<int>(codePoint)) *
           face.scale;
}

void FontCache::breakLines(SizedFace& face, float wrapWidth)
{
    m_lines.clear();
    const std::vector<char32_t>& text = m_codePoints;
    const bool wrap = wrapWidth > 0.0f;
    if (text.empty())
        return;
    std::size_t paragraph = 0;
    while (paragraph <= text.size())
    {
        std::size_t paragraphEnd = paragraph;
        while (paragraphEnd < text.size() && text[paragraphEnd] != LineBreak)
            ++paragraphEnd;

        std::size_t lineBegin = paragraph;
        float width = 0.0f;
        // The last place where the line may break: after the word before a space.
        std::size_t breakAt = 0;
        float widthAtBreak = 0.0f;
        bool hasBreak = false;
        char32_t previous = 0;
        for (std::size_t i = paragraph; i < paragraphEnd; ++i)
        {
            const char32_t c = text[i];
            if (isSpace(c) && i > lineBegin && !isSpace(previous))
            {
                breakAt = i;
                widthAtBreak = width;
                hasBreak = true;
            }
            const float step = advance(face, c) + kerning(face, previous, c);
            if (wrap && width + step > wrapWidth && i > lineBegin && !isSpace(c))
            {
                std::size_t resume;
                if (hasBreak)
                {
                    m_lines.push_back({lineBegin, breakAt, widthAtBreak, true});
                    resume = breakAt;
                }
                else
                {
                    // A word wider than the box breaks between its characters.
                    m_lines.push_back({lineBegin, i, width, true});
                    resume = i;
                }
                while (resume < paragraphEnd && isSpace(text[resume]))
                    ++resume;
                lineBegin = resume;
                hasBreak = false;
                previous = 0;
                width = 0.0f;
                i = resume;
                if (i >= paragraphEnd)
                    break;
                width = advance(face, text[i]);
                previous = text[i];
                continue;
            }
            width += step;
            previous = c;
        }
        if (lineBegin < paragraphEnd || lineBegin == paragraph)
        {
            // Spaces that end a line take no room.
            std::size_t end = paragraphEnd;
            float trimmed = width;
            while (end > lineBegin && isSpace(text[end - 1]))
            {
                --end;
                trimmed -= advance(face, text[end]);
            }
            m_lines.push_back({lineBegin, end, std::max(0.0f, trimmed), false});
        }
        paragraph = paragraphEnd + 1;
    }
}

const FontCache::GlyphImage& FontCache::glyph(SizedFace& face, char32_t codePoint)
{
    auto [it, added] = face.glyphs.try_emplace(codePoint);
    if (!added)
        return it->second;
    GlyphImage& image = it->second;
    const auto cp = static_cast<int>(codePoint);
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    stbtt_GetCodepointBitmapBox(&face.face->info, cp, face.scale, face.scale, &x0, &y0, &x1, &y1);
    image.left = x0;
    image.top = y0;
    image.width = x1 - x0;
    image.height = y1 - y0;
    if (image.width <= 0 || image.height <= 0)
        return image;

    std::vector<unsigned char> coverage(static_cast<std::size_t>(image.width) * image.height);
    stbtt_MakeCodepointBitmap(&face.face->info, coverage.data(), image.width, image.height, image.width, face.scale,
                              face.scale, cp);
    // White with the coverage as alpha: the quad's colour tints it.
    PixelBuffer pixels;
    pixels.resize(static_cast<unsigned int>(image.width), static_cast<unsigned int>(image.height));
    for (std::size_t i = 0; i < coverage.size(); ++i)
    {
        std::uint8_t* p = pixels.rgba.data() + i * PixelBuffer::BytesPerPixel;
        p[0] = p[1] = p[2] = 255;
        p[3] = coverage[i];
    }
    image.texture = m_textures.create(pixels);
    return image;
}

TextExtent FontCache::measure(const ObjectName& font, std::string_view text, float scale, float wrapWidth)
{
    SizedFace* face = sized(font, scale);
    if (!face)
        return {};
    m_codePoints.clear();
    decodeUtf8(text, m_codePoints);
    breakLines(*face, wrapWidth);
    TextExtent extent;
    for (const Line& line : m_lines)
        extent.width = std::max(extent.width, line.width);
    extent.lineCount = static_cast<unsigned int>(m_lines.size());
    extent.height = extent.lineCount * face->lineHeight;
    return extent;
}

bool FontCache::layout(const ObjectName& font, std::string_view text, const PixelRect& box, const TextStyle& style,
                       TextLayout& out)
{
    out.clear();
    SizedFace* face = sized(font, style.scale);
    if (!face)
    {
        KORO_LOG_ERROR("Unknown font \"" + font.toString() + "\"");
        return false;
    }
    m_codePoints.clear();
    decodeUtf8(text, m_codePoints);

    const float boxWidth = box.right - box.left;
    const float boxHeight = box.bottom - box.top;
    const float wrapWidth = style.wrap && boxWidth > 0.0f ? boxWidth : 0.0f;
    for (;;)
    {
        breakLines(*face, wrapWidth);
        float widest = 0.0f;
        for (const Line& line : m_lines)
            widest = std::max(widest, line.width);
        const float height = m_lines.size() * face->lineHeight;
        out.fits = (boxWidth <= 0.0f || widest <= boxWidth) && (boxHeight <= 0.0f || height <= boxHeight);
        if (out.fits || !style.shrinkToFit || face->pixelSize <= SmallestPixelSize)
            break;
        face = sized(*face->face, face->pixelSize - 1);
    }

    const float blockHeight = m_lines.size() * face->lineHeight;
    float top = std::round(box.top);
    if (boxHeight > 0.0f && style.vertical == VerticalAlignment::Middle)
        top = std::round(box.top + (boxHeight - blockHeight) / 2.0f);
    else if (boxHeight > 0.0f && style.vertical == VerticalAlignment::Bottom)
        top = std::round(box.bottom - blockHeight);

    out.pixelSize = face->pixelSize;
    out.lineCount = static_cast<unsigned int>(m_lines.size());
    out.bounds =
        PixelRect(std::numeric_limits<float>::max(), top, -std::numeric_limits<float>::max(), top + blockHeight);
    for (std::size_t index = 0; index < m_lines.size(); ++index)
    {
        const Line& line = m_lines[index];
        float left = std::round(box.left);
        if (boxWidth > 0.0f && style.horizontal == HorizontalAlignment::Centre)
            left = std::round(box.left + (boxWidth - line.width) / 2.0f);
        else if (boxWidth > 0.0f && style.horizontal == HorizontalAlignment::Right)
            left = std::round(box.right - line.width);
        // What each space between the words of a justified line gets on top of its own advance.
        float spaceExtra = 0.0f;
        if (boxWidth > line.width && line.wrapped && style.horizontal == HorizontalAlignment::Justified)
        {
            const auto gaps = std::count_if(m_codePoints.begin() + static_cast<std::ptrdiff_t>(line.begin),
                                            m_codePoints.begin() + static_cast<std::ptrdiff_t>(line.end), isSpace);
            if (gaps > 0)
                spaceExtra = (boxWidth - line.width) / static_cast<float>(gaps);
        }
        const float lineWidth = spaceExtra > 0.0f ? boxWidth : line.width;
        out.bounds.left = std::min(out.bounds.left, left);
        out.bounds.right = std::max(out.bounds.right, left + lineWidth);

        const float baseline = top + index * face->lineHeight + face->ascent;
        float pen = 0.0f;
        char32_t previous = 0;
        for (std::size_t i = line.begin; i < line.end; ++i)
        {
            const char32_t c = m_codePoints[i];
            pen += kerning(*face, previous, c);
            if (!isSpace(c) && c >= FirstPrintable)
            {
                const GlyphImage& image = glyph(*face, c);
                if (image.texture != NoTexture)
                    out.glyphs.push_back({left + std::round(pen) + image.left, baseline + image.top,
                                          static_cast<float>(image.width), static_cast<float>(image.height),
                                          image.texture});
            }
            pen += advance(*face, c);
            if (isSpace(c))
                pen += spaceExtra;
            previous = c;
        }
    }
    if (m_lines.empty())
        out.bounds = PixelRect(box.left, top, box.left, top);
    return true;
}

} // namespace Koro
