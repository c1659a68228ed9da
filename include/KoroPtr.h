#pragma once
/// Counted pointers shared by the engine and its plug-ins.
///
/// A `refs::Ptr` owns its object together with every other `Ptr` sharing the same count block; a `refs::WeakPtr`
/// keeps only the block alive. The block holds two counts, `total` (all holders) and `strong` (strong holders), and
/// starts at {1, 1}. The object goes when `strong` reaches 0, through its virtual destructor, so it returns to its
/// class's own allocator; the block goes when `total` reaches 0. Counts are atomic, the two words of one pointer
/// are not: one pointer instance is written by one thread at a time.

#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace refs
{

/// The null value: pointers are built from it, assigned from it and compared with it.
enum Null
{
    null = 0
};

/// The count block shared by all pointers to one object.
struct Counter
{
    std::atomic<std::int32_t> total{1};
    std::atomic<std::int32_t> strong{1};
};

template <class T> class Ptr
{
public:
    Ptr() noexcept = default;
    Ptr(Null) noexcept {}
    /// Adopts both words unchanged; for `makePtr`, the casts and handler creation.
    Ptr(T* object, Counter* counter) noexcept : m_object(object), m_counter(counter) {}
    Ptr(const Ptr& other) noexcept : m_object(other.m_object), m_counter(other.m_counter) { acquire(); }
    template <class U, std::enable_if_t<std::is_convertible_v<U*, T*>, int> = 0>
    Ptr(const Ptr<U>& other) noexcept : m_object(other.get()), m_counter(other.getCounter())
    {
        // The last holder may be this base pointer; without a virtual destructor it would destroy half an object.
        static_assert(std::is_same_v<std::remove_cv_t<T>, std::remove_cv_t<U>> || std::has_virtual_destructor_v<T>,
                      "a base pointer needs a virtual destructor");
        acquire();
    }
    ~Ptr() { release(); }

    Ptr& operator=(const Ptr& other) noexcept
    {
        if (m_object == other.m_object)
            return *this;
        // Take the new reference before dropping the old one: the old object may own `other`.
        T* object = other.m_object;
        Counter* counter = other.m_counter;
        if (object)
        {
            counter->strong.fetch_add(1);
            counter->total.fetch_add(1);
        }
        release();
        m_object = object;
        m_counter = counter;
        return *this;
    }
    Ptr& operator=(Null) noexcept
    {
        release();
        return *this;
    }

    void release() noexcept
    {
        if (!m_object)
            return;
        // Both words are cleared before the object goes: its destructor may reach this very pointer again.
        T* object = m_object;
        Counter* counter = m_counter;
        m_object = nullptr;
        m_counter = nullptr;
        if (counter->strong.fetch_sub(1) == 1)
            delete object;
        if (counter->total.fetch_sub(1) == 1)
            delete counter;
    }

    T* get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }
    bool isValid() const noexcept { return m_object != nullptr; }
    bool isNull() const noexcept { return m_object == nullptr; }
    Counter* getCounter() const noexcept { return m_counter; }

    friend bool operator!=(const Ptr& p, Null) noexcept { return p.m_object != nullptr; }
    friend bool operator==(const Ptr& p, Null) noexcept { return p.m_object == nullptr; }
    friend bool operator==(const Ptr& a, const Ptr& b) noexcept { return a.m_object == b.m_object; }

private:
    void acquire() noexcept
    {
        if (m_object)
        {
            m_counter->strong.fetch_add(1);
            m_counter->total.fetch_add(1);
        }
    }

    T* m_object = nullptr;
    Counter* m_counter = nullptr;
};

template <class T> class WeakPtr
{
public:
    WeakPtr() noexcept = default;
    WeakPtr(Null) noexcept {}
    /// Adopts both words unchanged; for the casts.
    WeakPtr(T* object, Counter* counter) noexcept : m_object(object), m_counter(counter) {}
    WeakPtr(const WeakPtr& other) noexcept : m_object(other.m_object), m_counter(other.m_counter) { acquire(); }
    template <class U, std::enable_if_t<std::is_convertible_v<U*, T*>, int> = 0>
    WeakPtr(const Ptr<U>& other) noexcept : m_object(other.get()), m_counter(other.getCounter())
    {
        acquire();
    }
    ~WeakPtr() { release(); }

    WeakPtr& operator=(const WeakPtr& other) noexcept
    {
        if (get() == other.get())
            return *this;
        assign(other.m_object, other.m_counter);
        return *this;
    }
    WeakPtr& operator=(const Ptr<T>& other) noexcept
    {
        if (get() == other.get())
            return *this;
        assign(other.get(), other.getCounter());
        return *this;
    }
    WeakPtr& operator=(Null) noexcept
    {
        release();
        return *this;
    }

    void release() noexcept
    {
        if (!m_object)
            return;
        Counter* counter = m_counter;
        m_counter = nullptr;
        m_object = nullptr;
        if (counter->total.fetch_sub(1) == 1)
            delete counter;
    }

    /// Null once the object is gone; the weak pointer keeps its block until it is released.
    T* get() const noexcept
    {
        if (!m_counter || m_counter->strong.load(std::memory_order_relaxed) == 0)
            return nullptr;
        return m_object;
    }
    T* operator->() const noexcept { return get(); }
    bool isValid() const noexcept { return get() != nullptr; }
    bool isNull() const noexcept { return get() == nullptr; }
    Counter* getCounter() const noexcept { return m_counter; }

    /// A strong pointer to the object, or a null one when it is gone.
    Ptr<T> lock() const noexcept
    {
        if (!m_object || !m_counter)
            return Ptr<T>();
        // Count up only from a live count: another thread may be dropping the last strong holder meanwhile.
        std::int32_t strong = m_counter->strong.load();
        do
        {
            if (strong == 0)
                return Ptr<T>();
        } while (!m_counter->strong.compare_exchange_weak(strong, strong + 1));
        m_counter->total.fetch_add(1);
        return Ptr<T>(m_object, m_counter);
    }

    friend bool operator!=(const WeakPtr& p, Null) noexcept { return !p.isNull(); }
    friend bool operator==(const WeakPtr& p, Null) noexcept { return p.isNull(); }

private:
    void acquire() noexcept
    {
        if (m_object)
            m_counter->total.fetch_add(1);
    }
    void assign(T* object, Counter* counter) noexcept
    {
        if (object)
            counter->total.fetch_add(1);
        release();
        m_object = object;
        m_counter = counter;
    }

    T* m_object = nullptr;
    Counter* m_counter = nullptr;
};

/// Creates a T owned by a new count block. T's own `operator new` supplies the storage; if the constructor throws,
/// the storage and the block are given back and the exception goes on.
template <class T, class... Args> Ptr<T> makePtr(Args&&... args)
{
    Counter* counter = new Counter;
    T* object = nullptr;
    try
    {
        object = new T(std::forward<Args>(args)...);
    }
    catch (...)
    {
        delete counter;
        throw;
    }
    return Ptr<T>(object, counter);
}

template <class T, class U> Ptr<T> staticPtrCast(const Ptr<U>& source) noexcept
{
    if (source.isNull())
        return Ptr<T>();
    source.getCounter()->strong.fetch_add(1);
    source.getCounter()->total.fetch_add(1);
    return Ptr<T>(static_cast<T*>(source.get()), source.getCounter());
}

template <class T, class U> WeakPtr<T> staticWeakPtrCast(const WeakPtr<U>& source) noexcept
{
    U* object = source.get();
    if (!object)
        return WeakPtr<T>();
    source.getCounter()->total.fetch_add(1);
    return WeakPtr<T>(static_cast<T*>(object), source.getCounter());
}

/// A failed cast is a null pointer that took no count.
template <class T, class U> Ptr<T> dynamicPtrCast(const Ptr<U>& source) noexcept
{
    if (source.isNull())
        return Ptr<T>();
    T* object = dynamic_cast<T*>(source.get());
    if (!object)
        return Ptr<T>();
    source.getCounter()->strong.fetch_add(1);
    source.getCounter()->total.fetch_add(1);
    return Ptr<T>(object, source.getCounter());
}

} // namespace refs
