// The alpha mask of the sprites: built from real pictures loaded as the GUI loads them, and from locked pixels of
// other layouts and formats; the hit test against the rectangle in which the GUI actually draws the picture.

#include "core/Recorders.h"
#include "engine/core/Log.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/gui/PixelBuffer.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"
#include "sprites/TumoAlphaMask.h"
#include "support/GameFixture.h"
#include "support/Pictures.h"

#include <OgreHardwarePixelBuffer.h>
#include <OgrePixelFormat.h>
#include <OgreResourceGroupManager.h>
#include <OgreTextureManager.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Koro;
using Tumo::AlphaMask;
using Tumo::MaskOwner;
using Tumo::MaskRect;

constexpr const char* MediaGroup = "SpriteMedia";
constexpr std::uint8_t Transparent = 0;
constexpr std::uint8_t Opaque = 255;

/// A window of the real engine and a GUI whose elements load the pictures the test writes.
class AlphaMaskOnScreen : public ::testing::Test
{
protected:
    void open(unsigned int width, unsigned int height)
    {
        WindowSettings settings;
        settings.width = width;
        settings.height = height;
        settings.vsync = false;
        m_platform = std::make_unique<Platform>();
        m_window = std::make_unique<Window>(*m_platform, settings);
        m_gui = std::make_unique<GUIWindowManager>(*m_window);
    }

    void TearDown() override
    {
        m_gui.reset();
        m_window.reset();
        m_platform.reset();
    }

    /// Writes the picture and shows it on an element, which loads it as a texture of that name.
    GUIWindow& show(const std::string& name, const PixelBuffer& picture)
    {
        Testing::writeTextFile(m_media.path() / name, Testing::encodePng(picture));
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        if (groups.resourceGroupExists(MediaGroup))
            groups.removeResourceLocation(m_media.path().string(), MediaGroup);
        groups.addResourceLocation(m_media.path().string(), "FileSystem", MediaGroup);
        GUIWindow& element = *m_gui->requestImageElement(name);
        element.setImage(name);
        return element;
    }

    static PixelBuffer clearPicture(unsigned int width, unsigned int height)
    {
        PixelBuffer picture;
        picture.resize(width, height);
        for (unsigned int y = 0; y < height; ++y)
            for (unsigned int x = 0; x < width; ++x)
                std::fill(picture.at(x, y), picture.at(x, y) + 3, Opaque);
        return picture;
    }

    LogManager m_logs;
    Testing::ScratchDirectory m_media;
    std::unique_ptr<Platform> m_platform;
    std::unique_ptr<Window> m_window;
    std::unique_ptr<GUIWindowManager> m_gui;
};

TEST_F(AlphaMaskOnScreen, EachOwnerCountsTexelsFromItsOwnThreshold)
{
    open(320, 240);
    constexpr unsigned int Width = 64;
    constexpr unsigned int Height = 32;
    constexpr unsigned int Row = 3;
    const struct
    {
        unsigned int column;
        std::uint8_t alpha;
        bool forSprite;
        bool forLayer;
    } texels[] = {
        {10, Opaque, true, true}, {11, 15, false, false}, {12, 16, true, false},
        {13, 127, true, false},   {14, 128, true, true},  {15, Transparent, false, false},
    };
    PixelBuffer picture = clearPicture(Width, Height);
    for (const auto& texel : texels)
        picture.at(texel.column, Row)[3] = texel.alpha;
    show("thresholds.png", picture);

    AlphaMask sprite(MaskOwner::SpriteInteraction);
    AlphaMask layer(MaskOwner::SpriteLayer);
    ASSERT_TRUE(sprite.buildFromTexture("thresholds.png"));
    ASSERT_TRUE(layer.buildFromTexture("thresholds.png"));
    EXPECT_EQ(sprite.getThreshold(), 16);
    EXPECT_EQ(layer.getThreshold(), 128);

    std::size_t spriteBits = 0;
    std::size_t layerBits = 0;
    for (const auto& texel : texels)
    {
        EXPECT_EQ(sprite.isOpaque(texel.column, Row), texel.forSprite) << "alpha " << int(texel.alpha);
        EXPECT_EQ(layer.isOpaque(texel.column, Row), texel.forLayer) << "alpha " << int(texel.alpha);
        spriteBits += texel.forSprite;
        layerBits += texel.forLayer;
    }
    for (const AlphaMask* mask : {&sprite, &layer})
    {
        EXPECT_EQ(mask->getWidth(), int(Width));
        EXPECT_EQ(mask->getHeight(), int(Height));
        ASSERT_EQ(mask->getBits().getBitCount(), Width * Height);
        // Row after row from the top: column 10 of row 3 is bit 202.
        EXPECT_TRUE(mask->getBits().isBitset(202));
    }
    std::size_t setInSprite = 0;
    std::size_t setInLayer = 0;
    for (std::size_t bit = 0; bit < Width * Height; ++bit)
    {
        setInSprite += sprite.getBits().isBitset(bit);
        setInLayer += layer.getBits().isBitset(bit);
    }
    EXPECT_EQ(setInSprite, spriteBits);
    EXPECT_EQ(setInLayer, layerBits);

    // A name without a texture leaves the mask as it was.
    const BitArray before = sprite.getBits();
    EXPECT_FALSE(sprite.buildFromTexture("missing.png"));
    EXPECT_EQ(sprite.getBits(), before);
    EXPECT_EQ(sprite.getWidth(), int(Width));
}

TEST_F(AlphaMaskOnScreen, HitsAreWhereTheGuiDrawsOpaqueTexelsInAWideWindow)
{
    constexpr unsigned int WindowWidth = 640;
    constexpr unsigned int WindowHeight = 360;
    open(WindowWidth, WindowHeight);
    // An uneven pattern, drawn stretched unevenly and placed by a pivot, so that a mirrored, shifted or
    // pivot-blind test shows.
    const char* const rows[] = {
        "#..##.#.",
        "##....##",
        ".#.##...",
        "...#.###",
    };
    constexpr unsigned int Columns = 8;
    constexpr unsigned int Rows = std::size(rows);
    PixelBuffer picture = clearPicture(Columns, Rows);
    for (unsigned int y = 0; y < Rows; ++y)
        for (unsigned int x = 0; x < Columns; ++x)
            picture.at(x, y)[3] = rows[y][x] == '#' ? Opaque : Transparent;

    const UVector2 position({0.25f, 10.0f}, {0.2f, -5.0f});
    const UVector2 size({0.5f, 0.0f}, {0.0f, 150.0f});
    const UVector2 pivot({0.5f, 0.0f}, {0.2f, 0.0f});
    GUIWindow& element = show("pattern.png", picture);
    element.setPosition(position);
    element.setSize(size);
    element.setPivot(pivot);

    AlphaMask mask(MaskOwner::SpriteInteraction);
    ASSERT_TRUE(mask.buildFromTexture("pattern.png"));
    const MaskRect rect = AlphaMask::drawnRect(position, size, pivot, Rect2D(WindowWidth, WindowHeight));
    EXPECT_FLOAT_EQ(rect.left, 10.0f);
    EXPECT_FLOAT_EQ(rect.top, 37.0f);
    EXPECT_FLOAT_EQ(rect.width, 320.0f);
    EXPECT_FLOAT_EQ(rect.height, 150.0f);

    PixelBuffer frame;
    m_gui->readPixels(frame);
    ASSERT_EQ(frame.width, WindowWidth);
    // Pixels between a bright and a dark texel are blended; only the clear ones are compared, and a pixel at least
    // as bright as this lies in the half of the blend nearer the opaque texel.
    constexpr std::uint8_t Bright = 200;
    constexpr std::uint8_t Dark = 50;
    unsigned int bright = 0;
    unsigned int dark = 0;
    unsigned int wrong = 0;
    for (unsigned int y = 0; y < frame.height; ++y)
        for (unsigned int x = 0; x < frame.width; ++x)
        {
            const std::uint8_t red = frame.at(x, y)[0];
            if (red > Dark && red < Bright)
                continue;
            const bool drawn = red >= Bright;
            (drawn ? bright : dark) += 1;
            if (mask.hitTest(rect, x + 0.5f, y + 0.5f) != drawn && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << ", " << y << (drawn ? " drawn but missed" : " empty but hit");
        }
    EXPECT_EQ(wrong, 0u);
    // Nearly half of the picture's 320 x 150 pixels are opaque, a good part of them clearly so.
    EXPECT_GT(bright, 8000u);
    EXPECT_GT(dark, 150000u);
}

TEST_F(AlphaMaskOnScreen, MasksOfAPictureAreSharedPerThresholdAndMatchItsTexture)
{
    open(320, 240);
    constexpr unsigned int Width = 70;
    constexpr unsigned int Height = 9;
    // Every alpha value, unevenly spread; the second picture is its mirror image.
    const auto alphaAt = [](unsigned int x, unsigned int y) { return std::uint8_t((x * 37 + y * 101) % 256); };
    PixelBuffer picture = clearPicture(Width, Height);
    PixelBuffer mirrored = clearPicture(Width, Height);
    for (unsigned int y = 0; y < Height; ++y)
        for (unsigned int x = 0; x < Width; ++x)
        {
            picture.at(x, y)[3] = alphaAt(x, y);
            mirrored.at(Width - 1 - x, y)[3] = alphaAt(x, y);
        }
    // The mask as the texture of that name holds it, read back as the sprites did before the cache kept alphas.
    const auto readBack = [](const std::string& name, MaskOwner owner)
    {
        const Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().getByName(name);
        const Ogre::HardwarePixelBufferSharedPtr buffer = texture->getBuffer(0, 0);
        AlphaMask mask(owner);
        const Ogre::PixelBox& locked = buffer->lock(Ogre::Box(0, 0, texture->getWidth(), texture->getHeight()),
                                                    Ogre::HardwareBuffer::HBL_READ_ONLY);
        mask.buildFromPixels(locked, texture->getWidth(), texture->getHeight());
        buffer->unlock();
        return mask;
    };
    // A texture someone made under the picture's name before the GUI showed it: the GUI shows it as it is, and the
    // mask must follow it, not the file.
    const Ogre::TexturePtr foreign = Ogre::TextureManager::getSingleton().createManual(
        "foreign.png", Ogre::RGN_DEFAULT, Ogre::TEX_TYPE_2D, Width, Height, 0, Ogre::PF_A8R8G8B8, Ogre::TU_STATIC);
    foreign->getBuffer()->blitFromMemory(Ogre::PixelBox(Width, Height, 1, Ogre::PF_BYTE_RGBA, mirrored.rgba.data()));
    const struct
    {
        const char* name;
        bool shared;
    } cases[] = {{"own.png", true}, {"foreign.png", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        show(c.name, picture);
        const testing_support::AssertRecorder asserts;
        AlphaMask first(MaskOwner::SpriteInteraction);
        AlphaMask second(MaskOwner::SpriteInteraction);
        AlphaMask layer(MaskOwner::SpriteLayer);
        for (AlphaMask* mask : {&first, &second, &layer})
            ASSERT_TRUE(mask->buildFromTexture(c.name));
        EXPECT_EQ(&first.getBits() == &second.getBits(), c.shared);
        EXPECT_NE(&first.getBits(), &layer.getBits());
        for (const AlphaMask* mask : {&first, &layer})
        {
            const AlphaMask expected =
                readBack(c.name, mask == &first ? MaskOwner::SpriteInteraction : MaskOwner::SpriteLayer);
            EXPECT_EQ(mask->getWidth(), int(Width));
            EXPECT_EQ(mask->getHeight(), int(Height));
            EXPECT_EQ(mask->getBits(), expected.getBits());
        }
        // The texel format is checked, and found right, on either path.
        for (const auto& report : asserts.reports())
            EXPECT_NE(report.condition, 0);
    }
    Ogre::TextureManager::getSingleton().remove(foreign);
}

TEST(AlphaMaskPixels, RowsFollowThePitchAndOtherFormatsAreReportedAndReadSafely)
{
    constexpr unsigned int Width = 3;
    constexpr unsigned int Height = 2;
    const std::uint8_t alphas[Height][Width] = {{Transparent, Opaque, 16}, {Opaque, Transparent, 15}};
    const std::vector<bool> fromAlpha = {false, true, true, true, false, false};
    const std::vector<bool> allOpaque(Width * Height, true);
    const struct
    {
        const char* name;
        MaskOwner owner;
        Ogre::PixelFormat format;
        unsigned int rowPitch;
        bool wrongFormat;
        const std::vector<bool>& expected;
    } cases[] = {
        {"packed rows", MaskOwner::SpriteInteraction, Ogre::PF_A8R8G8B8, Width, false, fromAlpha},
        {"rows with opaque padding", MaskOwner::SpriteInteraction, Ogre::PF_A8R8G8B8, Width + 2, false, fromAlpha},
        {"alpha in another place", MaskOwner::SpriteInteraction, Ogre::PF_R8G8B8A8, Width + 1, true, fromAlpha},
        {"two bytes with alpha", MaskOwner::SpriteInteraction, Ogre::PF_BYTE_LA, Width, true, fromAlpha},
        {"three bytes, no alpha", MaskOwner::SpriteInteraction, Ogre::PF_R8G8B8, Width, true, allOpaque},
        {"one byte, no alpha", MaskOwner::SpriteLayer, Ogre::PF_L8, Width, true, allOpaque},
    };
    const struct
    {
        const char* function;
        const char* file;
    } sources[] = {
        {"Tumo::SpriteInteractionComponent::setSpriteImageFile", "src/TumoSpriteInteractionComponent"},
        {"Tumo::SpriteLayerComponent::setSpriteImageFile", "src/TumoSpriteLayerComponent"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::size_t texelBytes = Ogre::PixelUtil::getNumElemBytes(c.format);
        // Exactly the bytes of the box, so that reading past them is caught; padding is opaque white.
        std::vector<std::uint8_t> bytes(std::size_t(c.rowPitch) * Height * texelBytes);
        for (unsigned int y = 0; y < Height; ++y)
            for (unsigned int x = 0; x < c.rowPitch; ++x)
                Ogre::PixelUtil::packColour(Opaque, Opaque, Opaque, x < Width ? alphas[y][x] : Opaque, c.format,
                                            bytes.data() + (std::size_t(y) * c.rowPitch + x) * texelBytes);
        Ogre::PixelBox box(Width, Height, 1, c.format, bytes.data());
        box.rowPitch = c.rowPitch;
        box.slicePitch = std::size_t(c.rowPitch) * Height;

        const testing_support::AssertRecorder asserts;
        AlphaMask mask(c.owner);
        mask.buildFromPixels(box, Width, Height);
        for (unsigned int i = 0; i < Width * Height; ++i)
            EXPECT_EQ(mask.isOpaque(i % Width, i / Width), c.expected[i]) << "texel " << i;

        ASSERT_EQ(asserts.reports().size(), 1u);
        const auto& report = asserts.reports().front();
        EXPECT_EQ(report.condition == 0, c.wrongFormat);
        EXPECT_EQ(report.message, "Wrong pixel format");
        EXPECT_EQ(report.function, sources[int(c.owner)].function);
        EXPECT_EQ(report.file, sources[int(c.owner)].file);
    }
}

TEST(AlphaMaskPixels, OnlyPointsInsideANonEmptyRectangleCanHit)
{
    // Opaque but for the top right texel.
    std::vector<std::uint8_t> bytes(2 * 2 * 4, Opaque);
    bytes[1 * 4 + 3] = Transparent;
    const Ogre::PixelBox box(2, 2, 1, Ogre::PF_A8R8G8B8, bytes.data());
    AlphaMask mask(MaskOwner::SpriteInteraction);
    {
        const testing_support::AssertRecorder quiet;
        mask.buildFromPixels(box, 2, 2);
    }

    const MaskRect rect{100.0f, 50.0f, 40.0f, 20.0f};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* name;
        MaskRect rect;
        float x, y;
        bool hit;
    } cases[] = {
        {"top left texel", rect, 105.0f, 55.0f, true},
        {"transparent top right texel", rect, 125.0f, 55.0f, false},
        {"last point of the bottom right texel", rect, 139.9f, 69.9f, true},
        // Mapped to column 2 of row 0, that would be the first texel of row 1.
        {"right edge", rect, 140.0f, 55.0f, false},
        {"left of it", rect, 99.0f, 55.0f, false},
        {"above it", rect, 105.0f, 49.0f, false},
        {"below it", rect, 105.0f, 70.0f, false},
        {"no width", {100.0f, 50.0f, 0.0f, 20.0f}, 100.0f, 55.0f, false},
        {"no height", {100.0f, 50.0f, 40.0f, 0.0f}, 105.0f, 50.0f, false},
        {"negative size", {140.0f, 70.0f, -40.0f, -20.0f}, 105.0f, 55.0f, false},
        {"not a number", rect, nan, 55.0f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mask.hitTest(c.rect, c.x, c.y), c.hit) << c.name;

    mask.clear();
    EXPECT_FALSE(mask.hitTest(rect, 105.0f, 55.0f)) << "emptied mask";
    EXPECT_EQ(mask.getWidth(), 2);
}

} // namespace
