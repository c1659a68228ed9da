#include "engine/gui/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/gui/AtlasPacker.h"
#include "gui/ResourceFile.h"

#include <OgreHardwarePixelBuffer.h>
#include <OgreImage.h>
#include <OgreStringConverter.h>
#include <OgreTextureManager.h>

#include <stb_image.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <utility>

namespace Koro
{

namespace
{

/// Ids carry the entry's index in their low bits and a generation above it, so that an id kept past its release
/// does not name the picture that took its place.
constexpr unsigned int IndexBits = 20;
constexpr std::uint32_t IndexMask = (1u << IndexBits) - 1;
constexpr std::uint32_t GenerationMask = (1u << (32 - IndexBits)) - 1;
/// The border repeating a packed picture's edge on each side.
constexpr unsigned int Padding = 1;
/// The plain white block of every atlas page; its centre texel is sampled, far from any neighbour.
constexpr unsigned int WhiteBlockSize = 4;
constexpr Ogre::PixelFormat PictureFormat = Ogre::PF_A8R8G8B8;
/// Limits that keep a damaged or hostile file from asking for a huge buffer.
constexpr std::size_t LargestPictureFile = std::size_t(256) << 20;
constexpr unsigned int LargestPictureSide = 16384;
constexpr char DdsMagic[] = "DDS ";
constexpr const char* AtlasPagePrefix = "Koro/AtlasPage/";
constexpr const char* PicturePrefix = "Koro/Picture/";

/// Fills the border around the picture in the middle of `padded` with copies of the picture's edge texels.
void repeatEdges(PixelBuffer& padded)
{
    const unsigned int w = padded.width;
    const unsigned int h = padded.height;
    for (unsigned int y = Padding; y < h - Padding; ++y)
    {
        std::memcpy(padded.at(0, y), padded.at(Padding, y), PixelBuffer::BytesPerPixel);
        std::memcpy(padded.at(w - 1, y), padded.at(w - 1 - Padding, y), PixelBuffer::BytesPerPixel);
    }
    const std::size_t rowBytes = static_cast<std::size_t>(w) * PixelBuffer::BytesPerPixel;
    std::memcpy(padded.at(0, 0), padded.at(0, Padding), rowBytes);
    std::memcpy(padded.at(0, h - 1), padded.at(0, h - 1 - Padding), rowBytes);
}

std::uint32_t readLittleEndian(const std::vector<unsigned char>& bytes, std::size_t offset)
{
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

/// Why a DDS file cannot hold the picture its header describes, or empty when it can. OGRE's decoder allocates what
/// the header asks for before it reads, so a damaged header must not reach it.
std::string ddsProblem(const std::vector<unsigned char>& bytes)
{
    // Offsets in the file, the four-byte magic included.
    constexpr std::size_t HeaderSize = 128;
    constexpr std::size_t Dx10HeaderSize = 20;
    constexpr std::size_t StructSizeAt = 4, HeightAt = 12, WidthAt = 16, DepthAt = 24, FormatFlagsAt = 80,
                          FourCCAt = 84, BitCountAt = 88, Caps2At = 112;
    constexpr std::uint32_t StructSize = 124;
    constexpr std::uint32_t FourCCFlag = 0x4, CubeMapFlag = 0x200, VolumeFlag = 0x200000;
    constexpr std::uint32_t Dxt1 = 0x31545844, Dx10 = 0x30315844;
    constexpr std::uint64_t SmallBlockBytes = 8, LargeBlockBytes = 16, CubeFaces = 6, BlockSide = 4;

    if (bytes.size() < HeaderSize || readLittleEndian(bytes, StructSizeAt) != StructSize)
        return "the DDS header is damaged";
    const std::uint64_t width = readLittleEndian(bytes, WidthAt);
    const std::uint64_t height = readLittleEndian(bytes, HeightAt);
    const std::uint32_t caps2 = readLittleEndian(bytes, Caps2At);
    const std::uint64_t depth = caps2 & VolumeFlag ? std::max<std::uint32_t>(1, readLittleEndian(bytes, DepthAt)) : 1;
    if (width == 0 || height == 0 || width > LargestPictureSide || height > LargestPictureSide ||
        depth > LargestPictureSide)
        return "the DDS size of " + std::to_string(width) + "x" + std::to_string(height) + " is unusable";

    std::uint64_t levelBytes;
    std::size_t dataStart = HeaderSize;
    if (readLittleEndian(bytes, FormatFlagsAt) & FourCCFlag)
    {
        const std::uint32_t fourCC = readLittleEndian(bytes, FourCCAt);
        if (fourCC == Dx10)
            dataStart += Dx10HeaderSize;
        // The extended header names formats by number; the smallest block is assumed, which errs on acceptance.
        const std::uint64_t blockBytes = fourCC == Dxt1 || fourCC == Dx10 ? SmallBlockBytes : LargeBlockBytes;
        levelBytes = (width + BlockSide - 1) / BlockSide * ((height + BlockSide - 1) / BlockSide) * blockBytes;
    }
    else
        levelBytes = width * height * std::max<std::uint32_t>(8, readLittleEndian(bytes, BitCountAt)) / 8;
    const std::uint64_t needed = levelBytes * depth * (caps2 & CubeMapFlag ? CubeFaces : 1);
    if (bytes.size() < dataStart || needed > bytes.size() - dataStart)
        return "the DDS file holds " + std::to_string(bytes.size()) + " bytes, fewer than its header describes";
    return {};
}

Ogre::PixelBox boxOf(PixelBuffer& buffer)
{
    return Ogre::PixelBox(buffer.width, buffer.height, 1, Ogre::PF_BYTE_RGBA, buffer.rgba.data());
}

} // namespace

struct TextureCache::Entry
{
    std::string name;
    std::uint32_t references = 0;
    std::uint32_t generation = 0;
    bool live = false;
    bool drawable = false;
    bool packed = false;
    /// The texture of the file's name in the default group, which callers look up by name; for a packed picture it
    /// is a copy of what the atlas draws.
    Ogre::TexturePtr named;
    bool ownsNamed = false;
    Rect2D size;
    TextureRegion region;
    AtlasSlot slot;
    /// One byte per texel, row after row; empty when the picture's alpha is not kept.
    std::vector<std::uint8_t> alpha;
    /// The masks made from `alpha`, by threshold.
    std::vector<std::pair<std::uint8_t, std::shared_ptr<const BitArray>>> masks;
};

struct TextureCache::Page
{
    Ogre::TexturePtr texture;
    std::unique_ptr<AtlasPacker> packer; ///< null for a picture's own texture
    TextureRegion white;
    std::size_t pictures = 0;
    bool ownsTexture = true;
};

TextureCache::TextureCache() : TextureCache(Settings()) {}

TextureCache::TextureCache(const Settings& settings) : m_settings(settings)
{
    const unsigned int largestPacked = m_settings.pageSize - 2 * Padding - WhiteBlockSize;
    m_settings.maxPackedSize = std::min(m_settings.maxPackedSize, largestPacked);
}

TextureCache::~TextureCache()
{
    Ogre::TextureManager* manager = Ogre::TextureManager::getSingletonPtr();
    if (!manager)
        return;
    for (Entry& entry : m_entries)
        if (entry.live && entry.named && entry.ownsNamed)
            manager->remove(entry.named);
    for (Page& page : m_pages)
        if (page.texture && page.ownsTexture)
            manager->remove(page.texture);
}

TextureCache::Entry* TextureCache::find(TextureId id)
{
    return const_cast<Entry*>(static_cast<const TextureCache*>(this)->find(id));
}

const TextureCache::Entry* TextureCache::find(TextureId id) const
{
    const std::uint32_t index = (id & IndexMask);
    if (index == 0 || index > m_entries.size())
        return nullptr;
    const Entry& entry = m_entries[index - 1];
    if (!entry.live || entry.generation != (id >> IndexBits))
        return nullptr;
    return &entry;
}

TextureId TextureCache::newEntry(const std::string& name)
{
    std::uint32_t index;
    if (!m_freeEntries.empty())
    {
        index = m_freeEntries.back();
        m_freeEntries.pop_back();
    }
    else
    {
        index = static_cast<std::uint32_t>(m_entries.size());
        m_entries.emplace_back();
    }
    Entry& entry = m_entries[index];
    const std::uint32_t generation = (entry.generation + 1) & GenerationMask;
    entry = Entry();
    entry.name = name;
    entry.generation = generation;
    entry.live = true;
    entry.references = 1;
    return generation << IndexBits | (index + 1);
}

TextureId TextureCache::acquire(const std::string& fileName)
{
    if (const auto it = m_byName.find(fileName); it != m_byName.end())
    {
        Entry& entry = m_entries[it->second];
        ++entry.references;
        return entry.generation << IndexBits | (it->second + 1);
    }
    const TextureId id = newEntry(fileName);
    m_byName.emplace(fileName, (id & IndexMask) - 1);
    load(*find(id));
    return id;
}

TextureId TextureCache::create(const PixelBuffer& pixels)
{
    if (pixels.width == 0 || pixels.height == 0 ||
        pixels.rgba.size() < static_cast<std::size_t>(pixels.width) * pixels.height * PixelBuffer::BytesPerPixel)
        return NoTexture;
    const TextureId id = newEntry({});
    ++m_unnamedCount;
    Entry& entry = *find(id);
    const Ogre::PixelBox source(pixels.width, pixels.height, 1, Ogre::PF_BYTE_RGBA,
                                const_cast<std::uint8_t*>(pixels.rgba.data()));
    if (pixels.width <= m_settings.maxPackedSize && pixels.height <= m_settings.maxPackedSize)
        pack(entry, source);
    else
    {
        Ogre::Image image;
        image.loadDynamicImage(static_cast<Ogre::uchar*>(source.data), pixels.width, pixels.height, 1,
                               Ogre::PF_BYTE_RGBA);
        makeStandalone(entry, image);
    }
    return id;
}

void TextureCache::load(Entry& entry)
{
    // The file may lie in a level's group; the texture still goes to the default group, where every caller asking
    // without a group finds it.
    std::vector<unsigned char> bytes;
    if (std::string problem; !readResourceFile(entry.name, LargestPictureFile, bytes, problem))
    {
        reportFailure(entry.name, problem);
        return;
    }
    try
    {
        if (bytes.size() >= sizeof(DdsMagic) - 1 && std::memcmp(bytes.data(), DdsMagic, sizeof(DdsMagic) - 1) == 0)
            loadDds(entry, bytes);
        else
            loadDecoded(entry, bytes);
    }
    catch (const std::exception& e)
    {
        reportFailure(entry.name, e.what());
    }
}

void TextureCache::loadDds(Entry& entry, std::vector<unsigned char>& bytes)
{
    if (const std::string problem = ddsProblem(bytes); !problem.empty())
    {
        reportFailure(entry.name, problem);
        return;
    }
    Ogre::DataStreamPtr memory(new Ogre::MemoryDataStream(bytes.data(), bytes.size(), false, true));
    Ogre::Image image;
    image.load(memory, "dds");
    if (image.getWidth() == 0 || image.getHeight() == 0)
    {
        reportFailure(entry.name, "the picture is empty");
        return;
    }
    if (!Ogre::PixelUtil::isCompressed(image.getFormat()) && image.getWidth() <= m_settings.maxPackedSize &&
        image.getHeight() <= m_settings.maxPackedSize)
        packNamed(entry, image);
    else
        makeStandalone(entry, image);
}

void TextureCache::loadDecoded(Entry& entry, const std::vector<unsigned char>& bytes)
{
    // Decoded here rather than through OGRE's codec, which frees stb's pixels with the wrong deallocator.
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    // The size comes from the header first, so that a damaged one cannot ask for a huge buffer.
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels))
    {
        reportFailure(entry.name, std::string("the picture does not decode: ") + stbi_failure_reason());
        return;
    }
    if (width <= 0 || height <= 0 || width > static_cast<int>(LargestPictureSide) ||
        height > static_cast<int>(LargestPictureSide))
    {
        reportFailure(entry.name,
                      "the picture's size of " + std::to_string(width) + "x" + std::to_string(height) + " is unusable");
        return;
    }
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, PixelBuffer::BytesPerPixel),
        stbi_image_free);
    if (!pixels)
    {
        reportFailure(entry.name, std::string("the picture does not decode: ") + stbi_failure_reason());
        return;
    }
    const auto w = static_cast<Ogre::uint32>(width);
    const auto h = static_cast<Ogre::uint32>(height);
    // Over the decoder's own buffer, which stays ours to free.
    Ogre::Image image;
    image.loadDynamicImage(pixels.get(), w, h, 1, Ogre::PF_BYTE_RGBA, false);
    if (w <= m_settings.maxPackedSize && h <= m_settings.maxPackedSize)
        packNamed(entry, image);
    else
        makeStandalone(entry, image);
    keepAlpha(entry, pixels.get());
}

void TextureCache::keepAlpha(Entry& entry, const std::uint8_t* rgba)
{
    constexpr std::size_t AlphaByte = 3;
    if (!entry.drawable || entry.name.empty())
        return;
    // The texture others read by this name: the packed picture's copy, or the picture's own page.
    const bool owned = entry.packed ? entry.ownsNamed : m_pages[entry.region.page].ownsTexture;
    const Ogre::TexturePtr& texture = entry.packed ? entry.named : m_pages[entry.region.page].texture;
    if (!owned || !texture || texture->getWidth() != entry.size.width || texture->getHeight() != entry.size.height)
        return;
    const std::size_t texels = static_cast<std::size_t>(entry.size.width) * entry.size.height;
    entry.alpha.resize(texels);
    const std::uint8_t* alpha = rgba + AlphaByte;
    for (std::uint8_t& kept : entry.alpha)
    {
        kept = *alpha;
        alpha += PixelBuffer::BytesPerPixel;
    }
}

SharedAlphaMask TextureCache::getAlphaMask(const std::string& fileName, std::uint8_t threshold)
{
    const auto found = m_byName.find(fileName);
    if (found == m_byName.end())
        return {};
    Entry& entry = m_entries[found->second];
    if (entry.alpha.empty())
        return {};
    for (const auto& [kept, mask] : entry.masks)
        if (kept == threshold)
            return {entry.size, mask};
    auto mask = std::make_shared<const BitArray>(BitArray::fromThreshold(entry.alpha, threshold));
    entry.masks.emplace_back(threshold, mask);
    return {entry.size, std::move(mask)};
}

TextureCache::UserScope::UserScope(TextureCache& cache, std::string user)
    : m_cache(cache), m_outer(std::exchange(cache.m_user, std::move(user)))
{
}

TextureCache::UserScope::~UserScope()
{
    m_cache.m_user = std::move(m_outer);
}

void TextureCache::reportFailure(const std::string& name, const std::string& reason)
{
    if (!m_reportedFailures.insert(name + '\n' + m_user).second)
        return;
    const std::string wanted = m_user.empty() ? std::string() : " of " + m_user;
    KORO_LOG_ERROR("Cannot load the picture \"" + name + "\"" + wanted + ": " + reason);
}

std::uint32_t TextureCache::newPage(const Ogre::TexturePtr& texture, bool atlas)
{
    std::uint32_t index;
    if (!m_freePages.empty())
    {
        index = m_freePages.back();
        m_freePages.pop_back();
    }
    else
    {
        index = static_cast<std::uint32_t>(m_pages.size());
        m_pages.emplace_back();
    }
    Page& page = m_pages[index];
    page = Page();
    page.texture = texture;
    if (atlas)
        page.packer = std::make_unique<AtlasPacker>(m_settings.pageSize, m_settings.pageSize);
    return index;
}

std::uint32_t TextureCache::newAtlasPage()
{
    const unsigned int size = m_settings.pageSize;
    Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().createManual(
        AtlasPagePrefix + std::to_string(m_pageSerial++), Ogre::RGN_DEFAULT, Ogre::TEX_TYPE_2D, size, size, 0,
        PictureFormat, Ogre::TU_STATIC);
    // A new texture holds whatever the driver left there; clear it once, so read-backs and borders are defined.
    PixelBuffer clear;
    clear.resize(size, size);
    texture->getBuffer()->blitFromMemory(boxOf(clear));

    const std::uint32_t index = newPage(texture, true);
    Page& page = m_pages[index];
    const AtlasSlot slot = *page.packer->allocate(WhiteBlockSize, WhiteBlockSize);
    PixelBuffer white;
    white.resize(WhiteBlockSize, WhiteBlockSize);
    std::fill(white.rgba.begin(), white.rgba.end(), std::uint8_t{255});
    texture->getBuffer()->blitFromMemory(boxOf(white),
                                         Ogre::Box(slot.x, slot.y, slot.x + WhiteBlockSize, slot.y + WhiteBlockSize));
    const float centreU = (slot.x + WhiteBlockSize / 2.0f) / size;
    const float centreV = (slot.y + WhiteBlockSize / 2.0f) / size;
    page.white = {index, centreU, centreV, centreU, centreV};
    m_lastAtlasPage = index;
    return index;
}

void TextureCache::pack(Entry& entry, const Ogre::PixelBox& source)
{
    const unsigned int w = static_cast<unsigned int>(source.getWidth());
    const unsigned int h = static_cast<unsigned int>(source.getHeight());
    PixelBuffer padded;
    padded.resize(w + 2 * Padding, h + 2 * Padding);
    Ogre::PixelBox inner(w, h, 1, Ogre::PF_BYTE_RGBA, padded.at(Padding, Padding));
    inner.rowPitch = padded.width;
    inner.slicePitch = static_cast<std::size_t>(padded.width) * padded.height;
    Ogre::PixelUtil::bulkPixelConversion(source, inner);
    repeatEdges(padded);

    std::uint32_t pageIndex = 0;
    std::optional<AtlasSlot> slot;
    // The page filled last is tried first: it is the likeliest to have room.
    if (m_lastAtlasPage < m_pages.size() && m_pages[m_lastAtlasPage].packer)
    {
        pageIndex = m_lastAtlasPage;
        slot = m_pages[pageIndex].packer->allocate(padded.width, padded.height);
    }
    for (std::uint32_t i = 0; !slot && i < m_pages.size(); ++i)
        if (m_pages[i].packer && i != m_lastAtlasPage)
        {
            pageIndex = i;
            slot = m_pages[i].packer->allocate(padded.width, padded.height);
        }
    if (!slot)
    {
        pageIndex = newAtlasPage();
        slot = m_pages[pageIndex].packer->allocate(padded.width, padded.height);
    }
    m_lastAtlasPage = pageIndex;

    Page& page = m_pages[pageIndex];
    page.texture->getBuffer()->blitFromMemory(
        boxOf(padded), Ogre::Box(slot->x, slot->y, slot->x + padded.width, slot->y + padded.height));
    ++page.pictures;

    const float size = static_cast<float>(m_settings.pageSize);
    entry.packed = true;
    entry.drawable = true;
    entry.slot = *slot;
    entry.size = {w, h};
    entry.region = {pageIndex, (slot->x + Padding) / size, (slot->y + Padding) / size, (slot->x + Padding + w) / size,
                    (slot->y + Padding + h) / size};
}

std::pair<Ogre::TexturePtr, bool> TextureCache::namedTexture(const std::string& name, Ogre::Image& image)
{
    Ogre::TextureManager& manager = Ogre::TextureManager::getSingleton();
    Ogre::TexturePtr texture = manager.getByName(name, Ogre::RGN_DEFAULT);
    // A texture that someone else made under this name is shown, never removed.
    if (texture)
    {
        texture->load();
        return {texture, false};
    }
    texture = manager.create(name, Ogre::RGN_DEFAULT);
    const bool compressed = Ogre::PixelUtil::isCompressed(image.getFormat());
    // A compressed picture cannot take another format: it keeps its own, and the mipmaps it brings.
    texture->setNumMipmaps(compressed ? image.getNumMipmaps() : 0);
    if (!compressed)
        texture->setFormat(PictureFormat);
    // Readable: with the default write-only usage a lock returns uninitialised memory.
    texture->setUsage(Ogre::TU_STATIC);
    try
    {
        texture->loadImage(image);
    }
    catch (...)
    {
        manager.remove(texture);
        throw;
    }
    return {texture, true};
}

void TextureCache::packNamed(Entry& entry, Ogre::Image& image)
{
    if (!entry.name.empty())
    {
        auto [texture, owns] = namedTexture(entry.name, image);
        entry.named = texture;
        entry.ownsNamed = owns;
    }
    pack(entry, image.getPixelBox());
}

void TextureCache::makeStandalone(Entry& entry, Ogre::Image& image)
{
    Ogre::TexturePtr texture;
    bool owns = true;
    if (entry.name.empty())
        std::tie(texture, owns) = namedTexture(PicturePrefix + std::to_string(m_pageSerial++), image);
    else
        std::tie(texture, owns) = namedTexture(entry.name, image);

    const std::uint32_t pageIndex = newPage(texture, false);
    m_pages[pageIndex].ownsTexture = owns;
    m_pages[pageIndex].pictures = 1;
    entry.drawable = true;
    entry.size = {static_cast<unsigned int>(image.getWidth()), static_cast<unsigned int>(image.getHeight())};
    entry.region = {pageIndex, 0.0f, 0.0f, 1.0f, 1.0f};
}

void TextureCache::addReference(TextureId id)
{
    if (Entry* entry = find(id))
        ++entry->references;
}

void TextureCache::release(TextureId id)
{
    Entry* entry = find(id);
    if (!entry || --entry->references > 0)
        return;
    freeEntry((id & IndexMask) - 1);
}

void TextureCache::freeEntry(std::uint32_t index)
{
    Entry& entry = m_entries[index];
    if (entry.drawable)
    {
        if (entry.packed)
            m_pages[entry.region.page].packer->release(entry.slot);
        dropFromPage(entry.region.page);
    }
    if (entry.named && entry.ownsNamed)
        Ogre::TextureManager::getSingleton().remove(entry.named);
    entry.named.reset();
    entry.alpha = {};
    entry.masks = {};
    if (entry.name.empty())
        --m_unnamedCount;
    else
        m_byName.erase(entry.name);
    entry.live = false;
    entry.name.clear();
    m_freeEntries.push_back(index);
}

void TextureCache::dropFromPage(std::uint32_t pageIndex)
{
    Page& page = m_pages[pageIndex];
    if (--page.pictures > 0)
        return;
    if (page.packer)
    {
        // One atlas page stays, so that plain quads and the next pictures need not wait for a new one.
        std::size_t atlasPages = 0;
        for (const Page& other : m_pages)
            atlasPages += other.packer ? 1 : 0;
        if (atlasPages <= 1)
            return;
    }
    if (page.ownsTexture)
        Ogre::TextureManager::getSingleton().remove(page.texture);
    page = Page();
    m_freePages.push_back(pageIndex);
    if (m_lastAtlasPage == pageIndex)
        m_lastAtlasPage = 0;
}

bool TextureCache::isDrawable(TextureId id) const
{
    const Entry* entry = find(id);
    return entry && entry->drawable;
}

bool TextureCache::isPacked(TextureId id) const
{
    const Entry* entry = find(id);
    return entry && entry->packed;
}

Rect2D TextureCache::getSize(TextureId id) const
{
    const Entry* entry = find(id);
    return entry ? entry->size : Rect2D();
}

std::uint32_t TextureCache::getReferenceCount(TextureId id) const
{
    const Entry* entry = find(id);
    return entry ? entry->references : 0;
}

std::size_t TextureCache::getAtlasPageCount() const
{
    return static_cast<std::size_t>(
        std::count_if(m_pages.begin(), m_pages.end(), [](const Page& page) { return page.packer != nullptr; }));
}

bool TextureCache::readPixels(TextureId id, PixelBuffer& out) const
{
    const Entry* entry = find(id);
    if (!entry || !entry->drawable)
    {
        KORO_LOG_ERROR("No picture to read for texture " + std::to_string(id));
        return false;
    }
    const Page& page = m_pages[entry->region.page];
    if (Ogre::PixelUtil::isCompressed(page.texture->getFormat()))
    {
        KORO_LOG_ERROR("Cannot read the compressed picture \"" + entry->name + "\"");
        return false;
    }
    Ogre::Box box(0, 0, entry->size.width, entry->size.height);
    if (entry->packed)
        box = Ogre::Box(entry->slot.x + Padding, entry->slot.y + Padding, entry->slot.x + Padding + entry->size.width,
                        entry->slot.y + Padding + entry->size.height);
    out.resize(entry->size.width, entry->size.height);
    const Ogre::HardwarePixelBufferSharedPtr& buffer = page.texture->getBuffer();
    const Ogre::PixelBox& locked = buffer->lock(box, Ogre::HardwareBuffer::HBL_READ_ONLY);
    Ogre::PixelUtil::bulkPixelConversion(locked, boxOf(out));
    buffer->unlock();
    return true;
}

const TextureRegion* TextureCache::getRegion(TextureId id) const
{
    const Entry* entry = find(id);
    return entry && entry->drawable ? &entry->region : nullptr;
}

const TextureRegion& TextureCache::getWhiteRegion(std::uint32_t preferredPage)
{
    if (preferredPage < m_pages.size() && m_pages[preferredPage].packer)
        return m_pages[preferredPage].white;
    if (m_lastAtlasPage < m_pages.size() && m_pages[m_lastAtlasPage].packer)
        return m_pages[m_lastAtlasPage].white;
    for (const Page& page : m_pages)
        if (page.packer)
            return page.white;
    return m_pages[newAtlasPage()].white;
}

const Ogre::TexturePtr& TextureCache::getPageTexture(std::uint32_t page) const
{
    static const Ogre::TexturePtr none;
    return page < m_pages.size() ? m_pages[page].texture : none;
}

} // namespace Koro
