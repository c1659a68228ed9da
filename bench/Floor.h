#pragma once
/// What OGRE alone takes for the benchmark's scene, measured in the game's own window: the floors that the game's
/// figures are divided by.
///
/// `DrawFloor` draws the scene's quads as the game stacks them (two layers, every sprite in one batch from one
/// page, the front layer) through render operations of its own, in a viewport of its own that the game's frames
/// leave alone. Make it while the game's window lives, draw with `drawFrame` between the game's frames, and destroy
/// it before the window goes. `loadPictures` decodes and uploads the scene's pictures one after another, as
/// textures of their own, and removes them again.

#include "Scene.h"

#include <memory>

namespace Ogre
{
class RenderWindow;
class Root;
} // namespace Ogre

namespace Bench
{

class DrawFloor
{
public:
    DrawFloor(Ogre::Root& root, Ogre::RenderWindow& window, const Scene& scene, unsigned int sprites);
    DrawFloor(const DrawFloor&) = delete;
    DrawFloor& operator=(const DrawFloor&) = delete;
    ~DrawFloor();

    /// Draws and presents one frame; its milliseconds.
    double drawFrame();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

/// Milliseconds to read, decode and upload the scene's pictures, which are removed afterwards, untimed.
double loadPictures(const Scene& scene);

} // namespace Bench
