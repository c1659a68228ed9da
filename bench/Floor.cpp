#include "Floor.h"

#include <OgreCamera.h>
#include <OgreHardwareBufferManager.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreRenderQueueListener.h>
#include <OgreRenderWindow.h>
#include <OgreRenderable.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>
#include <OgreViewport.h>

#include <stb_image.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace Bench
{

namespace
{

constexpr unsigned int VerticesPerQuad = 4;
constexpr unsigned int IndicesPerQuad = 6;
constexpr unsigned int AtlasSide = 2048;
/// Each picture's cell on the page leaves a texel free on every side.
constexpr unsigned int AtlasCell = SpriteSide + 2;
constexpr unsigned int CellsPerRow = AtlasSide / AtlasCell;
/// Over the game's viewports, which leave this one alone since it is not updated with the window.
constexpr int ViewportZOrder = 100;
constexpr const char* MaterialName = "Bench/Floor";
constexpr const char* TexturePrefix = "Bench/Floor/";

struct Vertex
{
    float x, y, z;
    std::uint8_t rgba[4];
    float u, v;
};

struct DecodedPicture
{
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels{nullptr, stbi_image_free};
    unsigned int width = 0;
    unsigned int height = 0;
};

DecodedPicture decode(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int width = 0;
    int height = 0;
    int channels = 0;
    DecodedPicture picture;
    picture.pixels.reset(
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4));
    if (!picture.pixels)
        throw std::runtime_error("cannot decode " + file.string());
    picture.width = static_cast<unsigned int>(width);
    picture.height = static_cast<unsigned int>(height);
    return picture;
}

Ogre::PixelBox boxOf(const DecodedPicture& picture)
{
    return Ogre::PixelBox(picture.width, picture.height, 1, Ogre::PF_BYTE_RGBA, picture.pixels.get());
}

Ogre::TexturePtr makeTexture(const std::string& name, unsigned int width, unsigned int height)
{
    return Ogre::TextureManager::getSingleton().createManual(name, Ogre::RGN_DEFAULT, Ogre::TEX_TYPE_2D, width, height,
                                                             0, Ogre::PF_A8R8G8B8, Ogre::TU_STATIC);
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

class DrawFloor::Impl : public Ogre::RenderQueueListener, public Ogre::Renderable
{
public:
    struct Batch
    {
        Ogre::TexturePtr texture;
        std::size_t firstQuad;
        std::size_t quadCount;
    };

    Impl(Ogre::Root& root, Ogre::RenderWindow& window, const Scene& scene, unsigned int sprites);
    ~Impl() override;

    void postRenderQueues() override;
    const Ogre::MaterialPtr& getMaterial() const override { return m_material; }
    void getRenderOperation(Ogre::RenderOperation& op) override { op = m_operation; }
    void getWorldTransforms(Ogre::Matrix4* xform) const override { *xform = Ogre::Matrix4::IDENTITY; }
    Ogre::Real getSquaredViewDepth(const Ogre::Camera*) const override { return 0.0f; }
    const Ogre::LightList& getLights() const override { return m_noLights; }

    void addQuad(std::vector<Vertex>& vertices, float x, float y, float w, float h, float u0, float v0, float u1,
                 float v1) const;

    Ogre::Root& m_root;
    Ogre::RenderWindow& m_window;
    Ogre::SceneManager* m_scene = nullptr;
    Ogre::Viewport* m_viewport = nullptr;
    Ogre::MaterialPtr m_material;
    Ogre::Pass* m_pass = nullptr;
    Ogre::TextureUnitState* m_textureUnit = nullptr;
    std::unique_ptr<Ogre::VertexData> m_vertexData;
    std::unique_ptr<Ogre::IndexData> m_indexData;
    Ogre::RenderOperation m_operation;
    Ogre::LightList m_noLights;
    std::vector<Batch> m_batches;
    std::vector<Ogre::TexturePtr> m_textures;
};

DrawFloor::Impl::Impl(Ogre::Root& root, Ogre::RenderWindow& window, const Scene& scene, unsigned int sprites)
    : m_root(root), m_window(window)
{
    m_scene = root.createSceneManager();
    Ogre::Camera* camera = m_scene->createCamera("Bench/Floor/Camera");
    m_scene->getRootSceneNode()->attachObject(camera);
    m_viewport = window.addViewport(camera, ViewportZOrder);
    m_viewport->setAutoUpdated(false);
    m_viewport->setBackgroundColour(Ogre::ColourValue::Black);
    m_viewport->setClearEveryFrame(true);
    m_viewport->setOverlaysEnabled(false);
    m_viewport->setShadowsEnabled(false);
    m_viewport->setSkiesEnabled(false);
    m_scene->addRenderQueueListener(this);

    // The game's drawing state: blended, no depth, no lighting, bilinear clamped pictures.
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
    m_textureUnit->setTextureFiltering(Ogre::FO_LINEAR, Ogre::FO_LINEAR, Ogre::FO_NONE);
    m_material->load();

    std::vector<Vertex> vertices;
    std::vector<Ogre::TexturePtr> layers;
    for (unsigned int layer = 0; layer < LayerCount; ++layer)
    {
        const DecodedPicture picture = decode(scene.textureDirectory / scene.layerFiles[layer]);
        layers.push_back(makeTexture(TexturePrefix + scene.layerFiles[layer], picture.width, picture.height));
        layers.back()->getBuffer()->blitFromMemory(boxOf(picture));
    }
    Ogre::TexturePtr atlas = makeTexture(std::string(TexturePrefix) + "atlas", AtlasSide, AtlasSide);
    for (unsigned int i = 0; i < SpritePictureCount; ++i)
    {
        const DecodedPicture picture = decode(scene.textureDirectory / scene.spriteFiles[i]);
        const unsigned int x = i % CellsPerRow * AtlasCell + 1;
        const unsigned int y = i / CellsPerRow * AtlasCell + 1;
        atlas->getBuffer()->blitFromMemory(boxOf(picture), Ogre::Box(x, y, x + picture.width, y + picture.height));
    }

    const auto addLayer = [&](unsigned int layer)
    {
        m_batches.push_back({layers[layer], vertices.size() / VerticesPerQuad, 1});
        addQuad(vertices, 0.0f, 0.0f, WindowWidth, WindowHeight, 0.0f, 0.0f, 1.0f, 1.0f);
    };
    for (unsigned int layer = 0; layer + 1 < LayerCount; ++layer)
        addLayer(layer);
    m_batches.push_back({atlas, vertices.size() / VerticesPerQuad, sprites});
    for (unsigned int i = 0; i < sprites; ++i)
    {
        const SpritePlace place = spritePlace(i);
        const float u = static_cast<float>(place.picture % CellsPerRow * AtlasCell + 1) / AtlasSide;
        const float v = static_cast<float>(place.picture / CellsPerRow * AtlasCell + 1) / AtlasSide;
        const float side = static_cast<float>(SpriteSide) / AtlasSide;
        addQuad(vertices, place.x, place.y, SpriteSide, SpriteSide, u, v, u + side, v + side);
    }
    addLayer(LayerCount - 1);
    m_textures = layers;
    m_textures.push_back(atlas);

    Ogre::HardwareBufferManager& buffers = Ogre::HardwareBufferManager::getSingleton();
    m_vertexData = std::make_unique<Ogre::VertexData>();
    Ogre::VertexDeclaration* declaration = m_vertexData->vertexDeclaration;
    declaration->addElement(0, offsetof(Vertex, x), Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    declaration->addElement(0, offsetof(Vertex, rgba), Ogre::VET_UBYTE4_NORM, Ogre::VES_DIFFUSE);
    declaration->addElement(0, offsetof(Vertex, u), Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES);
    Ogre::HardwareVertexBufferSharedPtr vertexBuffer =
        buffers.createVertexBuffer(sizeof(Vertex), vertices.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    vertexBuffer->writeData(0, vertices.size() * sizeof(Vertex), vertices.data(), true);
    m_vertexData->vertexBufferBinding->setBinding(0, vertexBuffer);
    m_vertexData->vertexCount = vertices.size();

    const std::size_t quads = vertices.size() / VerticesPerQuad;
    std::vector<std::uint32_t> indices;
    constexpr std::uint32_t Corners[IndicesPerQuad] = {0, 1, 2, 2, 1, 3};
    for (std::size_t quad = 0; quad < quads; ++quad)
        for (std::uint32_t corner : Corners)
            indices.push_back(static_cast<std::uint32_t>(quad * VerticesPerQuad) + corner);
    m_indexData = std::make_unique<Ogre::IndexData>();
    m_indexData->indexBuffer = buffers.createIndexBuffer(Ogre::HardwareIndexBuffer::IT_32BIT, indices.size(),
                                                         Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    m_indexData->indexBuffer->writeData(0, indices.size() * sizeof(std::uint32_t), indices.data(), true);
    m_operation.vertexData = m_vertexData.get();
    m_operation.indexData = m_indexData.get();
    m_operation.operationType = Ogre::RenderOperation::OT_TRIANGLE_LIST;
    m_operation.useIndexes = true;
    setUseIdentityProjection(true);
    setUseIdentityView(true);
}

DrawFloor::Impl::~Impl()
{
    m_scene->removeRenderQueueListener(this);
    m_window.removeViewport(ViewportZOrder);
    Ogre::MaterialManager::getSingleton().remove(m_material);
    for (const Ogre::TexturePtr& texture : m_textures)
        Ogre::TextureManager::getSingleton().remove(texture);
    m_root.destroySceneManager(m_scene);
}

void DrawFloor::Impl::addQuad(std::vector<Vertex>& vertices, float x, float y, float w, float h, float u0, float v0,
                              float u1, float v1) const
{
    const float left = x * 2.0f / WindowWidth - 1.0f;
    const float right = (x + w) * 2.0f / WindowWidth - 1.0f;
    const float top = 1.0f - y * 2.0f / WindowHeight;
    const float bottom = 1.0f - (y + h) * 2.0f / WindowHeight;
    vertices.push_back({left, top, 0.0f, {255, 255, 255, 255}, u0, v0});
    vertices.push_back({left, bottom, 0.0f, {255, 255, 255, 255}, u0, v1});
    vertices.push_back({right, top, 0.0f, {255, 255, 255, 255}, u1, v0});
    vertices.push_back({right, bottom, 0.0f, {255, 255, 255, 255}, u1, v1});
}

void DrawFloor::Impl::postRenderQueues()
{
    for (const Batch& batch : m_batches)
    {
        m_textureUnit->setTexture(batch.texture);
        m_indexData->indexStart = batch.firstQuad * IndicesPerQuad;
        m_indexData->indexCount = batch.quadCount * IndicesPerQuad;
        m_scene->_injectRenderWithPass(m_pass, this, false);
    }
}

DrawFloor::DrawFloor(Ogre::Root& root, Ogre::RenderWindow& window, const Scene& scene, unsigned int sprites)
    : m_impl(std::make_unique<Impl>(root, window, scene, sprites))
{
}

DrawFloor::~DrawFloor() = default;

double DrawFloor::drawFrame()
{
    const auto start = std::chrono::steady_clock::now();
    Ogre::RenderWindow& window = m_impl->m_window;
    window._beginUpdate();
    window._updateViewport(m_impl->m_viewport, false);
    window._endUpdate();
    window.swapBuffers();
    return millisecondsSince(start);
}

double loadPictures(const Scene& scene)
{
    std::vector<std::string> files = scene.layerFiles;
    files.insert(files.end(), scene.spriteFiles.begin(), scene.spriteFiles.end());
    std::vector<Ogre::TexturePtr> textures;
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& file : files)
    {
        const DecodedPicture picture = decode(scene.textureDirectory / file);
        textures.push_back(makeTexture(TexturePrefix + file, picture.width, picture.height));
        textures.back()->getBuffer()->blitFromMemory(boxOf(picture));
    }
    const double milliseconds = millisecondsSince(start);
    for (const Ogre::TexturePtr& texture : textures)
        Ogre::TextureManager::getSingleton().remove(texture);
    return milliseconds;
}

} // namespace Bench
