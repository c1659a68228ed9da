#include "engine/gui/AtlasPacker.h"

#include <gtest/gtest.h>

#include <random>

using namespace Koro;

namespace
{

bool overlap(const AtlasSlot& a, const AtlasSlot& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

void expectDisjointInside(const std::vector<AtlasSlot>& slots, const AtlasPacker& packer)
{
    for (std::size_t i = 0; i < slots.size(); ++i)
    {
        EXPECT_LE(slots[i].x + slots[i].width, packer.getWidth());
        EXPECT_LE(slots[i].y + slots[i].height, packer.getHeight());
        for (std::size_t j = i + 1; j < slots.size(); ++j)
            ASSERT_FALSE(overlap(slots[i], slots[j])) << i << " and " << j;
    }
}

} // namespace

TEST(AtlasPackerTest, FillsWithoutOverlapAndTakesSpaceBack)
{
    AtlasPacker packer(256, 256);
    std::mt19937 random(7);
    std::uniform_int_distribution<unsigned int> side(3, 40);
    std::vector<AtlasSlot> slots;
    for (;;)
    {
        const auto slot = packer.allocate(side(random), side(random));
        if (!slot)
            break;
        slots.push_back(*slot);
    }
    expectDisjointInside(slots, packer);
    unsigned int used = 0;
    for (const AtlasSlot& slot : slots)
        used += slot.width * slot.height;
    // Shelves waste some height, but most of the page holds pictures.
    EXPECT_GT(used, 256u * 256u / 2);

    // Every second rectangle goes; rectangles of their sizes fit again, among the ones that stayed.
    std::vector<AtlasSlot> kept;
    std::vector<AtlasSlot> freed;
    for (std::size_t i = 0; i < slots.size(); ++i)
        (i % 2 ? freed : kept).push_back(slots[i]);
    for (const AtlasSlot& slot : freed)
        packer.release(slot);
    EXPECT_EQ(packer.getUsedCount(), kept.size());
    for (const AtlasSlot& slot : freed)
    {
        const auto again = packer.allocate(slot.width, slot.height);
        ASSERT_TRUE(again);
        kept.push_back(*again);
    }
    expectDisjointInside(kept, packer);

    for (const AtlasSlot& slot : kept)
        packer.release(slot);
    EXPECT_TRUE(packer.isEmpty());
    // An empty page takes a rectangle of its whole size.
    EXPECT_TRUE(packer.allocate(256, 256));
}

TEST(AtlasPackerTest, RefusesWhatCannotFit)
{
    AtlasPacker packer(64, 64);
    const struct
    {
        unsigned int width, height;
    } refused[] = {{0, 10}, {10, 0}, {65, 1}, {1, 65}};
    for (const auto& size : refused)
        EXPECT_FALSE(packer.allocate(size.width, size.height)) << size.width << "x" << size.height;
    ASSERT_TRUE(packer.allocate(64, 40));
    EXPECT_FALSE(packer.allocate(64, 30));
    EXPECT_TRUE(packer.allocate(64, 24));
    // Releasing a rectangle it never gave changes nothing.
    packer.release({1, 1, 5, 5});
    EXPECT_EQ(packer.getUsedCount(), 2u);
}
