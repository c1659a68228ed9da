#pragma once
/// An array whose N slots live inside the object: nothing is ever allocated. A full or empty array reports by
/// exception instead of growing. All N slots are built with the array and destroyed with it; removing elements
/// never resets a slot, so a dropped value stays in its slot until it is overwritten.

#include "KoroAssert.h"
#include "engine/core/Exception.h"

#include <limits>
#include <string>

namespace Koro
{

template <class T, class S, unsigned int N> class FixedArray
{
    static_assert(N <= std::numeric_limits<S>::max(), "the capacity must fit the count type");

public:
    FixedArray() : m_begin(m_storage), m_end(m_storage), m_size(0), m_capacity(static_cast<S>(N))
    {
        KORO_ASSERT_SITE(m_capacity > 0, "Arrays cannot be of capacity 0!", 48, File, sourceName("FixedArray"));
    }
    FixedArray(const FixedArray& other) : m_begin(m_storage), m_end(m_storage), m_size(0), m_capacity(static_cast<S>(N))
    {
        *this = other;
    }
    virtual ~FixedArray() = default;

    FixedArray& operator=(const FixedArray& other)
    {
        if (this == &other)
            return *this;
        for (S i = 0; i < other.m_size; ++i)
            m_storage[i] = other.m_storage[i];
        m_size = other.m_size;
        m_end = m_begin + m_size;
        return *this;
    }

    void push_back(const T& value)
    {
        if (m_size == m_capacity)
            KORO_THROW(MemoryAllocationException, "Array is full", 84, sourceName("push_back"), File, 0);
        m_storage[m_size] = value;
        ++m_size;
        ++m_end;
    }
    void pop_back()
    {
        if (m_size == 0)
            KORO_THROW(Exception, "Array is empty", 95, sourceName("pop_back"), File, 0);
        --m_size;
        --m_end;
    }
    T& front()
    {
        if (m_size == 0)
            KORO_THROW(Exception, "Array is empty", 106, sourceName("front"), File, 0);
        return m_storage[0];
    }
    T& back()
    {
        if (m_size == 0)
            KORO_THROW(Exception, "Array is empty", 115, sourceName("back"), File, 0);
        return m_storage[m_size - 1];
    }
    /// Sets the count; slots are neither built nor destroyed. A size above the capacity stops at the capacity.
    void resize(unsigned int n)
    {
        KORO_ASSERT_SITE(n <= m_capacity, "Size too big!", 75, File, sourceName("resize"));
        if (n > m_capacity)
            n = m_capacity;
        m_size = static_cast<S>(n);
        m_end = m_begin + m_size;
    }
    void clear()
    {
        m_size = 0;
        m_end = m_begin;
    }

    T& operator[](unsigned int index) { return m_storage[index]; }
    const T& operator[](unsigned int index) const { return m_storage[index]; }
    S size() const { return m_size; }
    S capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    T* begin() { return m_begin; }
    T* end() { return m_end; }
    const T* begin() const { return m_begin; }
    const T* end() const { return m_end; }

    /// Removes the first element equal to `value` and returns its slot, which now holds the next element; returns
    /// `end` when there is none.
    T* erase(const T& value)
    {
        if (m_size == 0)
            return m_end;
        S p = 0;
        while (p < m_size && !(m_storage[p] == value))
            ++p;
        if (p == m_size)
            return m_end;
        --m_size;
        --m_end;
        for (S i = p; i < m_size; ++i)
            m_storage[i] = m_storage[i + 1];
        return m_storage + p;
    }
    void remove(const T& value) { erase(value); }

    /// The full name of an operation of this instantiation, as exceptions and assertions report it.
    static std::string sourceName(const char* operation)
    {
        return "Koro::FixedArray<" + spellType<T>() + "," + spellType<S>() + "," + std::to_string(N) +
               ">::" + operation;
    }

private:
    static constexpr const char* File = "include\\KoroFixedArray";
    // A capacity of 0 is a reported mistake, not a compile error, so such an array still needs a slot to point at.
    static constexpr unsigned int StorageSlots = N > 0 ? N : 1;

    T* m_begin;
    T* m_end;
    S m_size;
    S m_capacity;
    T m_storage[StorageSlots];
};

/// The same array with a 32-bit count.
template <class T, unsigned int N> class FixedArray32 : public FixedArray<T, unsigned int, N>
{
public:
    FixedArray32() = default;
    FixedArray32(const FixedArray32&) = default;
    FixedArray32& operator=(const FixedArray32&) = default;
    ~FixedArray32() override = default;
};

} // namespace Koro
