#pragma once
/// A pool of equal blocks handed out last-freed-first from a fixed free list. The engine creates the blocks once;
/// taking and returning a block is constant time and never calls the general allocator.

#include "KoroFixedArray.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KORO_POOL_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define KORO_POOL_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define KORO_POOL_POISON(block, size) ((void)(block), (void)(size))
#define KORO_POOL_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

namespace Koro
{

template <unsigned int BlockSize, unsigned int BlockCount> class MemoryPool
{
public:
    static constexpr unsigned int blockSize = BlockSize;
    static constexpr unsigned int blockCount = BlockCount;

    /// Creates the blocks and fills the free list. The storage is never returned: blocks may be handed back after
    /// the pool's owner has gone, while the process ends.
    MemoryPool()
    {
        unsigned char* storage = new unsigned char[std::size_t(BlockSize) * BlockCount];
        for (unsigned int i = BlockCount; i > 0; --i)
        {
            unsigned char* block = storage + std::size_t(i - 1) * BlockSize;
            KORO_POOL_POISON(block, BlockSize);
            m_freeList.push_back(block);
        }
    }

    /// The block freed last; throws "Array is empty" when every block is in use.
    unsigned char* allocate()
    {
        unsigned char* block = m_freeList.back();
        m_freeList.pop_back();
        KORO_POOL_UNPOISON(block, BlockSize);
        return block;
    }

    void deallocate(unsigned char* block)
    {
        m_freeList.push_back(block);
        KORO_POOL_POISON(block, BlockSize);
    }

    /// The free list, for inspection.
    FixedArray<unsigned char*, unsigned int, BlockCount>& getFreeList() { return m_freeList; }

private:
    FixedArray<unsigned char*, unsigned int, BlockCount> m_freeList;
};

} // namespace Koro
