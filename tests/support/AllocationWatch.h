#pragma once
/// Replaces the global operator new and delete of the test executable whose one test source includes this, so
/// that a test can watch what a piece of work allocates: how many blocks it took and gave back, and the largest
/// single request. Blocks allocated on other threads meanwhile count too. Only one source of an executable may
/// include it, since it defines the replacements.

#include <atomic>
#include <cstdlib>
#include <new>

namespace Koro::Testing
{

struct Allocations
{
    long made = 0;
    long freed = 0;
    std::size_t largest = 0;
};

namespace Detail
{
inline std::atomic<bool> g_watching{false};
inline std::atomic<long> g_made{0};
inline std::atomic<long> g_freed{0};
inline std::atomic<std::size_t> g_largest{0};

inline void* allocate(std::size_t size)
{
    if (g_watching.load(std::memory_order_relaxed))
    {
        g_made.fetch_add(1, std::memory_order_relaxed);
        std::size_t seen = g_largest.load(std::memory_order_relaxed);
        while (size > seen && !g_largest.compare_exchange_weak(seen, size))
        {
        }
    }
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

inline void release(void* block) noexcept
{
    if (block && g_watching.load(std::memory_order_relaxed))
        g_freed.fetch_add(1, std::memory_order_relaxed);
    std::free(block);
}
} // namespace Detail

/// Runs `work` and tells what was allocated while it ran.
template <class Work> Allocations watchAllocations(Work&& work)
{
    Detail::g_made = 0;
    Detail::g_freed = 0;
    Detail::g_largest = 0;
    Detail::g_watching = true;
    work();
    Detail::g_watching = false;
    return {Detail::g_made.load(), Detail::g_freed.load(), Detail::g_largest.load()};
}

} // namespace Koro::Testing

void* operator new(std::size_t size)
{
    return Koro::Testing::Detail::allocate(size);
}
void* operator new[](std::size_t size)
{
    return Koro::Testing::Detail::allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return Koro::Testing::Detail::allocate(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void operator delete(void* block) noexcept
{
    Koro::Testing::Detail::release(block);
}
void operator delete[](void* block) noexcept
{
    Koro::Testing::Detail::release(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    Koro::Testing::Detail::release(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    Koro::Testing::Detail::release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    Koro::Testing::Detail::release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    Koro::Testing::Detail::release(block);
}
