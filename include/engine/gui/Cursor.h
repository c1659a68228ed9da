#pragma once
/// The mouse cursor: the window system's own pointer, which the GUI never draws, so that moving it redraws nothing.
///
/// The `GUIWindowManager` owns the one cursor and tells it where the pointer went; game code reaches it through
/// `Singleton<Cursor>`. The position is a `USize`: fractions of the window in the relative parts, window pixels in
/// the pixel parts. `setImage` gives the pointer a picture file found in the resource groups, with its hot spot at
/// the top-left corner; `ObjectName::DEFAULT` or the empty name gives the system's arrow back, and a picture that
/// cannot be used is logged and leaves the pointer as it was. Main thread only.

#include "KoroSingleton.h"
#include "engine/core/Coordinates.h"
#include "engine/core/ObjectName.h"

namespace Koro
{

class TextureCache;
class Window;

class Cursor : public Singleton<Cursor>
{
public:
    /// Either may be null: the cursor then only keeps what it is told.
    Cursor(Window* window, TextureCache* textures);
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;
    ~Cursor();

    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }

    const USize& getPosition() const { return m_position; }
    void setImage(const ObjectName& image);
    const ObjectName& getImage() const { return m_image; }

    /// For the GUI: where the pointer went.
    void _setPosition(const USize& position) { m_position = position; }

private:
    Window* m_window;
    TextureCache* m_textures;
    USize m_position;
    ObjectName m_image = ObjectName::DEFAULT;
    bool m_visible = true;
};

} // namespace Koro
