#pragma once
/// Hands out rectangles of one atlas page and takes them back, so that small pictures can share a texture.
///
/// Rectangles are placed on shelves: rows as high as the first rectangle put on them, filled from left to right. A
/// rectangle goes on the lowest shelf that is high enough and not much higher, so that a page of mixed sizes wastes
/// little. A freed rectangle's span is merged with free neighbours and serves later rectangles of that shelf; a
/// shelf at the top of the page that becomes empty is given back whole. The packer knows nothing of textures or
/// padding: the caller asks for the padded size.

#include <cstdint>
#include <optional>
#include <vector>

namespace Koro
{

struct AtlasSlot
{
    unsigned int x = 0;
    unsigned int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
};

class AtlasPacker
{
public:
    AtlasPacker(unsigned int width, unsigned int height);

    /// A free rectangle of the size, or nothing when the page has no room for it.
    std::optional<AtlasSlot> allocate(unsigned int width, unsigned int height);
    /// Gives back a rectangle that `allocate` returned; any other is ignored.
    void release(const AtlasSlot& slot);

    bool isEmpty() const { return m_usedCount == 0; }
    std::size_t getUsedCount() const { return m_usedCount; }
    unsigned int getWidth() const { return m_width; }
    unsigned int getHeight() const { return m_height; }

private:
    struct Span
    {
        unsigned int x;
        unsigned int width;
        bool used;
    };
    struct Shelf
    {
        unsigned int y;
        unsigned int height;
        std::vector<Span> spans;
    };

    static std::optional<unsigned int> takeSpan(Shelf& shelf, unsigned int width);

    unsigned int m_width;
    unsigned int m_height;
    unsigned int m_shelvesHeight = 0;
    std::size_t m_usedCount = 0;
    std::vector<Shelf> m_shelves;
};

} // namespace Koro
