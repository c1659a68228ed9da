#include "TumoAlphaMask.h"

#include "KoroAssert.h"
#include "engine/core/Log.h"
#include "engine/gui/GUIWindowManager.h"

#include <OgreException.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgrePixelFormat.h>
#include <OgreResourceGroupManager.h>
#include <OgreTextureManager.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Tumo
{

namespace
{

/// What each owner's mask differs in: the threshold, and where a texture of the wrong format is reported.
struct OwnerParameters
{
    std::uint8_t threshold;
    const char* function;
    const char* file;
};

constexpr OwnerParameters Owners[] = {
    {16, "Tumo::SpriteInteractionComponent::setSpriteImageFile", "src/TumoSpriteInteractionComponent"},
    {128, "Tumo::SpriteLayerComponent::setSpriteImageFile", "src/TumoSpriteLayerComponent"},
};

const OwnerParameters& parametersOf(MaskOwner owner)
{
    return Owners[static_cast<std::size_t>(owner)];
}

constexpr const char* WrongPixelFormat = "Wrong pixel format";
/// The format the mask reads directly: four bytes a texel, the alpha last in memory.
constexpr Ogre::PixelFormat ExpectedFormat = Ogre::PF_A8R8G8B8;
constexpr std::size_t AlphaByte = 3;

const std::shared_ptr<const Koro::BitArray>& emptyBits()
{
    static const std::shared_ptr<const Koro::BitArray> empty = std::make_shared<const Koro::BitArray>();
    return empty;
}

/// Unlocks the buffer however the build ends.
class BufferLock
{
public:
    explicit BufferLock(const Ogre::HardwarePixelBufferSharedPtr& buffer) : m_buffer(buffer)
    {
        m_buffer->lock(Ogre::HardwareBuffer::HBL_NORMAL);
    }
    BufferLock(const BufferLock&) = delete;
    BufferLock& operator=(const BufferLock&) = delete;
    ~BufferLock() { m_buffer->unlock(); }

    const Ogre::PixelBox& box() const { return m_buffer->getCurrentLock(); }

private:
    Ogre::HardwarePixelBufferSharedPtr m_buffer;
};

} // namespace

std::optional<Koro::UVector2> pictureFileSize(const std::string& textureName)
{
    Ogre::TextureManager* textures = Ogre::TextureManager::getSingletonPtr();
    if (textureName.empty() || !textures || !textures->resourceExists(textureName))
        return std::nullopt;
    const Ogre::TexturePtr texture = textures->getByName(textureName);
    if (!texture)
        return std::nullopt;
    try
    {
        texture->load();
    }
    catch (const Ogre::Exception& e)
    {
        KORO_LOG_ERROR("Cannot load the picture '" + textureName + "': " + e.getDescription());
        return std::nullopt;
    }
    return Koro::UVector2({0.0f, static_cast<float>(texture->getSrcWidth())},
                          {0.0f, static_cast<float>(texture->getSrcHeight())});
}

AlphaMask::AlphaMask(MaskOwner owner) : m_owner(owner), m_bits(emptyBits()) {}

std::uint8_t AlphaMask::getThreshold() const
{
    return parametersOf(m_owner).threshold;
}

bool AlphaMask::buildFromTexture(const std::string& textureName)
{
    Ogre::TextureManager* textures = Ogre::TextureManager::getSingletonPtr();
    if (!textures || !textures->resourceExists(textureName))
        return false;
    if (Koro::GUIWindowManager* gui = Koro::GUIWindowManager::getInstancePtr())
        if (Koro::SharedAlphaMask kept = gui->getTextureCache().getAlphaMask(textureName, getThreshold()); kept.bits)
        {
            // The cache's texture is of the expected format, as a read-back would have found.
            checkFormat(true);
            m_bits = std::move(kept.bits);
            m_width = static_cast<int>(kept.size.width);
            m_height = static_cast<int>(kept.size.height);
            return true;
        }
    try
    {
        Ogre::TexturePtr texture = textures->getByName(textureName);
        if (!texture)
            texture = textures->create(textureName, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
        if (!texture->isLoaded())
            texture->load();
        const unsigned int width = texture->getWidth();
        const unsigned int height = texture->getHeight();
        if (width == 0 || height == 0)
        {
            m_bits = emptyBits();
            m_width = static_cast<int>(width);
            m_height = static_cast<int>(height);
            return true;
        }
        const BufferLock lock(texture->getBuffer(0, 0));
        buildFromPixels(lock.box(), width, height);
        return true;
    }
    catch (const Ogre::Exception& e)
    {
        KORO_LOG_ERROR("Cannot read the alpha of the picture '" + textureName + "': " + e.getDescription());
        return false;
    }
}

void AlphaMask::buildFromPixels(const Ogre::PixelBox& box, unsigned int width, unsigned int height)
{
    const Ogre::PixelFormat format = box.format;
    const bool expected = format == ExpectedFormat;
    checkFormat(expected);

    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    auto bits = std::make_shared<Koro::BitArray>(static_cast<std::size_t>(width) * height);
    m_bits = bits;

    // Without an alpha that can be read, every texel takes the mouse rather than none.
    const bool readable =
        box.data && (expected || (!Ogre::PixelUtil::isCompressed(format) && Ogre::PixelUtil::hasAlpha(format)));
    if (!readable)
    {
        for (std::size_t index = 0; index < bits->getBitCount(); ++index)
            bits->setBit(index);
        return;
    }

    const std::uint8_t threshold = getThreshold();
    const std::size_t texelBytes = Ogre::PixelUtil::getNumElemBytes(format);
    const std::size_t rowBytes = box.rowPitch * texelBytes;
    const unsigned int columns = std::min<unsigned int>(width, box.getWidth());
    const unsigned int rows = std::min<unsigned int>(height, box.getHeight());
    const unsigned char* rowStart = box.getTopLeftFrontPixelPtr();
    for (unsigned int row = 0; row < rows; ++row, rowStart += rowBytes)
    {
        const unsigned char* texel = rowStart;
        for (unsigned int column = 0; column < columns; ++column, texel += texelBytes)
        {
            // Only the expected format has its alpha at a fixed byte: a narrower texel would end before it.
            std::uint8_t alpha = 0;
            if (expected)
                alpha = texel[AlphaByte];
            else
            {
                std::uint8_t red, green, blue;
                Ogre::PixelUtil::unpackColour(&red, &green, &blue, &alpha, format, texel);
            }
            if (alpha >= threshold)
                bits->setBit(static_cast<std::size_t>(row) * width + column);
        }
    }
}

void AlphaMask::clear()
{
    m_bits = emptyBits();
}

bool AlphaMask::hitTest(const MaskRect& rect, float x, float y) const
{
    // Written so that a NaN anywhere is a miss as well.
    if (!(rect.width > 0.0f && rect.height > 0.0f) || m_width <= 0 || m_height <= 0)
        return false;
    const float u = (x - rect.left) / rect.width;
    const float v = (y - rect.top) / rect.height;
    if (!(u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f))
        return false;
    // Rounding may carry a point just inside the edge one texel too far.
    const unsigned int column =
        std::min(static_cast<unsigned int>(u * m_width), static_cast<unsigned int>(m_width - 1));
    const unsigned int row = std::min(static_cast<unsigned int>(v * m_height), static_cast<unsigned int>(m_height - 1));
    return isOpaque(column, row);
}

bool AlphaMask::isOpaque(unsigned int column, unsigned int row) const
{
    if (column >= static_cast<unsigned int>(m_width) || row >= static_cast<unsigned int>(m_height))
        return false;
    return m_bits->isBitset(static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width) + column);
}

MaskRect AlphaMask::drawnRect(const Koro::UVector2& position, const Koro::UVector2& size, const Koro::UVector2& pivot,
                              const Koro::Rect2D& windowSize)
{
    const float windowWidth = static_cast<float>(windowSize.width);
    const float windowHeight = static_cast<float>(windowSize.height);
    MaskRect rect;
    rect.width = size.x.asAbsolute(windowWidth);
    rect.height = size.y.asAbsolute(windowHeight);
    rect.left = position.x.asAbsolute(windowWidth) - pivot.x.asAbsolute(rect.width);
    rect.top = position.y.asAbsolute(windowHeight) - pivot.y.asAbsolute(rect.height);
    return rect;
}

void AlphaMask::checkFormat(bool expected) const
{
    // One site per owner, with its own texts and its own flag by which the reporter may silence it.
    struct Site
    {
        std::string function;
        std::string file;
        bool ignored = false;
    };
    static std::vector<Site> sites = []
    {
        std::vector<Site> made;
        for (const OwnerParameters& owner : Owners)
            made.push_back({owner.function, owner.file});
        return made;
    }();
    static const std::string message = WrongPixelFormat;
    Site& site = sites[static_cast<std::size_t>(m_owner)];
    if (!site.ignored && !Koro::AssertFunction(expected ? 1 : 0, "box.format == Ogre::PF_A8R8G8B8", message, __LINE__,
                                               site.file, site.function, &site.ignored))
        Koro::breakIntoDebugger();
}

} // namespace Tumo
