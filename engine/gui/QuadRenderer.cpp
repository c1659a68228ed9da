#include "engine/gui/QuadRenderer.h"

#include "engine/core/Log.h"
#include "engine/platform/Window.h"

#include <OgreCamera.h>
#include <OgreHardwareBufferManager.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreRenderQueueListener.h>
#include <OgreRenderWindow.h>
#include <OgreRenderable.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>
#include <OgreViewport.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace Koro
{

namespace
{

constexpr unsigned int VerticesPerQuad = 4;
constexpr unsigned int IndicesPerQuad = 6;
/// The smallest vertex buffer made; it doubles when a frame needs more.
constexpr std::size_t InitialQuadCapacity = 1024;
constexpr const char* MaterialName = "Koro/QuadRenderer";
constexpr const char* CameraName = "Koro/QuadRenderer/Camera";

struct Vertex
{
    float x, y, z;
    std::uint8_t rgba[4];
    float u, v;
};

/// A run of consecutive quads on one page: one draw call.
struct Batch
{
    std::uint32_t page;
    std::uint32_t firstQuad;
    std::uint32_t quadCount;
};

std::uint8_t toByte(float channel)
{
    return static_cast<std::uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
}

PixelRect intersect(const PixelRect& a, const PixelRect& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

} // namespace

void appendFrame(std::vector<Quad>& quads, const PixelRect& rect, float thickness, const Ogre::ColourValue& colour,
                 const PixelRect& clip)
{
    const float width = rect.right - rect.left;
    const float height = rect.bottom - rect.top;
    if (width <= 0.0f || height <= 0.0f || thickness <= 0.0f)
        return;
    // Thicker than half the rectangle, the outline is the whole rectangle.
    const float across = std::min(thickness, width / 2.0f);
    const float down = std::min(thickness, height / 2.0f);
    const float sideHeight = height - 2.0f * down;
    const struct
    {
        float x, y, w, h;
    } sides[] = {
        {rect.left, rect.top, width, down},
        {rect.left, rect.bottom - down, width, down},
        {rect.left, rect.top + down, across, sideHeight},
        {rect.right - across, rect.top + down, across, sideHeight},
    };
    for (const auto& side : sides)
    {
        if (side.w <= 0.0f || side.h <= 0.0f)
            continue;
        Quad quad;
        quad.x = side.x;
        quad.y = side.y;
        quad.width = side.w;
        quad.height = side.h;
        quad.colour = colour;
        quad.clip = clip;
        quads.push_back(quad);
    }
}

class QuadRenderer::Impl : public Ogre::RenderQueueListener, public Ogre::Renderable
{
public:
    Impl(Window& window, TextureCache& textures);
    ~Impl() override;

    void build();
    void draw(bool present);

    // Ogre::RenderQueueListener: the quads go after everything else OGRE draws.
    void postRenderQueues() override;

    // Ogre::Renderable: one batch, placed directly in clip space.
    const Ogre::MaterialPtr& getMaterial() const override { return m_material; }
    void getRenderOperation(Ogre::RenderOperation& op) override { op = m_operation; }
    void getWorldTransforms(Ogre::Matrix4* xform) const override { *xform = Ogre::Matrix4::IDENTITY; }
    Ogre::Real getSquaredViewDepth(const Ogre::Camera*) const override { return 0.0f; }
    const Ogre::LightList& getLights() const override { return m_noLights; }

    Window& m_window;
    TextureCache& m_textures;
    Ogre::SceneManager* m_scene = nullptr;
    Ogre::Camera* m_camera = nullptr;
    Ogre::Viewport* m_viewport = nullptr;
    Ogre::MaterialPtr m_material;
    Ogre::Pass* m_pass = nullptr;
    Ogre::TextureUnitState* m_textureUnit = nullptr;

    std::unique_ptr<Ogre::VertexData> m_vertexData;
    std::unique_ptr<Ogre::IndexData> m_indexData;
    Ogre::HardwareVertexBufferSharedPtr m_vertexBuffer;
    std::size_t m_quadCapacity = 0;
    Ogre::RenderOperation m_operation;
    Ogre::LightList m_noLights;

    std::vector<Quad> m_quads;
    /// What the screen shows, to tell a real change from a list rebuilt alike.
    std::vector<Quad> m_drawnQuads;
    std::vector<Vertex> m_vertices;
    std::vector<Batch> m_batches;
    RenderStatistics m_statistics;
    Rect2D m_presentedSize;
    bool m_dirty = true;
    bool m_forced = true;

private:
    void reserve(std::size_t quads);
};

QuadRenderer::Impl::Impl(Window& window, TextureCache& textures) : m_window(window), m_textures(textures)
{
    Ogre::Root& root = window.getRoot();
    m_scene = root.createSceneManager();
    m_camera = m_scene->createCamera(CameraName);
    m_scene->getRootSceneNode()->attachObject(m_camera);
    m_viewport = window.getRenderWindow()->addViewport(m_camera);
    m_viewport->setBackgroundColour(Ogre::ColourValue::Black);
    m_viewport->setClearEveryFrame(true);
    m_viewport->setOverlaysEnabled(false);
    m_viewport->setShadowsEnabled(false);
    m_viewport->setSkiesEnabled(false);
    m_scene->addRenderQueueListener(this);

    m_material = Ogre::MaterialManager::getSingleton().create(MaterialName, Ogre::RGN_INTERNAL);
    m_pass = m_material->getTechnique(0)->getPass(0);
    m_pass->setLightingEnabled(false);
    m_pass->setDepthCheckEnabled(false);
    m_pass->setDepthWriteEnabled(false);
    m_pass->setCullingMode(Ogre::CULL_NONE);
    m_pass->setManualCullingMode(Ogre::MANUAL_CULL_NONE);
    m_pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    m_pass->setFog(true, Ogre::FOG_NONE);
    m_textureUnit = m_pass->createTextureUnitState();
    m_textureUnit->setTextureAddressingMode(Ogre::TextureUnitState::TAM_CLAMP);
    // Bilinear for scaled pictures; at their own size every fragment lands on a texel centre and reads it alone.
    m_textureUnit->setTextureFiltering(Ogre::FO_LINEAR, Ogre::FO_LINEAR, Ogre::FO_NONE);
    m_material->load();

    m_vertexData = std::make_unique<Ogre::VertexData>();
    Ogre::VertexDeclaration* declaration = m_vertexData->vertexDeclaration;
    declaration->addElement(0, offsetof(Vertex, x), Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    declaration->addElement(0, offsetof(Vertex, rgba), Ogre::VET_UBYTE4_NORM, Ogre::VES_DIFFUSE);
    declaration->addElement(0, offsetof(Vertex, u), Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES);
    m_indexData = std::make_unique<Ogre::IndexData>();
    m_operation.vertexData = m_vertexData.get();
    m_operation.indexData = m_indexData.get();
    m_operation.operationType = Ogre::RenderOperation::OT_TRIANGLE_LIST;
    m_operation.useIndexes = true;
    setUseIdentityProjection(true);
    setUseIdentityView(true);
    reserve(InitialQuadCapacity);
}

QuadRenderer::Impl::~Impl()
{
    m_scene->removeRenderQueueListener(this);
    m_window.getRenderWindow()->removeViewport(m_viewport->getZOrder());
    Ogre::MaterialManager::getSingleton().remove(m_material);
    m_window.getRoot().destroySceneManager(m_scene);
}

void QuadRenderer::Impl::reserve(std::size_t quads)
{
    if (quads <= m_quadCapacity)
        return;
    std::size_t capacity = std::max(m_quadCapacity * 2, InitialQuadCapacity);
    while (capacity < quads)
        capacity *= 2;

    Ogre::HardwareBufferManager& buffers = Ogre::HardwareBufferManager::getSingleton();
    m_vertexBuffer = buffers.createVertexBuffer(sizeof(Vertex), capacity * VerticesPerQuad,
                                                Ogre::HardwareBuffer::HBU_DYNAMIC_WRITE_ONLY_DISCARDABLE);
    m_vertexData->vertexBufferBinding->setBinding(0, m_vertexBuffer);

    // Every quad is two triangles over its four corners; the pattern never changes, so it is written once.
    Ogre::HardwareIndexBufferSharedPtr indexBuffer = buffers.createIndexBuffer(
        Ogre::HardwareIndexBuffer::IT_32BIT, capacity * IndicesPerQuad, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    std::vector<std::uint32_t> indices(capacity * IndicesPerQuad);
    constexpr std::uint32_t Corners[IndicesPerQuad] = {0, 1, 2, 2, 1, 3};
    for (std::size_t quad = 0; quad < capacity; ++quad)
        for (unsigned int i = 0; i < IndicesPerQuad; ++i)
            indices[quad * IndicesPerQuad + i] = static_cast<std::uint32_t>(quad * VerticesPerQuad) + Corners[i];
    indexBuffer->writeData(0, indices.size() * sizeof(std::uint32_t), indices.data(), true);
    m_indexData->indexBuffer = indexBuffer;

    m_quadCapacity = capacity;
    m_vertices.reserve(capacity * VerticesPerQuad);
}

void QuadRenderer::Impl::build()
{
    m_vertices.clear();
    m_batches.clear();
    m_statistics = RenderStatistics();
    const float width = static_cast<float>(m_viewport->getActualWidth());
    const float height = static_cast<float>(m_viewport->getActualHeight());
    if (width <= 0.0f || height <= 0.0f)
        return;
    const PixelRect screen(0.0f, 0.0f, width, height);
    const float toClipX = 2.0f / width;
    const float toClipY = 2.0f / height;

    std::uint32_t page = 0;
    std::uint32_t drawn = 0;
    for (const Quad& quad : m_quads)
    {
        if (quad.colour.a <= 0.0f || quad.width <= 0.0f || quad.height <= 0.0f)
            continue;
        const TextureRegion* region = nullptr;
        if (quad.texture != NoTexture)
        {
            region = m_textures.getRegion(quad.texture);
            // A picture that failed to load draws nothing, not a plain rectangle.
            if (!region)
                continue;
        }
        const PixelRect placed(quad.x, quad.y, quad.x + quad.width, quad.y + quad.height);
        const PixelRect shown = intersect(intersect(placed, quad.clip), screen);
        if (shown.isEmpty())
            continue;

        float u[2];
        float v[2];
        if (region)
        {
            // The clipped corners' places in the picture, then on the page.
            const float fx[2] = {(shown.left - placed.left) / quad.width, (shown.right - placed.left) / quad.width};
            const float fy[2] = {(shown.top - placed.top) / quad.height, (shown.bottom - placed.top) / quad.height};
            for (int i = 0; i < 2; ++i)
            {
                const float pictureU = quad.u0 + (quad.u1 - quad.u0) * fx[i];
                const float pictureV = quad.v0 + (quad.v1 - quad.v0) * fy[i];
                u[i] = region->u0 + (region->u1 - region->u0) * std::clamp(pictureU, 0.0f, 1.0f);
                v[i] = region->v0 + (region->v1 - region->v0) * std::clamp(pictureV, 0.0f, 1.0f);
            }
        }
        else
        {
            region = &m_textures.getWhiteRegion(m_batches.empty() ? page : m_batches.back().page);
            u[0] = u[1] = region->u0;
            v[0] = v[1] = region->v0;
        }

        if (m_batches.empty() || m_batches.back().page != region->page)
            m_batches.push_back({region->page, drawn, 0});
        ++m_batches.back().quadCount;
        page = region->page;
        ++drawn;

        Vertex corner;
        corner.z = 0.0f;
        corner.rgba[0] = toByte(quad.colour.r);
        corner.rgba[1] = toByte(quad.colour.g);
        corner.rgba[2] = toByte(quad.colour.b);
        corner.rgba[3] = toByte(quad.colour.a);
        const float left = shown.left * toClipX - 1.0f;
        const float right = shown.right * toClipX - 1.0f;
        const float top = 1.0f - shown.top * toClipY;
        const float bottom = 1.0f - shown.bottom * toClipY;
        const struct
        {
            float x, y, u, v;
        } corners[VerticesPerQuad] = {
            {left, top, u[0], v[0]}, {left, bottom, u[0], v[1]}, {right, top, u[1], v[0]}, {right, bottom, u[1], v[1]}};
        for (const auto& c : corners)
        {
            corner.x = c.x;
            corner.y = c.y;
            corner.u = c.u;
            corner.v = c.v;
            m_vertices.push_back(corner);
        }
    }

    reserve(drawn);
    if (!m_vertices.empty())
        m_vertexBuffer->writeData(0, m_vertices.size() * sizeof(Vertex), m_vertices.data(), true);
    m_vertexData->vertexStart = 0;
    m_vertexData->vertexCount = m_vertices.size();
    m_statistics.quads = drawn;
    m_statistics.batches = static_cast<unsigned int>(m_batches.size());
}

void QuadRenderer::Impl::postRenderQueues()
{
    for (const Batch& batch : m_batches)
    {
        const Ogre::TexturePtr& page = m_textures.getPageTexture(batch.page);
        if (!page)
            continue;
        m_textureUnit->setTexture(page);
        m_indexData->indexStart = static_cast<std::size_t>(batch.firstQuad) * IndicesPerQuad;
        m_indexData->indexCount = static_cast<std::size_t>(batch.quadCount) * IndicesPerQuad;
        m_operation.indexData = m_indexData.get();
        m_scene->_injectRenderWithPass(m_pass, this, false);
    }
}

void QuadRenderer::Impl::draw(bool present)
{
    Ogre::RenderWindow* target = m_window.getRenderWindow();
    build();
    const Rect2D size = m_window.getSize();
    if (size != m_presentedSize)
    {
        // Software GL learns of a new window size only when a frame is presented; until then it draws into
        // buffers of the old size. One frame more after a resize, and the one that counts has the right size.
        target->update(false);
        target->swapBuffers();
        m_presentedSize = size;
    }
    target->update(false);
    if (present)
        target->swapBuffers();
}

QuadRenderer::QuadRenderer(Window& window, TextureCache& textures) : m_impl(std::make_unique<Impl>(window, textures)) {}

QuadRenderer::~QuadRenderer() = default;

std::vector<Quad>& QuadRenderer::editQuads()
{
    m_impl->m_dirty = true;
    return m_impl->m_quads;
}

const std::vector<Quad>& QuadRenderer::getQuads() const
{
    return m_impl->m_quads;
}

void QuadRenderer::invalidate()
{
    m_impl->m_forced = true;
}

const Ogre::ColourValue& QuadRenderer::getClearColour() const
{
    return m_impl->m_viewport->getBackgroundColour();
}

void QuadRenderer::setClearColour(const Ogre::ColourValue& colour)
{
    if (colour == m_impl->m_viewport->getBackgroundColour())
        return;
    m_impl->m_viewport->setBackgroundColour(colour);
    m_impl->m_forced = true;
}

// Comparing lists bytewise needs quads without padding.
static_assert(std::is_trivially_copyable_v<Quad> && sizeof(Quad) == 17 * sizeof(float));

bool QuadRenderer::renderFrame()
{
    Impl& impl = *m_impl;
    Window& window = impl.m_window;
    if (!impl.m_forced && !window.isDamaged())
    {
        if (!impl.m_dirty)
            return false;
        // A caller may rebuild an unchanged list every frame; that alone is no reason to draw.
        if (impl.m_quads.size() == impl.m_drawnQuads.size() &&
            (impl.m_quads.empty() ||
             std::memcmp(impl.m_quads.data(), impl.m_drawnQuads.data(), impl.m_quads.size() * sizeof(Quad)) == 0))
        {
            impl.m_dirty = false;
            return false;
        }
    }
    // A minimised window shows nothing; restoring it damages it, so the frame is drawn then.
    if (window.isMinimised())
        return false;
    impl.draw(true);
    impl.m_drawnQuads = impl.m_quads;
    impl.m_dirty = false;
    impl.m_forced = false;
    window.clearDamage();
    return true;
}

void QuadRenderer::readPixels(PixelBuffer& out)
{
    m_impl->draw(false);
    Ogre::RenderWindow* target = m_impl->m_window.getRenderWindow();
    const unsigned int width = target->getWidth();
    const unsigned int height = target->getHeight();
    out.resize(width, height);
    const Ogre::PixelBox box(width, height, 1, Ogre::PF_BYTE_RGBA, out.rgba.data());
    target->copyContentsToMemory(Ogre::Box(0, 0, width, height), box, Ogre::RenderTarget::FB_BACK);
    for (std::size_t i = 3; i < out.rgba.size(); i += PixelBuffer::BytesPerPixel)
        out.rgba[i] = 255;
}

const RenderStatistics& QuadRenderer::getLastStatistics() const
{
    return m_impl->m_statistics;
}

} // namespace Koro
