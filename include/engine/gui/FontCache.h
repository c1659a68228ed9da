#pragma once
/// Fonts and text layout for the GUI.
///
/// A font is a name, a TrueType file found through OGRE's resource groups and a pixel size (the em height). Text
/// is UTF-8; a sequence that does not decode shows as U+FFFD. Glyphs are rasterised on first use, for each size
/// they are drawn at, into the `TextureCache`'s atlas pages, so text batches with the pictures around it.
///
/// `layout` places a text in a box: lines break at "\n" and, when wrapping, between words (inside a word only if it
/// is wider than the box); each line is aligned left, centred or right, or justified (a line that wrapping ended
/// spreads over the whole width, the last line of a paragraph stays left), and the block top, middle or bottom. When
/// the text does not fit, it is laid out again one pixel size smaller until it does or the smallest size is reached.
/// A box side of zero or less does not bound the text: it neither wraps nor shrinks along it. Glyphs sit on whole
/// pixels. `measure` uses the same rules, so a text measured is the text drawn.
///
/// The font cache owns its glyphs' textures: destroy it before the texture cache. A `TextLayout` names glyph
/// textures without counting them and is valid while the font cache lives.

#include "engine/core/ObjectName.h"
#include "engine/gui/QuadRenderer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Koro
{

/// Appends the code points of a UTF-8 text to `out`. Malformed, overlong and surrogate sequences each become one
/// U+FFFD, and decoding goes on after them.
void decodeUtf8(std::string_view text, std::vector<char32_t>& out);

constexpr char32_t ReplacementCharacter = 0xFFFD;

enum class HorizontalAlignment : std::uint8_t
{
    Left,
    Centre,
    Right,
    Justified,
};

enum class VerticalAlignment : std::uint8_t
{
    Top,
    Middle,
    Bottom,
};

struct TextStyle
{
    HorizontalAlignment horizontal = HorizontalAlignment::Left;
    VerticalAlignment vertical = VerticalAlignment::Top;
    bool wrap = true;
    bool shrinkToFit = true;
    /// Multiplies the font's pixel size, so that text scales with the window.
    float scale = 1.0f;
};

struct TextExtent
{
    float width = 0.0f; ///< the widest line's advance
    float height = 0.0f;
    unsigned int lineCount = 0;
};

struct TextLayout
{
    struct Glyph
    {
        float x;
        float y;
        float width;
        float height;
        TextureId texture;
    };

    std::vector<Glyph> glyphs;
    /// The pixel size the text was laid out at, after scaling and shrinking.
    unsigned int pixelSize = 0;
    /// Where the lines lie: from the leftmost line start to the rightmost line end, and the block's height.
    PixelRect bounds{0.0f, 0.0f, 0.0f, 0.0f};
    unsigned int lineCount = 0;
    /// False when the text overflows its box even at the smallest size.
    bool fits = true;

    void clear();
    /// Appends one quad per glyph, tinted with the colour.
    void appendQuads(std::vector<Quad>& quads, const Ogre::ColourValue& colour,
                     const PixelRect& clip = PixelRect()) const;
};

class FontCache
{
public:
    /// Shrinking stops at this size.
    static constexpr unsigned int SmallestPixelSize = 6;

    explicit FontCache(TextureCache& textures);
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;
    ~FontCache();

    /// Defines or redefines a font. False, with a logged reason, when the file is missing or no TrueType font.
    bool defineFont(const ObjectName& name, const std::string& fileName, unsigned int pixelSize);
    bool hasFont(const ObjectName& name) const;
    /// The defined pixel size, before any scaling; 0 for an unknown font.
    unsigned int getPixelSize(const ObjectName& name) const;
    /// The distance between two baselines at the font's size times `scale`; 0 for an unknown font.
    float getLineHeight(const ObjectName& name, float scale = 1.0f);

    /// The text's extent, wrapped at `wrapWidth` when it is above 0. Zero for an unknown font.
    TextExtent measure(const ObjectName& font, std::string_view text, float scale = 1.0f, float wrapWidth = 0.0f);
    /// Lays the text out in the box. False, with a logged reason, for an unknown font; `out` is then empty.
    bool layout(const ObjectName& font, std::string_view text, const PixelRect& box, const TextStyle& style,
                TextLayout& out);

private:
    struct Face;
    struct SizedFace;
    struct GlyphImage;
    struct Line
    {
        std::size_t begin;
        std::size_t end;
        float width;
        /// Ended by wrapping rather than by the paragraph's end.
        bool wrapped;
    };

    SizedFace* sized(const ObjectName& font, float scale);
    SizedFace* sized(Face& face, unsigned int pixelSize);
    float advance(SizedFace& face, char32_t codePoint);
    float kerning(SizedFace& face, char32_t previous, char32_t codePoint);
    void breakLines(SizedFace& face, float wrapWidth);
    const GlyphImage& glyph(SizedFace& face, char32_t codePoint);

    TextureCache& m_textures;
    std::unordered_map<std::string, std::unique_ptr<Face>> m_faces;
    std::unordered_map<ObjectName, std::pair<Face*, unsigned int>> m_fonts;
    std::map<std::pair<const Face*, unsigned int>, std::unique_ptr<SizedFace>> m_sized;
    // Scratch space kept between calls, so that laying out text allocates nothing once warmed up.
    std::vector<char32_t> m_codePoints;
    std::vector<Line> m_lines;
};

} // namespace Koro
