#pragma once
/// Serializer operators for containers, and `transferAll` for a sequence of values. Every container is stored as a
/// 32-bit count followed by its items: list and vector in their order, fixed arrays from first to last, maps in key
/// order as key then value, pairs as first then second. An item type needs only an `operator&` with a
/// `Koro::Serializer` of its own.
///
/// Loading replaces the container's content entirely, even with a stored count of 0: the container is emptied,
/// then each item is read into one reused temporary and appended (a map keeps the value read last for a key). A
/// fixed array throws its full-array exception on the append past its capacity. A count larger than the bytes
/// left throws before anything is read.

#include "KoroFixedArray.h"
#include "engine/core/Serializer.h"

#include <list>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

namespace Koro
{

/// `s & a & b & ...` in one call, for sequences of transfers written as statements.
template <class... V> Serializer& transferAll(Serializer& s, V&... values)
{
    return (s & ... & values);
}

/// Loads into a fresh container and takes it only once all of it was read, so that a damaged stream leaves the
/// container empty rather than half filled; saves as the container's own operator does.
template <class C> void transferWhole(Serializer& s, C& container)
{
    if (s.getMode() != Serializer::Load)
    {
        transferAll(s, container);
        return;
    }
    C loaded;
    container.clear();
    transferAll(s, loaded);
    container = std::move(loaded);
}

template <class A, class B> Serializer& operator&(Serializer& s, std::pair<A, B>& pair)
{
    return transferAll(s, pair.first, pair.second);
}

namespace detail
{

/// The shared steps of the sequence containers: count, then the items in order.
template <class C> Serializer& transferSequence(Serializer& s, C& container, const char* what)
{
    // Through a constant container, whose items come out as values even where a proxy stands for them.
    using Item = std::remove_cvref_t<decltype(*std::declval<const C&>().begin())>;
    unsigned int count = Serializer::countOf(container.size());
    s.transfer(count);
    if (s.getMode() == Serializer::Load)
    {
        s.expectItems(count, what);
        container.clear();
        Item item{};
        for (unsigned int i = 0; i < count; ++i)
        {
            transferAll(s, item);
            container.push_back(item);
        }
        return s;
    }
    Item item{};
    for (const auto& element : container)
    {
        item = element;
        transferAll(s, item);
    }
    return s;
}

} // namespace detail

template <class T, class Alloc> Serializer& operator&(Serializer& s, std::list<T, Alloc>& list)
{
    return detail::transferSequence(s, list, "a list");
}

template <class T, class Alloc> Serializer& operator&(Serializer& s, std::vector<T, Alloc>& vector)
{
    return detail::transferSequence(s, vector, "a vector");
}

template <class T, class S, unsigned int N> Serializer& operator&(Serializer& s, FixedArray<T, S, N>& array)
{
    return detail::transferSequence(s, array, "a fixed array");
}

template <class K, class V, class Compare, class Alloc>
Serializer& operator&(Serializer& s, std::map<K, V, Compare, Alloc>& map)
{
    unsigned int count = Serializer::countOf(map.size());
    s.transfer(count);
    K key{};
    V value{};
    if (s.getMode() == Serializer::Load)
    {
        s.expectItems(count, "a map");
        map.clear();
        for (unsigned int i = 0; i < count; ++i)
        {
            transferAll(s, key, value);
            map[key] = value;
        }
        return s;
    }
    for (const auto& [storedKey, storedValue] : map)
    {
        key = storedKey;
        value = storedValue;
        transferAll(s, key, value);
    }
    return s;
}

} // namespace Koro
