#pragma once
/// Walks a container from its first element to its last without exposing the container. The container must outlive
/// the iterator and keep its elements in place meanwhile. Test `hasMoreElements` before `peekNext` or `getNext`;
/// reading past the last element throws.

#include "KoroAssert.h"
#include "engine/core/Exception.h"

#include <iterator>
#include <string>
#include <utility>

namespace Koro
{

template <class C> class ListIterator
{
public:
    using Iterator = decltype(std::begin(std::declval<C&>()));
    using Reference = std::iter_reference_t<Iterator>;

    ListIterator(Iterator first, Iterator last) : m_current(first), m_end(last) {}
    explicit ListIterator(C& container) : ListIterator(std::begin(container), std::end(container)) {}

    bool hasMoreElements() const { return m_current != m_end; }

    /// The current element; the iterator moves on to the next.
    Reference getNext()
    {
        requireMore("getNext", __LINE__);
        return *m_current++;
    }

    /// The current element; the iterator stays on it.
    Reference peekNext() const
    {
        requireMore("peekNext", __LINE__);
        return *m_current;
    }

private:
    void requireMore(const char* operation, unsigned int line) const
    {
        if (m_current == m_end)
            KORO_THROW(Exception, "There are no more elements", line,
                       "Koro::ListIterator<" + spellType<C>() + ">::" + operation, "include\\KoroListIterator", 0);
    }

    Iterator m_current;
    Iterator m_end;
};

} // namespace Koro
