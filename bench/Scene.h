#pragma once
/// The crowded scene the benchmark plays: a scratch copy of the staged game with generated levels of three window-
/// sized layers and many small sprites drawn from a shared set of pictures.
///
/// `writeScene` copies the game folder into the scratch folder, writes the pictures and one level per sprite count
/// into it, and returns what the measurements need to know of it; the scratch folder is the caller's to remove.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Bench
{

constexpr unsigned int WindowWidth = 1280;
constexpr unsigned int WindowHeight = 960;
constexpr unsigned int LayerCount = 3;
constexpr unsigned int SpritePictureCount = 200;
constexpr unsigned int SpriteSide = 64;
/// Sprite i lies at (StepX i mod SpanX, StepY i mod SpanY), so that every sprite stays inside the window.
constexpr unsigned int SpriteStepX = 37;
constexpr unsigned int SpriteStepY = 97;
constexpr unsigned int SpriteSpanX = WindowWidth - SpriteSide;
constexpr unsigned int SpriteSpanY = 728;

struct SpritePlace
{
    unsigned int x;
    unsigned int y;
    unsigned int picture;
};

SpritePlace spritePlace(unsigned int index);

struct SceneLevel
{
    std::string name;
    unsigned int sprites;
};

struct Scene
{
    std::filesystem::path gameDirectory;
    std::filesystem::path textureDirectory;
    /// The layers' files, back to front, then the sprites' pictures.
    std::vector<std::string> layerFiles;
    std::vector<std::string> spriteFiles;
    /// The name of a sprite's game object, which is also the name of its GUI element.
    static std::string spriteName(unsigned int index);
};

/// Writes the scene into `scratch` from the staged game in `stagedGame`, with one level per entry of `levels`; the
/// first level holds the pictures, which the others share. Throws `std::runtime_error` when a file cannot be
/// written.
Scene writeScene(const std::filesystem::path& stagedGame, const std::filesystem::path& scratch,
                 const std::vector<SceneLevel>& levels);

} // namespace Bench
