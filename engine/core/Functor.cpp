#include "KoroFunctor.h"

#include <new>

namespace Koro
{

FunctorBase::~FunctorBase() = default;

void* FunctorBase::operator new(std::size_t size)
{
    return ::operator new(size);
}

void FunctorBase::operator delete(void* block, std::size_t size)
{
    ::operator delete(block, size);
}

} // namespace Koro
