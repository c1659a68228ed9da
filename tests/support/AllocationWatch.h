#pragma once
/// The largest single request made through the global operator new while an `AllocationWatch` lives, so that a test
/// can tell a reader that sizes its buffers from what a damaged file claims.
///
/// This header replaces the global allocation functions: include it in exactly one source of a test executable, and
/// only in one whose allocations need watching, since the replacement hides new/delete mismatches from the
/// sanitizer. Watches do not nest; any thread's allocations count while one lives.

#include <atomic>
#include <cstdlib>
#include <new>

namespace Koro::Testing
{

inline std::atomic<bool> g_allocationWatched{false};
inline std::atomic<std::size_t> g_largestAllocation{0};

class AllocationWatch
{
public:
    AllocationWatch()
    {
        g_largestAllocation = 0;
        g_allocationWatched = true;
    }
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;
    ~AllocationWatch() { g_allocationWatched = false; }

    std::size_t largest() const { return g_largestAllocation.load(); }
};

inline void* watchedAllocation(std::size_t size)
{
    if (g_allocationWatched.load(std::memory_order_relaxed))
    {
        std::size_t seen = g_largestAllocation.load(std::memory_order_relaxed);
        while (size > seen && !g_largestAllocation.compare_exchange_weak(seen, size))
        {
        }
    }
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

} // namespace Koro::Testing

void* operator new(std::size_t size)
{
    return Koro::Testing::watchedAllocation(size);
}
void* operator new[](std::size_t size)
{
    return Koro::Testing::watchedAllocation(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return Koro::Testing::watchedAllocation(size);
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
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
