#pragma once
/// Base of a class T with one instance reached from anywhere: T names `Singleton<T>` among its bases. Building a T
/// registers it and destroying it clears the registration; whoever created the instance owns it, the singleton only
/// records it. Create the instance before the first `getInstance` and destroy it before creating the next one.
/// `getInstance` without an instance reports the assertion and throws; callers that may run without one use
/// `getInstancePtr`.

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
        ms_instance = this;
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
            KORO_THROW(Exception, "Accessing a non-initialized Singleton object!", 64, sourceName("getInstance"), File,
                       0);
        return *getInstancePtr();
    }
    static T* getInstancePtr() { return static_cast<T*>(ms_instance); }

    static std::string sourceName(const char* operation)
    {
        return "Koro::Singleton<" + spellType<T>() + ">::" + operation;
    }

private:
    static constexpr const char* File = "include\\KoroSingleton";
    // Kept as the base and turned into the complete T when read: while this constructor runs, the T around it does
    // not exist yet, and converting to it would be undefined.
    static inline Singleton* ms_instance = nullptr;
};

} // namespace Koro
