#include "Scene.h"

#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace Bench
{

namespace
{

constexpr unsigned int Channels = 4;
constexpr const char* LevelListFile = "media/levels.xml";
constexpr const char* LevelsFolder = "media/levels";
constexpr const char* LoadingScreenFolder = "media/shared/textures/loading_screens";
/// Every level needs a loading screen; the generated ones show the dock's.
constexpr const char* LoadingScreenModel = "dock.dds";
constexpr const char* LevelFileSuffix = ".level.xml";
constexpr const char* LoadingScreenSuffix = ".dds";
/// The layers let the ones behind them show through bands and holes, as a dressed scene's do.
constexpr unsigned int FrameBorder = 48;
constexpr unsigned int BandHeight = 160;
constexpr unsigned int SpriteRadius = 30;

using Pixels = std::vector<std::uint8_t>;

void writePng(const fs::path& path, unsigned int width, unsigned int height, const Pixels& rgba)
{
    if (!stbi_write_png(path.c_str(), static_cast<int>(width), static_cast<int>(height), Channels, rgba.data(),
                        static_cast<int>(width * Channels)))
        throw std::runtime_error("cannot write the picture " + path.string());
}

void writeText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

void setPixel(Pixels& rgba, unsigned int width, unsigned int x, unsigned int y, std::array<std::uint8_t, 4> colour)
{
    std::copy(colour.begin(), colour.end(), rgba.begin() + (static_cast<std::size_t>(y) * width + x) * Channels);
}

std::uint8_t wave(unsigned int value, unsigned int period)
{
    return static_cast<std::uint8_t>(value * 255 / period);
}

/// Layer 0 is opaque sky and water; layer 1 a band of quay across the lower part; layer 2 a frame round the edge.
Pixels layerPicture(unsigned int layer)
{
    Pixels rgba(static_cast<std::size_t>(WindowWidth) * WindowHeight * Channels, 0);
    for (unsigned int y = 0; y < WindowHeight; ++y)
        for (unsigned int x = 0; x < WindowWidth; ++x)
        {
            const std::uint8_t shade = wave((x * 3 + y * (layer + 1)) % 256, 256);
            bool opaque = true;
            if (layer == 1)
                opaque = y >= WindowHeight - BandHeight || (x / 64 + y / 64) % 7 == 0;
            else if (layer == 2)
                opaque = x < FrameBorder || y < FrameBorder || x >= WindowWidth - FrameBorder ||
                         y >= WindowHeight - FrameBorder;
            if (opaque)
                setPixel(
                    rgba, WindowWidth, x, y,
                    {static_cast<std::uint8_t>(40 + layer * 60), shade, static_cast<std::uint8_t>(255 - shade), 255});
        }
    return rgba;
}

/// A disc with a soft edge and its own colour and rings, transparent around it: each picture differs.
Pixels spritePicture(unsigned int index)
{
    Pixels rgba(static_cast<std::size_t>(SpriteSide) * SpriteSide * Channels, 0);
    const float centre = (SpriteSide - 1) / 2.0f;
    for (unsigned int y = 0; y < SpriteSide; ++y)
        for (unsigned int x = 0; x < SpriteSide; ++x)
        {
            const float distance = std::hypot(x - centre, y - centre);
            if (distance > SpriteRadius + 1.0f)
                continue;
            const float edge = std::clamp(SpriteRadius + 1.0f - distance, 0.0f, 1.0f);
            const unsigned int ring = static_cast<unsigned int>(distance) / (2 + index % 5);
            setPixel(rgba, SpriteSide, x, y,
                     {static_cast<std::uint8_t>(index * 53 % 256), static_cast<std::uint8_t>(index * 97 % 256),
                      static_cast<std::uint8_t>(ring % 2 ? 255 : index % 256),
                      static_cast<std::uint8_t>(std::lround(edge * 255))});
        }
    return rgba;
}

std::string fraction(float value)
{
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof(text), value);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

std::string levelText(const std::string& name, const Scene& scene, unsigned int sprites)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Level name=\"";
    xml.append(name).append("\">\n");
    xml += "    <Properties>\n"
           "        <Property name=\"m_DefaultPlayerSpawnPosition\" value=\"0 0 0\"/>\n"
           "        <Property name=\"m_DefaultPlayerSpawnRotation\" value=\"0 0 0\"/>\n"
           "    </Properties>\n"
           "    <GameObject name=\"ground\">\n"
           "        <Component type=\"Entity\">\n"
           "            <Properties>\n"
           "                <Property name=\"m_MaterialName\" value=\"ground_detailed\"/>\n"
           "            </Properties>\n"
           "        </Component>\n"
           "    </GameObject>\n";
    for (unsigned int layer = 0; layer < LayerCount; ++layer)
    {
        xml.append("    <GameObject name=\"layer_").append(std::to_string(layer)).append("\">\n");
        xml += "        <Component type=\"SpriteLayer\">\n            <Properties>\n";
        xml.append("                <Property name=\"m_SpriteImageFile\" value=\"")
            .append(scene.layerFiles[layer])
            .append("\"/>\n");
        xml.append("                <Property name=\"m_LayerZValue\" value=\"")
            .append(std::to_string(layer))
            .append("\"/>\n");
        xml += "            </Properties>\n        </Component>\n";
        // The sprites lie behind the front layer, as a scene's things to find lie behind what hides them.
        if (layer + 1 == LayerCount)
            for (unsigned int i = 0; i < sprites; ++i)
            {
                const SpritePlace place = spritePlace(i);
                xml.append("        <GameObject name=\"").append(Scene::spriteName(i)).append("\">\n");
                xml += "            <Component type=\"SpriteInteraction\">\n                <Properties>\n";
                xml.append("                    <Property name=\"m_SpriteImageFile\" value=\"")
                    .append(scene.spriteFiles[place.picture])
                    .append("\"/>\n");
                xml.append("                    <Property name=\"m_SpritePosition\" value=\"")
                    .append(fraction(static_cast<float>(place.x) / WindowWidth))
                    .append(" 0 ")
                    .append(fraction(static_cast<float>(place.y) / WindowHeight))
                    .append(" 0\"/>\n");
                xml += "                </Properties>\n            </Component>\n        </GameObject>\n";
            }
        xml += "    </GameObject>\n";
    }
    xml += "</Level>\n";
    return xml;
}

/// The level list of the copy, with the generated levels after the game's own.
std::string levelList(const fs::path& listFile, const std::vector<SceneLevel>& levels)
{
    std::ifstream in(listFile, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind("</Levels>");
    if (end == std::string::npos)
        throw std::runtime_error("the level list " + listFile.string() + " has no </Levels>");
    std::string added;
    for (const SceneLevel& level : levels)
        added.append("    <Level name=\"").append(level.name).append("\"/>\n");
    text.insert(end, added);
    return text;
}

} // namespace

SpritePlace spritePlace(unsigned int index)
{
    return {SpriteStepX * index % SpriteSpanX, SpriteStepY * index % SpriteSpanY, index % SpritePictureCount};
}

std::string Scene::spriteName(unsigned int index)
{
    return "sprite_" + std::to_string(index);
}

Scene writeScene(const fs::path& stagedGame, const fs::path& scratch, const std::vector<SceneLevel>& levels)
{
    if (levels.empty())
        throw std::invalid_argument("a scene needs a level");
    Scene scene;
    scene.gameDirectory = scratch / "game";
    fs::copy(stagedGame, scene.gameDirectory, fs::copy_options::recursive);
    scene.textureDirectory = scene.gameDirectory / LevelsFolder / levels.front().name / "textures";
    fs::create_directories(scene.textureDirectory);

    for (unsigned int layer = 0; layer < LayerCount; ++layer)
    {
        scene.layerFiles.push_back("bench_layer_" + std::to_string(layer) + ".png");
        writePng(scene.textureDirectory / scene.layerFiles.back(), WindowWidth, WindowHeight, layerPicture(layer));
    }
    for (unsigned int picture = 0; picture < SpritePictureCount; ++picture)
    {
        scene.spriteFiles.push_back("bench_sprite_" + std::to_string(picture) + ".png");
        writePng(scene.textureDirectory / scene.spriteFiles.back(), SpriteSide, SpriteSide, spritePicture(picture));
    }

    const fs::path levelsFolder = scene.gameDirectory / LevelsFolder;
    const fs::path loadingScreens = scene.gameDirectory / LoadingScreenFolder;
    for (const SceneLevel& level : levels)
    {
        writeText(levelsFolder / level.name / (level.name + LevelFileSuffix),
                  levelText(level.name, scene, level.sprites));
        fs::copy_file(loadingScreens / LoadingScreenModel, loadingScreens / (level.name + LoadingScreenSuffix));
    }
    const fs::path listFile = scene.gameDirectory / LevelListFile;
    writeText(listFile, levelList(listFile, levels));
    return scene;
}

} // namespace Bench
