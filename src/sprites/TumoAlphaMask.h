#pragma once
/// The alpha mask of a sprite's picture: one bit per texel, set where the texel is opaque enough for the mouse.
/// Each sprite component owns one, rebuilds it whenever its GUI element is given a picture (never per mouse move),
/// and asks it on every mouse move whether the cursor lies over an opaque texel of the rectangle the picture is
/// drawn in. The cursor is mapped into the texture in proportion, so one mask serves at any size on screen and for
/// textures that were scaled on loading.
///
/// The owner fixes the opacity threshold and the source that a texture of the wrong texel format is reported
/// under. Only 32-bit A8R8G8B8 texels are expected; another format is reported as "Wrong pixel format" and read
/// through OGRE's pixel conversion where it has an alpha channel, else taken as opaque throughout. Main thread only.

#include "engine/core/BitArray.h"
#include "engine/core/Coordinates.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Ogre
{
class PixelBox;
}

namespace Tumo
{

/// The size of the picture as stored in its file (relative parts 0), which the texture may have been scaled away
/// from on loading; loads the texture if need be. None when OGRE knows no texture of that name or cannot load it
/// (logged). Both sprite components size themselves by it.
std::optional<Koro::UVector2> pictureFileSize(const std::string& textureName);

/// The sprite component a mask belongs to.
enum class MaskOwner
{
    SpriteInteraction,
    SpriteLayer
};

/// A rectangle in window pixels.
struct MaskRect
{
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

class AlphaMask
{
public:
    explicit AlphaMask(MaskOwner owner);

    /// The alpha a texel needs to be opaque: 16 for a SpriteInteraction sprite, 128 for a layer.
    std::uint8_t getThreshold() const;

    /// Rebuilds the mask from the texture that OGRE's texture manager knows by that name, loading it if need be.
    /// False, with the mask as it was, when the manager knows no such texture or it cannot be loaded (logged).
    /// A picture that the GUI's texture cache loaded gives the cache's mask of it, which the masks of every sprite
    /// showing it at this threshold share, instead of reading the texture back.
    bool buildFromTexture(const std::string& textureName);
    /// Rebuilds the mask for `width` x `height` texels from locked pixels, which may cover less (the rest stays
    /// transparent) and whose rows may lie further apart than their width.
    void buildFromPixels(const Ogre::PixelBox& box, unsigned int width, unsigned int height);
    /// Empties the mask, so that every test misses; the width and height stay as they were.
    void clear();

    /// Whether the point, in window pixels, lies over an opaque texel of the picture drawn across `rect`. A point
    /// outside the rectangle, an empty rectangle and an empty mask are misses.
    bool hitTest(const MaskRect& rect, float x, float y) const;
    bool isOpaque(unsigned int column, unsigned int row) const;

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    const Koro::BitArray& getBits() const { return *m_bits; }

    /// The rectangle a GUI element without a parent is drawn in, for a window of the given size: the pivot, a part
    /// of the element's own size, is the point that the position places.
    static MaskRect drawnRect(const Koro::UVector2& position, const Koro::UVector2& size, const Koro::UVector2& pivot,
                              const Koro::Rect2D& windowSize);

private:
    /// Reports the texel format through the engine's assertion, under the owner's source.
    void checkFormat(bool expected) const;

    MaskOwner m_owner;
    /// Never null; shared with other masks of the same picture and threshold, so never written through.
    std::shared_ptr<const Koro::BitArray> m_bits;
    int m_width = 0;
    int m_height = 0;
};

} // namespace Tumo
