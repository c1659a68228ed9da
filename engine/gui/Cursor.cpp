#include "engine/gui/Cursor.h"

#include "engine/core/Log.h"
#include "engine/gui/TextureCache.h"
#include "engine/platform/Window.h"

namespace Koro
{

Cursor::Cursor(Window* window, TextureCache* textures) : m_window(window), m_textures(textures)
{
    if (!m_window)
        return;
    m_visible = m_window->isCursorVisible();
    int x = 0;
    int y = 0;
    m_window->getPointerPosition(x, y);
    const Rect2D size = m_window->getSize();
    const auto fraction = [](int pixels, unsigned int length)
    { return length == 0 ? 0.0f : static_cast<float>(pixels) / static_cast<float>(length); };
    m_position =
        USize({fraction(x, size.width), static_cast<float>(x)}, {fraction(y, size.height), static_cast<float>(y)});
}

Cursor::~Cursor()
{
    if (!m_window)
        return;
    // The pointer belongs to the desktop again.
    m_window->resetCursorPicture();
    m_window->setCursorVisible(true);
}

void Cursor::setVisible(bool visible)
{
    m_visible = visible;
    if (m_window)
        m_window->setCursorVisible(visible);
}

void Cursor::setImage(const ObjectName& image)
{
    if (image.empty() || image == ObjectName::DEFAULT)
    {
        m_image = ObjectName::DEFAULT;
        if (m_window)
            m_window->resetCursorPicture();
        return;
    }
    if (!m_window || !m_textures)
    {
        m_image = image;
        return;
    }
    TextureRef picture(*m_textures, m_textures->acquire(image.toString()));
    PixelBuffer pixels;
    if (!m_textures->isDrawable(picture.get()) || !m_textures->readPixels(picture.get(), pixels))
    {
        KORO_LOG_ERROR("The cursor cannot show \"" + image.toString() + "\"");
        return;
    }
    if (m_window->setCursorPicture(pixels.rgba.data(), pixels.width, pixels.height, 0, 0))
        m_image = image;
}

} // namespace Koro
