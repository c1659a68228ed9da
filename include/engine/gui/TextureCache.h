#pragma once
/// The pictures the GUI draws, loaded once by file name and shared by everyone who shows them.
///
/// A picture is found wherever OGRE's resource groups hold its file and becomes a texture of the default group under
/// the file's name, as 32-bit ARGB without mipmaps and readable by a lock, so that code asking OGRE's texture manager
/// for it by name finds its size and pixels; a compressed DDS stays as it is. Pictures up to `Settings::maxPackedSize`
/// on each side are also copied into shared atlas pages, with a one-pixel border that repeats their edge, and drawn
/// from there, so that many of them draw in one call and none bleeds into its neighbour. A file that is missing or
/// does not decode gives an id that draws nothing and is logged once, or, while a `UserScope` names who wants it,
/// once for each such user.
///
/// Every `acquire` or `create` counts one reference, and every `release` drops one; the texture goes with its last
/// reference. `TextureRef` does the counting for an owner. A decoded picture whose texture the cache made at the
/// picture's own size keeps its alpha channel in memory, so that hit tests can have its alpha mask without reading
/// the texture back; the masks are made on first request, one per threshold, and shared by everyone asking. The cache
/// needs a running OGRE root (a `Window`) and must be destroyed before it; ids stay small integers so that a frame's
/// quads can name their texture without counting.

#include "engine/core/BitArray.h"
#include "engine/core/Coordinates.h"
#include "engine/gui/PixelBuffer.h"

#include <OgreTexture.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Koro
{

class AtlasPacker;

/// A picture's alpha mask: one bit per texel, row after row from the top, set where the alpha reaches the threshold.
struct SharedAlphaMask
{
    Rect2D size;
    /// Null when the cache has no mask to give.
    std::shared_ptr<const BitArray> bits;
};

using TextureId = std::uint32_t;
constexpr TextureId NoTexture = 0;

/// Where a picture lies for drawing: a page (an atlas page or the picture's own texture) and the UV rectangle there.
struct TextureRegion
{
    std::uint32_t page = 0;
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 0.0f;
    float v1 = 0.0f;
};

class TextureCache
{
public:
    struct Settings
    {
        unsigned int pageSize = 2048;
        unsigned int maxPackedSize = 256;
    };

    TextureCache();
    explicit TextureCache(const Settings& settings);
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    ~TextureCache();

    /// While one lives, a picture that fails to load is logged as the picture of `user`, a text such as "'lamp' on
    /// the level 'harbour'" that tells a maker where the file is wanted. Scopes nest; the innermost one counts.
    class UserScope
    {
    public:
        UserScope(TextureCache& cache, std::string user);
        ~UserScope();
        UserScope(const UserScope&) = delete;
        UserScope& operator=(const UserScope&) = delete;

    private:
        TextureCache& m_cache;
        std::string m_outer;
    };

    /// The picture of that file, loaded on first use; counts one reference. Never `NoTexture`: a picture that
    /// cannot be loaded gets an id that draws nothing.
    TextureId acquire(const std::string& fileName);
    /// A picture made in memory (a glyph, a generated mask), with one reference. Empty pixels give `NoTexture`.
    TextureId create(const PixelBuffer& pixels);
    void addReference(TextureId id);
    void release(TextureId id);

    /// A live id, whether or not its picture loaded.
    bool isValid(TextureId id) const { return find(id) != nullptr; }
    bool isDrawable(TextureId id) const;
    bool isPacked(TextureId id) const;
    /// The picture's size in pixels; zero for one that did not load.
    Rect2D getSize(TextureId id) const;
    std::uint32_t getReferenceCount(TextureId id) const;

    /// Copies the picture's pixels out of its texture. False, with a logged reason, for a picture that did not load
    /// or is compressed.
    bool readPixels(TextureId id, PixelBuffer& out) const;

    /// The mask of the picture loaded under that file name, for OGRE's texture of that name, which the cache made:
    /// the same as reading that texture's alpha. Empty for a picture not loaded (or released), one that did not
    /// decode, a DDS file, and one whose texture was there before the cache or was scaled on loading.
    SharedAlphaMask getAlphaMask(const std::string& fileName, std::uint8_t threshold);

    std::size_t getTextureCount() const { return m_byName.size() + m_unnamedCount; }
    std::size_t getAtlasPageCount() const;

    // For renderers.
    /// The picture's place, or null when it draws nothing.
    const TextureRegion* getRegion(TextureId id) const;
    /// A region of plain white, on the given page if it is an atlas page, so that a plain quad can join the
    /// batch of the pictures around it.
    const TextureRegion& getWhiteRegion(std::uint32_t preferredPage);
    /// The page's texture; null for a page that does not exist.
    const Ogre::TexturePtr& getPageTexture(std::uint32_t page) const;

private:
    struct Entry;
    struct Page;

    Entry* find(TextureId id);
    const Entry* find(TextureId id) const;
    TextureId newEntry(const std::string& name);
    void load(Entry& entry);
    void loadDds(Entry& entry, std::vector<unsigned char>& bytes);
    void loadDecoded(Entry& entry, const std::vector<unsigned char>& bytes);
    void reportFailure(const std::string& name, const std::string& reason);
    /// Keeps the decoded picture's alpha when OGRE's texture of its name is the cache's own, at the picture's size.
    void keepAlpha(Entry& entry, const std::uint8_t* rgba);
    /// The texture of that name in the default group, made from the picture unless it exists; true when made here.
    std::pair<Ogre::TexturePtr, bool> namedTexture(const std::string& name, Ogre::Image& image);
    void pack(Entry& entry, const Ogre::PixelBox& source);
    void packNamed(Entry& entry, Ogre::Image& image);
    void makeStandalone(Entry& entry, Ogre::Image& image);
    std::uint32_t newPage(const Ogre::TexturePtr& texture, bool atlas);
    std::uint32_t newAtlasPage();
    void freeEntry(std::uint32_t index);
    void dropFromPage(std::uint32_t page);

    Settings m_settings;
    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_freeEntries;
    std::vector<Page> m_pages;
    std::vector<std::uint32_t> m_freePages;
    std::unordered_map<std::string, std::uint32_t> m_byName;
    /// The failures logged already, each as the file name and the user, one line apart.
    std::unordered_set<std::string> m_reportedFailures;
    /// Who wants the pictures being loaded; empty outside a `UserScope`.
    std::string m_user;
    std::size_t m_unnamedCount = 0;
    unsigned int m_pageSerial = 0;
    std::uint32_t m_lastAtlasPage = 0;
};

/// One counted reference to a cached picture, for an owner such as a GUI element.
class TextureRef
{
public:
    TextureRef() = default;
    /// Adopts a reference that `acquire` or `create` counted.
    TextureRef(TextureCache& cache, TextureId id) : m_cache(id != NoTexture ? &cache : nullptr), m_id(id) {}
    TextureRef(const TextureRef& other) : m_cache(other.m_cache), m_id(other.m_id)
    {
        if (m_cache)
            m_cache->addReference(m_id);
    }
    TextureRef(TextureRef&& other) noexcept : m_cache(other.m_cache), m_id(other.m_id)
    {
        other.m_cache = nullptr;
        other.m_id = NoTexture;
    }
    TextureRef& operator=(TextureRef other) noexcept
    {
        std::swap(m_cache, other.m_cache);
        std::swap(m_id, other.m_id);
        return *this;
    }
    ~TextureRef() { reset(); }

    void reset()
    {
        if (m_cache)
            m_cache->release(m_id);
        m_cache = nullptr;
        m_id = NoTexture;
    }
    TextureId get() const { return m_id; }
    explicit operator bool() const { return m_id != NoTexture; }

private:
    TextureCache* m_cache = nullptr;
    TextureId m_id = NoTexture;
};

} // namespace Koro
