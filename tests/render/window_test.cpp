// A real window on the test display: what is drawn is read back pixel by pixel.

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/gui/FontCache.h"
#include "engine/gui/QuadRenderer.h"
#include "engine/gui/TextureCache.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"
#include "support/GameSession.h"
#include "support/Pictures.h"

#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreTextureManager.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace Koro;

namespace
{

namespace fs = std::filesystem;

constexpr unsigned int Width = 320;
constexpr unsigned int Height = 240;
constexpr const char* PictureGroup = "TestPictures";
constexpr const char* FontFolder = "/usr/share/fonts/truetype/dejavu";
constexpr const char* FontFile = "DejaVuSans.ttf";
constexpr std::uint32_t Black = 0x000000FF;
constexpr std::uint32_t Red = 0xFF0000FF;
constexpr std::uint32_t Green = 0x00FF00FF;

class ErrorRecorder : public LogListener
{
public:
    void messageLogged(const Log&, const std::string&, int, unsigned int level, const std::string& text) override
    {
        if (level == LogLevel::Error)
            errors.push_back(text);
    }
    std::vector<std::string> errors;
};

/// A picture whose every pixel differs from its neighbours, so that a shift or a blend shows.
PixelBuffer pattern(unsigned int width, unsigned int height, unsigned int seed, bool opaque = true)
{
    PixelBuffer pixels;
    pixels.resize(width, height);
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = 0; x < width; ++x)
        {
            std::uint8_t* p = pixels.at(x, y);
            p[0] = static_cast<std::uint8_t>(x * 7 + seed * 31);
            p[1] = static_cast<std::uint8_t>(y * 13 + seed * 17);
            p[2] = static_cast<std::uint8_t>((x ^ y) * 5 + seed);
            p[3] = opaque ? 255 : static_cast<std::uint8_t>(x * 11 + y * 3);
        }
    return pixels;
}

PixelBuffer solid(unsigned int width, unsigned int height, std::uint32_t rgba)
{
    PixelBuffer pixels;
    pixels.resize(width, height);
    for (unsigned int i = 0; i < width * height; ++i)
        for (unsigned int c = 0; c < PixelBuffer::BytesPerPixel; ++c)
            pixels.rgba[i * PixelBuffer::BytesPerPixel + c] = static_cast<std::uint8_t>(rgba >> (24 - 8 * c));
    return pixels;
}

void appendLittleEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>(value >> shift));
}

constexpr std::uint32_t Dxt1 = 0x31545844;
constexpr std::uint32_t Dxt5 = 0x35545844;

/// The magic and header of a DDS file of one compressed picture without mipmaps.
std::string ddsHeader(std::uint32_t width, std::uint32_t height, std::uint32_t fourCC)
{
    std::string dds = "DDS ";
    constexpr std::uint32_t Flags = 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000; // caps, height, width, format, linear size
    const std::uint32_t fields[] = {124, Flags, height, width, 0, 0, 1};
    for (std::uint32_t value : fields)
        appendLittleEndian(dds, value);
    for (int reserved = 0; reserved < 11; ++reserved)
        appendLittleEndian(dds, 0);
    const std::uint32_t pixelFormat[] = {32, 0x4 /* four CC */, fourCC, 0, 0, 0, 0, 0};
    for (std::uint32_t value : pixelFormat)
        appendLittleEndian(dds, value);
    const std::uint32_t caps[] = {0x1000 /* texture */, 0, 0, 0, 0};
    for (std::uint32_t value : caps)
        appendLittleEndian(dds, value);
    return dds;
}

Quad quad(float x, float y, float w, float h, TextureId texture = NoTexture,
          const Ogre::ColourValue& colour = Ogre::ColourValue::White)
{
    Quad q;
    q.x = x;
    q.y = y;
    q.width = w;
    q.height = h;
    q.texture = texture;
    q.colour = colour;
    return q;
}

/// The smallest rectangle holding every pixel brighter than the black background.
PixelRect inkBounds(const PixelBuffer& frame)
{
    constexpr std::uint8_t Threshold = 64;
    PixelRect ink(1e9f, 1e9f, -1e9f, -1e9f);
    for (unsigned int y = 0; y < frame.height; ++y)
        for (unsigned int x = 0; x < frame.width; ++x)
            if (frame.at(x, y)[0] > Threshold)
                ink = PixelRect(std::min(ink.left, float(x)), std::min(ink.top, float(y)),
                                std::max(ink.right, float(x + 1)), std::max(ink.bottom, float(y + 1)));
    return ink;
}

class RenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_logs.getDefaultLog()->addListener(&m_errors);
        m_platform = std::make_unique<Platform>();
        WindowSettings settings;
        settings.width = Width;
        settings.height = Height;
        settings.vsync = false;
        m_window = std::make_unique<Window>(*m_platform, settings);
        m_textures = std::make_unique<TextureCache>(cacheSettings());
        m_renderer = std::make_unique<QuadRenderer>(*m_window, *m_textures);
        m_folder = m_scratch.path();
    }

    void TearDown() override
    {
        m_fonts.reset();
        m_renderer.reset();
        m_textures.reset();
        m_window.reset();
        m_platform.reset();
        m_logs.getDefaultLog()->removeListener(&m_errors);
    }

    virtual TextureCache::Settings cacheSettings() const { return {}; }

    void writePicture(const std::string& name, const PixelBuffer& pixels)
    {
        writeFile(name, Testing::encodePng(pixels));
    }

    void writeFile(const std::string& name, const std::string& bytes)
    {
        std::ofstream(m_folder / name, std::ios::binary) << bytes;
    }

    /// Makes the files written so far visible: the resource system indexes a folder when it is added.
    void publishFolder()
    {
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        if (groups.resourceGroupExists(PictureGroup))
            groups.removeResourceLocation(m_folder.string(), PictureGroup);
        groups.addResourceLocation(m_folder.string(), "FileSystem", PictureGroup);
    }

    FontCache& fonts()
    {
        if (!m_fonts)
        {
            Ogre::ResourceGroupManager::getSingleton().addResourceLocation(FontFolder, "FileSystem", "TestFonts");
            m_fonts = std::make_unique<FontCache>(*m_textures);
            EXPECT_TRUE(m_fonts->defineFont("Body", FontFile, 20));
        }
        return *m_fonts;
    }

    PixelBuffer draw(const std::vector<Quad>& quads)
    {
        m_renderer->editQuads() = quads;
        EXPECT_TRUE(m_renderer->renderFrame());
        PixelBuffer frame;
        m_renderer->readPixels(frame);
        return frame;
    }

    /// Expects the frame to show the picture with its top left corner at (left, top).
    static void expectPicture(const PixelBuffer& frame, const PixelBuffer& picture, unsigned int left, unsigned int top)
    {
        unsigned int wrong = 0;
        for (unsigned int y = 0; y < picture.height; ++y)
            for (unsigned int x = 0; x < picture.width; ++x)
                if (frame.pixel(left + x, top + y) != picture.pixel(x, y) && wrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << " of the picture at " << left << "," << top << ": "
                                  << std::hex << frame.pixel(left + x, top + y) << " instead of "
                                  << picture.pixel(x, y);
        EXPECT_EQ(wrong, 0u);
    }

    LogManager m_logs;
    ErrorRecorder m_errors;
    std::unique_ptr<Platform> m_platform;
    std::unique_ptr<Window> m_window;
    std::unique_ptr<TextureCache> m_textures;
    std::unique_ptr<QuadRenderer> m_renderer;
    std::unique_ptr<FontCache> m_fonts;
    Testing::ScratchDirectory m_scratch;
    fs::path m_folder;
};

} // namespace

TEST(PlatformTest, NoDisplayIsOneClearException)
{
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    setenv("DISPLAY", ":4711", 1);
    std::string description;
    try
    {
        Platform platform;
    }
    catch (const Exception& e)
    {
        description = e.getDescription();
    }
    setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_EQ(description.rfind("No display: ", 0), 0u) << description;
    EXPECT_EQ(description.find('\n'), std::string::npos);
}

TEST_F(RenderTest, WindowResizesAndKeepsTheClearColourEverywhere)
{
    EXPECT_EQ(m_window->getSize(), Rect2D(Width, Height));
    m_renderer->setClearColour(Ogre::ColourValue(0.0f, 1.0f, 0.0f));
    PixelBuffer frame = draw({});
    ASSERT_EQ(frame.width, Width);
    ASSERT_EQ(frame.height, Height);
    EXPECT_EQ(frame.pixel(0, 0), Green);
    EXPECT_EQ(frame.pixel(Width - 1, Height - 1), Green);

    // Nothing changed, or the list was rebuilt alike: nothing is drawn.
    EXPECT_FALSE(m_renderer->renderFrame());
    m_renderer->editQuads().clear();
    EXPECT_FALSE(m_renderer->renderFrame());
    m_renderer->invalidate();
    EXPECT_TRUE(m_renderer->renderFrame());

    const Rect2D larger(400, 300);
    m_window->setSize(larger);
    EXPECT_EQ(m_window->getSize(), larger);
    EXPECT_EQ(m_window->getRenderWindow()->getWidth(), larger.width);
    EXPECT_TRUE(m_window->isDamaged());
    EXPECT_TRUE(m_renderer->renderFrame());
    m_renderer->readPixels(frame);
    EXPECT_EQ(frame.width, larger.width);
    EXPECT_EQ(frame.pixel(larger.width - 1, larger.height - 1), Green);

    bool resized = false;
    m_platform->pumpEvents();
    PlatformEvent event;
    while (m_platform->pollEvent(event))
        if (event.type == PlatformEventType::Resized)
        {
            resized = true;
            EXPECT_EQ(event.x, int(larger.width));
            EXPECT_EQ(event.y, int(larger.height));
        }
    EXPECT_TRUE(resized);

    // Full screen covers the desktop, and leaving it gives the windowed size back.
    const Rect2D desktop = m_platform->getDesktopSize();
    m_window->setFullscreen(true);
    m_platform->pumpEvents();
    EXPECT_TRUE(m_window->isFullscreen());
    EXPECT_EQ(m_window->getSize(), desktop);
    m_renderer->readPixels(frame);
    EXPECT_EQ(frame.pixel(desktop.width - 1, desktop.height - 1), Green);
    m_window->setFullscreen(false);
    m_platform->pumpEvents();
    EXPECT_EQ(m_window->getSize(), larger);

    m_window->setVSyncEnabled(true);
    EXPECT_TRUE(m_window->isVSyncEnabled());
}

TEST_F(RenderTest, QuadsDrawInOrderBlendAndClip)
{
    Quad clipped = quad(200, 100, 100, 100, NoTexture, Ogre::ColourValue::Red);
    clipped.clip = PixelRect(220, 120, 240, 130);
    const PixelBuffer frame = draw({
        quad(10, 10, 50, 40, NoTexture, Ogre::ColourValue::Red),
        quad(40, 30, 50, 40, NoTexture, Ogre::ColourValue::Green),
        quad(100, 100, 20, 20, NoTexture, Ogre::ColourValue(1.0f, 1.0f, 1.0f, 0.5f)),
        quad(150, 150, 20, 20, NoTexture, Ogre::ColourValue(1.0f, 1.0f, 1.0f, 0.0f)),
        clipped,
    });

    const struct
    {
        unsigned int x, y;
        std::uint32_t expected;
    } probes[] = {
        {10, 10, Red},     {39, 29, Red},     {40, 30, Green},   {59, 49, Green},   {89, 69, Green}, {90, 69, Black},
        {89, 70, Black},   {9, 10, Black},    {10, 9, Black},    {150, 150, Black}, {220, 120, Red}, {239, 129, Red},
        {219, 120, Black}, {240, 125, Black}, {230, 130, Black}, {200, 100, Black},
    };
    for (const auto& probe : probes)
        EXPECT_EQ(frame.pixel(probe.x, probe.y), probe.expected)
            << std::hex << "at " << std::dec << probe.x << "," << probe.y;

    // Half-transparent white over black is half grey.
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(frame.at(110, 110)[channel], 128, 1);
    EXPECT_EQ(m_renderer->getLastStatistics().quads, 4u);
}

TEST_F(RenderTest, PicturesDrawAsTheirFilesHold)
{
    // A small picture is packed into an atlas page, a wide one keeps its own texture.
    const struct
    {
        const char* name;
        unsigned int width, height;
        bool packed;
    } pictures[] = {{"small.png", 37, 23, true}, {"wide.png", 300, 20, false}};
    for (const auto& picture : pictures)
        writePicture(picture.name, pattern(picture.width, picture.height, picture.width));
    writePicture("alpha.png", pattern(16, 16, 3, false));
    publishFolder();

    unsigned int top = 5;
    std::vector<Quad> quads;
    for (const auto& picture : pictures)
    {
        const TextureId id = m_textures->acquire(picture.name);
        ASSERT_TRUE(m_textures->isDrawable(id)) << picture.name;
        EXPECT_EQ(m_textures->isPacked(id), picture.packed) << picture.name;
        EXPECT_EQ(m_textures->getSize(id), Rect2D(picture.width, picture.height));
        quads.push_back(quad(7, float(top), float(picture.width), float(picture.height), id));
        top += picture.height + 10;
    }
    // Each texture, packed or not, was made under the file's name in the default group although its file lies in
    // another, so that a lookup by name alone finds it.
    for (const auto& picture : pictures)
        EXPECT_TRUE(Ogre::TextureManager::getSingleton().getByName(picture.name, Ogre::RGN_DEFAULT)) << picture.name;

    const PixelBuffer frame = draw(quads);
    top = 5;
    for (const auto& picture : pictures)
    {
        expectPicture(frame, pattern(picture.width, picture.height, picture.width), 7, top);
        top += picture.height + 10;
    }

    // Reading a texture back gives the file's pixels, alpha included.
    const TextureId translucent = m_textures->acquire("alpha.png");
    PixelBuffer read;
    ASSERT_TRUE(m_textures->readPixels(translucent, read));
    EXPECT_EQ(read.rgba, pattern(16, 16, 3, false).rgba);
}

TEST_F(RenderTest, CompressedPictureLoadsAsItIs)
{
    // One 4x4 block of DXT1 in plain red: colour 0 is red in 5:6:5, every texel takes colour 0.
    std::string dds = ddsHeader(4, 4, Dxt1);
    appendLittleEndian(dds, 0x0000F800);
    appendLittleEndian(dds, 0);
    writeFile("red.dds", dds);
    publishFolder();

    const TextureId id = m_textures->acquire("red.dds");
    ASSERT_TRUE(m_textures->isDrawable(id));
    EXPECT_FALSE(m_textures->isPacked(id));
    const PixelBuffer frame = draw({quad(20, 20, 4, 4, id)});
    expectPicture(frame, solid(4, 4, Red), 20, 20);
    PixelBuffer read;
    EXPECT_FALSE(m_textures->readPixels(id, read));
}

TEST_F(RenderTest, BrokenOrMissingPictureIsLoggedOnceAndDrawsNothing)
{
    writeFile("broken.png", "\x89PNG\r\n\x1a\n but nothing of a picture follows");
    // A header that asks for a gigabyte, over sixteen bytes of data.
    writeFile("huge.dds", ddsHeader(16384, 16384, Dxt5) + std::string(16, '\0'));
    writeFile("short.dds", ddsHeader(64, 64, Dxt1) + std::string(8, '\0'));
    publishFolder();

    for (const char* name : {"broken.png", "huge.dds", "short.dds", "missing.png"})
    {
        m_errors.errors.clear();
        const TextureId first = m_textures->acquire(name);
        const TextureId second = m_textures->acquire(name);
        EXPECT_EQ(first, second);
        EXPECT_TRUE(m_textures->isValid(first));
        EXPECT_FALSE(m_textures->isDrawable(first));
        ASSERT_EQ(m_errors.errors.size(), 1u) << name;
        EXPECT_NE(m_errors.errors[0].find(name), std::string::npos);
        EXPECT_FALSE(Ogre::TextureManager::getSingleton().resourceExists(name, Ogre::RGN_DEFAULT)) << name;

        const PixelBuffer frame = draw({quad(10, 10, 30, 30, first)});
        EXPECT_EQ(frame.pixel(20, 20), Black) << name;
        EXPECT_EQ(m_renderer->getLastStatistics().quads, 0u);
        m_textures->release(first);
        m_textures->release(second);
        EXPECT_FALSE(m_textures->isValid(first));
    }
}

TEST_F(RenderTest, TextureGoesWithItsLastReference)
{
    writePicture("big.png", pattern(400, 300, 1));
    writePicture("little.png", pattern(8, 8, 2));
    publishFolder();

    for (const char* name : {"big.png", "little.png"})
    {
        TextureRef first(*m_textures, m_textures->acquire(name));
        const std::size_t pages = m_textures->getAtlasPageCount();
        {
            TextureRef second(*m_textures, m_textures->acquire(name));
            EXPECT_EQ(first.get(), second.get());
            TextureRef copy = second;
            EXPECT_EQ(m_textures->getReferenceCount(first.get()), 3u);
        }
        EXPECT_EQ(m_textures->getReferenceCount(first.get()), 1u);
        const TextureId id = first.get();
        first.reset();
        EXPECT_FALSE(m_textures->isValid(id)) << name;
        EXPECT_EQ(m_textures->getTextureCount(), 0u);
        EXPECT_EQ(m_textures->getAtlasPageCount(), pages);
    }
    for (const char* name : {"big.png", "little.png"})
        EXPECT_FALSE(Ogre::TextureManager::getSingleton().resourceExists(name, Ogre::RGN_DEFAULT)) << name;

    // The freed ids are not mistaken for the pictures that take their places.
    const TextureId old = m_textures->acquire("little.png");
    m_textures->release(old);
    const TextureId renewed = m_textures->acquire("little.png");
    EXPECT_NE(old, renewed);
    EXPECT_FALSE(m_textures->isValid(old));
    m_textures->release(renewed);
}

namespace
{

/// Small pages, so that a few dozen pictures fill several of them.
class AtlasTest : public RenderTest
{
protected:
    TextureCache::Settings cacheSettings() const override { return {128, 64}; }
};

} // namespace

TEST_F(AtlasTest, ManySmallPicturesStayExactWithoutBleedingInFewCalls)
{
    constexpr unsigned int Count = 60;
    constexpr unsigned int Side = 18;
    constexpr unsigned int Columns = 16;
    std::vector<TextureRef> refs;
    std::vector<PixelBuffer> sources;
    for (unsigned int i = 0; i < Count; ++i)
    {
        // Each a plain colour of its own, so that a neighbour bleeding in would show as another colour.
        const std::uint32_t colour = (i * 0x2F1B9u % 0xFFFFFFu) << 8 | 0xFF;
        sources.push_back(solid(Side - i % 5, Side - i % 3, colour));
        refs.emplace_back(*m_textures, m_textures->create(sources.back()));
        ASSERT_TRUE(m_textures->isPacked(refs.back().get()));
    }
    const std::size_t pages = m_textures->getAtlasPageCount();
    EXPECT_GT(pages, 1u);

    // Drawn at their own size, row after row.
    std::vector<Quad> quads;
    for (unsigned int i = 0; i < Count; ++i)
        quads.push_back(quad(float(i % Columns * 20), float(i / Columns * 20), float(sources[i].width),
                             float(sources[i].height), refs[i].get()));
    PixelBuffer frame = draw(quads);
    for (unsigned int i = 0; i < Count; ++i)
        expectPicture(frame, sources[i], i % Columns * 20, i / Columns * 20);

    const RenderStatistics& statistics = m_renderer->getLastStatistics();
    EXPECT_EQ(statistics.quads, Count);
    EXPECT_LE(statistics.batches, pages);
    EXPECT_EQ(m_window->getRenderWindow()->getStatistics().batchCount, statistics.batches);

    // Magnified three times, bilinear filtering reaches past each picture's edge: only its own border answers.
    constexpr unsigned int Magnified = 3;
    constexpr unsigned int Shown = 12;
    quads.clear();
    for (unsigned int i = 0; i < Shown; ++i)
        quads.push_back(quad(float(i % 4 * 60), float(i / 4 * 60), float(sources[i].width * Magnified),
                             float(sources[i].height * Magnified), refs[i].get()));
    frame = draw(quads);
    for (unsigned int i = 0; i < Shown; ++i)
        expectPicture(frame, solid(sources[i].width * Magnified, sources[i].height * Magnified, sources[i].pixel(0, 0)),
                      i % 4 * 60, i / 4 * 60);

    // A part of a picture, and plain quads in between, stay in the pictures' batch.
    const TextureId first = refs[0].get();
    Quad half = quad(0, 0, 8, 16, first);
    half.u1 = 0.5f;
    frame = draw({half, quad(20, 0, 4, 4, NoTexture, Ogre::ColourValue::Red), quad(30, 0, 4, 4, first)});
    EXPECT_EQ(m_renderer->getLastStatistics().batches, 1u);
    EXPECT_EQ(frame.pixel(7, 15), sources[0].pixel(0, 0));
    EXPECT_EQ(frame.pixel(8, 0), Black);
    EXPECT_EQ(frame.pixel(21, 1), Red);
}

TEST_F(AtlasTest, BatchedFrameEqualsTheQuadsDrawnOneByOne)
{
    // Overlapping pictures of two pages and of their own textures, half transparent, scaled, mirrored and clipped,
    // with plain quads between them: whatever the batches, the picture and its order must be those of one call per
    // quad, which a cache that packs nothing gives.
    struct Shown
    {
        unsigned int picture;
        float x, y, w, h;
        bool mirrored;
        float alpha;
    };
    constexpr Shown Scene[] = {
        {0, 0, 0, 320, 240, false, 1.0f}, {1, 10, 10, 18, 18, false, 1.0f},  {2, 20, 14, 36, 27, false, 0.6f},
        {3, 40, 20, 17, 30, true, 1.0f},  {4, 5, 60, 200, 120, false, 0.5f}, {5, 50, 50, 40, 40, false, 1.0f},
        {1, 52, 48, 18, 18, true, 0.8f},  {6, 100, 30, 51, 34, false, 1.0f}, {2, 140, 70, 24, 18, false, 1.0f},
    };
    const std::vector<std::pair<unsigned int, unsigned int>> sizes = {{320, 240}, {18, 18}, {24, 18}, {17, 30},
                                                                      {100, 80},  {40, 40}, {17, 17}};
    std::vector<PixelBuffer> pictures;
    for (unsigned int i = 0; i < sizes.size(); ++i)
        pictures.push_back(pattern(sizes[i].first, sizes[i].second, i, i % 2 == 0));

    const auto drawScene = [&](const TextureCache::Settings& settings, unsigned int& batches)
    {
        m_renderer.reset();
        m_textures = std::make_unique<TextureCache>(settings);
        m_renderer = std::make_unique<QuadRenderer>(*m_window, *m_textures);
        std::vector<TextureRef> refs;
        for (const PixelBuffer& picture : pictures)
            refs.emplace_back(*m_textures, m_textures->create(picture));
        std::vector<Quad> quads;
        for (const Shown& shown : Scene)
        {
            Quad q = quad(shown.x, shown.y, shown.w, shown.h, refs[shown.picture].get(),
                          Ogre::ColourValue(1.0f, 1.0f, 1.0f, shown.alpha));
            if (shown.mirrored)
                std::swap(q.u0, q.u1);
            quads.push_back(q);
            quads.push_back(quad(shown.x + 3, shown.y + 3, 4, 4, NoTexture, Ogre::ColourValue(0.2f, 0.9f, 0.4f, 0.7f)));
        }
        quads[4].clip = PixelRect(30, 20, 50, 35);
        const PixelBuffer frame = draw(quads);
        batches = m_renderer->getLastStatistics().batches;
        return frame;
    };

    unsigned int batched = 0;
    unsigned int oneByOne = 0;
    const PixelBuffer packed = drawScene(cacheSettings(), batched);
    const PixelBuffer reference = drawScene({128, 0}, oneByOne);
    EXPECT_LT(batched, oneByOne);
    unsigned int wrong = 0;
    for (unsigned int y = 0; y < Height; ++y)
        for (unsigned int x = 0; x < Width; ++x)
            if (packed.pixel(x, y) != reference.pixel(x, y) && wrong++ < 5)
                ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << packed.pixel(x, y) << " batched, "
                              << reference.pixel(x, y) << " one by one";
    EXPECT_EQ(wrong, 0u);
}

TEST_F(RenderTest, TextLandsWhereMeasuredForEachAlignment)
{
    FontCache& text = fonts();
    const std::string line = "Hello, Koro!";
    const TextExtent extent = text.measure("Body", line);
    ASSERT_GT(extent.width, 50.0f);
    EXPECT_EQ(extent.lineCount, 1u);
    EXPECT_EQ(extent.height, text.getLineHeight("Body"));

    const PixelRect box(20, 40, 300, 80);
    const struct
    {
        HorizontalAlignment alignment;
        float left;
    } cases[] = {
        {HorizontalAlignment::Left, box.left},
        {HorizontalAlignment::Centre, std::round(box.left + (box.right - box.left - extent.width) / 2)},
        {HorizontalAlignment::Right, std::round(box.right - extent.width)},
    };
    constexpr float SideBearing = 3.0f;
    for (const auto& c : cases)
    {
        TextStyle style;
        style.horizontal = c.alignment;
        style.vertical = VerticalAlignment::Middle;
        TextLayout layout;
        ASSERT_TRUE(text.layout("Body", line, box, style, layout));
        EXPECT_EQ(layout.bounds.left, c.left);
        EXPECT_FLOAT_EQ(layout.bounds.right - layout.bounds.left, extent.width);

        std::vector<Quad> quads;
        layout.appendQuads(quads, Ogre::ColourValue::White);
        const PixelRect ink = inkBounds(draw(quads));
        EXPECT_NEAR(ink.left, c.left, SideBearing) << int(c.alignment);
        EXPECT_NEAR(ink.right, c.left + extent.width, SideBearing) << int(c.alignment);
        EXPECT_GE(ink.top, box.top);
        EXPECT_LE(ink.bottom, box.bottom);
        EXPECT_LE(m_renderer->getLastStatistics().batches, 1u);
    }
}

TEST_F(RenderTest, WrappedTextStaysInItsBox)
{
    FontCache& text = fonts();
    const std::string sentence = "The quick brown fox jumps over the lazy dog, and a word like Donaudampfschiff too";
    const PixelRect box(30, 10, 150, 230);
    TextStyle style;
    style.shrinkToFit = false;
    TextLayout layout;
    ASSERT_TRUE(text.layout("Body", sentence, box, style, layout));
    EXPECT_GT(layout.lineCount, 3u);
    EXPECT_TRUE(layout.fits);
    EXPECT_EQ(layout.pixelSize, 20u);
    EXPECT_EQ(text.measure("Body", sentence, 1.0f, box.right - box.left).lineCount, layout.lineCount);
    for (const TextLayout::Glyph& glyph : layout.glyphs)
    {
        EXPECT_GE(glyph.x, box.left - 1);
        EXPECT_LE(glyph.x + glyph.width, box.right + 1);
    }

    std::vector<Quad> quads;
    layout.appendQuads(quads, Ogre::ColourValue::White);
    const PixelRect ink = inkBounds(draw(quads));
    EXPECT_GE(ink.left, box.left - 1);
    EXPECT_LE(ink.right, box.right + 1);
    EXPECT_LE(ink.bottom, box.top + layout.lineCount * text.getLineHeight("Body"));

    // Too much for a short box: the size shrinks until it fits, the block sits at the bottom.
    const PixelRect shortBox(30, 10, 150, 70);
    style.shrinkToFit = true;
    style.vertical = VerticalAlignment::Bottom;
    ASSERT_TRUE(text.layout("Body", sentence, shortBox, style, layout));
    EXPECT_LT(layout.pixelSize, 20u);
    EXPECT_TRUE(layout.fits);
    EXPECT_LE(layout.bounds.bottom - layout.bounds.top, shortBox.bottom - shortBox.top);
    EXPECT_EQ(layout.bounds.bottom, shortBox.bottom);

    // An unknown font is an error, not a crash.
    m_errors.errors.clear();
    EXPECT_FALSE(text.layout("Missing", sentence, box, style, layout));
    EXPECT_TRUE(layout.glyphs.empty());
    EXPECT_EQ(m_errors.errors.size(), 1u);
    EXPECT_FALSE(text.defineFont("Broken", "no-such-font.ttf", 12));
}

TEST_F(RenderTest, FrameOutlinesTheRectangle)
{
    std::vector<Quad> quads;
    appendFrame(quads, PixelRect(50, 60, 150, 120), 2, Ogre::ColourValue::Red);
    const PixelBuffer frame = draw(quads);
    const struct
    {
        unsigned int x, y;
        std::uint32_t expected;
    } probes[] = {{50, 60, Red},    {149, 119, Red}, {51, 61, Red},    {52, 62, Black}, {100, 90, Black},
                  {147, 90, Black}, {148, 90, Red},  {150, 90, Black}, {100, 118, Red}};
    for (const auto& probe : probes)
        EXPECT_EQ(frame.pixel(probe.x, probe.y), probe.expected) << probe.x << "," << probe.y;
}

TEST_F(RenderTest, RealInputArrivesAsPlainRecords)
{
    ASSERT_EQ(std::system("command -v xdotool >/dev/null"), 0) << "xdotool is missing: the package list installs it";
    const std::string window = std::to_string(m_window->getNativeHandle());
    // Tests running at the same time open their windows in the middle of the shared screen: this one moves aside.
    // Button and key go to the window itself; the move needs the pointer over it, and another window may cover
    // it for a moment, so the whole gesture is tried a few times.
    const std::string gesture = "xdotool windowmove --sync " + window + " 1500 700 windowraise " + window +
                                " mousemove --window " + window + " 30 40 click --window " + window +
                                " 1 click --window " + window + " 4 key --window " + window + " a";
    constexpr int Gestures = 3;
    constexpr int PumpsPerGesture = 50;
    std::vector<PlatformEvent> events;
    auto find = [&events](PlatformEventType type) -> const PlatformEvent*
    {
        const auto it = std::find_if(events.begin(), events.end(), [type](const auto& e) { return e.type == type; });
        return it == events.end() ? nullptr : &*it;
    };
    const PlatformEventType expected[] = {PlatformEventType::MouseMove,     PlatformEventType::MouseButtonDown,
                                          PlatformEventType::MouseButtonUp, PlatformEventType::MouseWheel,
                                          PlatformEventType::KeyDown,       PlatformEventType::Text,
                                          PlatformEventType::KeyUp};
    auto complete = [&] { return std::all_of(std::begin(expected), std::end(expected), find); };
    for (int attempt = 0; attempt < Gestures && !complete(); ++attempt)
    {
        events.clear();
        ASSERT_EQ(std::system(gesture.c_str()), 0);
        for (int pump = 0; pump < PumpsPerGesture && !complete(); ++pump)
        {
            m_platform->pumpEvents();
            PlatformEvent event;
            while (m_platform->pollEvent(event))
                events.push_back(event);
            usleep(10000);
        }
    }
    ASSERT_TRUE(complete());
    const PlatformEvent* press = find(PlatformEventType::MouseButtonDown);
    EXPECT_EQ(press->code, MouseButton::Left);
    EXPECT_EQ(press->x, 30);
    EXPECT_EQ(press->y, 40);
    EXPECT_EQ(find(PlatformEventType::MouseWheel)->relY, 1); // button 4 scrolls away from the user
    EXPECT_EQ(find(PlatformEventType::KeyDown)->code, 4);    // the scancode of A
    EXPECT_STREQ(find(PlatformEventType::Text)->text, "a");
}
