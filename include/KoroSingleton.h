#pragma once
/// A class with one instance reached from anywhere. The constructor registers the instance and the destructor
/// clears it; the singleton records the instance and owns nothing. `getInstance` without an instance reports the
/// assertion and throws; callers that may run without one use `getInstancePtr`.

#include "KoroAssert.h"
#include "engine/core/Exception.h"

#include <string>

namespace Koro
{

template <class T> class Singleton
{
public:
    Singleton()
    {
        KORO_ASSERT_SITE(ms_instance == nullptr, "Tried to create already existing Singleton object", 43, File,
                         sourceName("Singleton"));
        ms_instance = static_cast<T*>(this);
    }
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;
    ~Singleton()
    {
        KORO_ASSERT_SITE(ms_instance != nullptr, "Tried to delete 0 Singleton", 56, File, sourceName("~Singleton"));
        ms_instance = nullptr;
    }

    static T& getInstance()
    {
        KORO_ASSERT_SITE(ms_instance != nullptr, "Accessing a non-initialized Singleton object!", 64, File,
                         sourceName("getInstance"));
        if (!ms_instance)
            KORO_THROW(Exception, "Accessing a non-initialized Singleton object!", 64, sourceName("getInstance"),
                       File, 0);
        return *ms_instance;
    }
    static T* getInstancePtr() { return ms_instance; }

    static std::string sourceName(const char* operation)
    {
        return "Koro::Singleton<" + spellType<T>() + ">::" + operation;
    }

private:
    static constexpr const char* File = "include\\KoroSingleton";
    static inline T* ms_instance = nullptr;
};

} // namespace Koro
