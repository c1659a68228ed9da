#include "Allocations.h"

#include <cerrno>
#include <cstdlib>
#include <new>

namespace
{

/// Only the thread that counts is counted: the renderer's and the sound's threads allocate on their own time.
thread_local bool t_counting = false;
std::size_t g_count = 0;

void count()
{
    if (t_counting)
        ++g_count;
}

} // namespace

namespace Bench::Allocations
{

void startCounting()
{
    g_count = 0;
    t_counting = true;
}

std::size_t stopCounting()
{
    t_counting = false;
    return g_count;
}

} // namespace Bench::Allocations

#if !defined(__SANITIZE_ADDRESS__)

// The C library's allocation functions, replaced for the whole process: operator new, the C libraries and the
// script interpreter's realloc all come through here.
extern "C"
{
    void* __libc_malloc(std::size_t size);
    void* __libc_calloc(std::size_t count, std::size_t size);
    void* __libc_realloc(void* memory, std::size_t size);
    void* __libc_memalign(std::size_t alignment, std::size_t size);
    void* __libc_valloc(std::size_t size);
    void* __libc_pvalloc(std::size_t size);

    void* malloc(std::size_t size)
    {
        count();
        return __libc_malloc(size);
    }

    void* calloc(std::size_t items, std::size_t size)
    {
        count();
        return __libc_calloc(items, size);
    }

    void* realloc(void* memory, std::size_t size)
    {
        count();
        return __libc_realloc(memory, size);
    }

    void* memalign(std::size_t alignment, std::size_t size)
    {
        count();
        return __libc_memalign(alignment, size);
    }

    void* aligned_alloc(std::size_t alignment, std::size_t size)
    {
        count();
        return __libc_memalign(alignment, size);
    }

    int posix_memalign(void** memory, std::size_t alignment, std::size_t size)
    {
        // A power of two and a multiple of the size of a pointer.
        if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        count();
        void* aligned = __libc_memalign(alignment, size);
        if (!aligned)
            return ENOMEM;
        *memory = aligned;
        return 0;
    }

    void* valloc(std::size_t size)
    {
        count();
        return __libc_valloc(size);
    }

    void* pvalloc(std::size_t size)
    {
        count();
        return __libc_pvalloc(size);
    }
}

#else

// The address sanitiser owns the C library's allocation functions: only operator new is counted.
namespace
{

void* allocate(std::size_t size)
{
    count();
    // malloc(0) may give null, which operator new must not.
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    count();
    const std::size_t align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* memory = std::aligned_alloc(align, rounded ? rounded : align))
        return memory;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size)
{
    return allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}

#endif
