#include "engine/gui/AtlasPacker.h"

#include <algorithm>

namespace Koro
{

namespace
{

/// Shelf heights are rounded up to this step, so that pictures of nearly equal height share shelves.
constexpr unsigned int ShelfHeightStep = 4;
/// A rectangle may go on a shelf up to this many times its own height; a taller shelf would waste too much.
constexpr unsigned int MaxShelfWaste = 2;

unsigned int roundUp(unsigned int value, unsigned int step)
{
    return (value + step - 1) / step * step;
}

} // namespace

AtlasPacker::AtlasPacker(unsigned int width, unsigned int height) : m_width(width), m_height(height) {}

std::optional<unsigned int> AtlasPacker::takeSpan(Shelf& shelf, unsigned int width)
{
    for (std::size_t i = 0; i < shelf.spans.size(); ++i)
    {
        Span& span = shelf.spans[i];
        if (span.used || span.width < width)
            continue;
        const unsigned int x = span.x;
        if (span.width > width)
        {
            const Span rest{x + width, span.width - width, false};
            span.width = width;
            span.used = true;
            shelf.spans.insert(shelf.spans.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest);
        }
        else
            span.used = true;
        return x;
    }
    return std::nullopt;
}

std::optional<AtlasSlot> AtlasPacker::allocate(unsigned int width, unsigned int height)
{
    if (width == 0 || height == 0 || width > m_width || height > m_height)
        return std::nullopt;

    // The lowest fitting shelf first: it wastes the least height.
    Shelf* best = nullptr;
    for (Shelf& shelf : m_shelves)
    {
        if (shelf.height < height || shelf.height > height * MaxShelfWaste + ShelfHeightStep)
            continue;
        if (best && best->height <= shelf.height)
            continue;
        for (const Span& span : shelf.spans)
            if (!span.used && span.width >= width)
            {
                best = &shelf;
                break;
            }
    }
    if (best)
    {
        const auto x = takeSpan(*best, width);
        ++m_usedCount;
        return AtlasSlot{*x, best->y, width, height};
    }

    const unsigned int shelfHeight = std::min(roundUp(height, ShelfHeightStep), m_height - m_shelvesHeight);
    if (m_shelvesHeight + height <= m_height)
    {
        m_shelves.push_back({m_shelvesHeight, shelfHeight, {{0, m_width, false}}});
        m_shelvesHeight += shelfHeight;
        const auto x = takeSpan(m_shelves.back(), width);
        ++m_usedCount;
        return AtlasSlot{*x, m_shelves.back().y, width, height};
    }

    // The page is full of shelves: settle for any shelf that is high enough.
    for (Shelf& shelf : m_shelves)
        if (shelf.height >= height)
            if (const auto x = takeSpan(shelf, width))
            {
                ++m_usedCount;
                return AtlasSlot{*x, shelf.y, width, height};
            }
    return std::nullopt;
}

void AtlasPacker::release(const AtlasSlot& slot)
{
    for (Shelf& shelf : m_shelves)
    {
        if (shelf.y != slot.y)
            continue;
        for (std::size_t i = 0; i < shelf.spans.size(); ++i)
        {
            Span& span = shelf.spans[i];
            if (span.x != slot.x || span.width != slot.width || !span.used)
                continue;
            span.used = false;
            --m_usedCount;
            if (i + 1 < shelf.spans.size() && !shelf.spans[i + 1].used)
            {
                span.width += shelf.spans[i + 1].width;
                shelf.spans.erase(shelf.spans.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            }
            if (i > 0 && !shelf.spans[i - 1].used)
            {
                shelf.spans[i - 1].width += span.width;
                shelf.spans.erase(shelf.spans.begin() + static_cast<std::ptrdiff_t>(i));
            }
            break;
        }
        break;
    }

    // Empty shelves at the top go back to the page, so it can be shelved anew for other heights.
    while (!m_shelves.empty() && m_shelves.back().spans.size() == 1 && !m_shelves.back().spans.front().used)
    {
        m_shelvesHeight -= m_shelves.back().height;
        m_shelves.pop_back();
    }
}

} // namespace Koro
