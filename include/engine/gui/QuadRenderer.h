#pragma once
/// Draws the GUI: each frame one flat list of quads, back to front, over the window's clear colour.
///
/// A quad is a rectangle in window pixels (origin top left) with a colour and alpha, optionally a picture from the
/// `TextureCache` (a part of it given by a UV rectangle in the picture's own 0..1 space) and optionally a clip
/// rectangle. Consecutive quads whose pictures lie on one page are drawn in a single call, plain quads join the
/// page around them, so the number of draw calls is the number of page changes, not of quads. Clipping is done on
/// the quads themselves and never splits a batch.
///
/// The caller edits the list through `editQuads`, then calls `renderFrame` once per frame: it draws only when the
/// list differs from the one on screen, the window was damaged or `invalidate` was called. Storage is kept between
/// frames, so a steady scene allocates nothing. Create it after the `Window` and the `TextureCache`, destroy it
/// before them.

#include "engine/gui/PixelBuffer.h"
#include "engine/gui/TextureCache.h"

#include <OgreColourValue.h>

#include <limits>
#include <memory>
#include <vector>

namespace Koro
{

class Window;

/// A rectangle in window pixels: left and top inside, right and bottom outside.
struct PixelRect
{
    float left = -std::numeric_limits<float>::max();
    float top = -std::numeric_limits<float>::max();
    float right = std::numeric_limits<float>::max();
    float bottom = std::numeric_limits<float>::max();

    constexpr PixelRect() = default;
    constexpr PixelRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    bool isEmpty() const { return right <= left || bottom <= top; }
};

struct Quad
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    TextureId texture = NoTexture;
    /// The part of the picture shown; u0 > u1 or v0 > v1 mirrors it.
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 1.0f;
    float v1 = 1.0f;
    Ogre::ColourValue colour = Ogre::ColourValue::White;
    /// Nothing outside it is drawn; unbounded by default.
    PixelRect clip;
};

struct RenderStatistics
{
    unsigned int quads = 0;   ///< quads that reached the screen
    unsigned int batches = 0; ///< draw calls
};

/// Appends the outline of a rectangle as four plain quads lying inside it.
void appendFrame(std::vector<Quad>& quads, const PixelRect& rect, float thickness, const Ogre::ColourValue& colour,
                 const PixelRect& clip = PixelRect());

class QuadRenderer
{
public:
    QuadRenderer(Window& window, TextureCache& textures);
    QuadRenderer(const QuadRenderer&) = delete;
    QuadRenderer& operator=(const QuadRenderer&) = delete;
    ~QuadRenderer();

    /// The list to draw, for editing; the next `renderFrame` compares it with the one on screen.
    std::vector<Quad>& editQuads();
    const std::vector<Quad>& getQuads() const;
    /// Makes the next `renderFrame` draw, for a change the list does not show.
    void invalidate();

    const Ogre::ColourValue& getClearColour() const;
    void setClearColour(const Ogre::ColourValue& colour);

    /// Draws and presents the list when something visible changed; true when it drew.
    bool renderFrame();
    /// Draws the list into the back buffer and copies the window's pixels out (opaque: alpha is 255).
    void readPixels(PixelBuffer& out);
    /// What the last drawing sent to the screen.
    const RenderStatistics& getLastStatistics() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Koro
