#pragma once
/// An owning buffer of T, filled by a resource loader and emptied by it or by the destructor. `data` comes from
/// `new[]` and is given back by `release`, which may run any number of times; `size` is left as the loader set it.
/// The buffer has one owner, so a wrapper is never copied.

#include <cstdint>

namespace Koro
{

template <class T> class DataWrapper
{
public:
    DataWrapper() = default;
    DataWrapper(const DataWrapper&) = delete;
    DataWrapper& operator=(const DataWrapper&) = delete;
    virtual ~DataWrapper() { DataWrapper::release(); }

    virtual void release()
    {
        delete[] data;
        data = nullptr;
    }

    T* data = nullptr;
    std::uint32_t size = 0;
};

} // namespace Koro
