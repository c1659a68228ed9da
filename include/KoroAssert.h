#pragma once
/// Assertions of the engine's templates, and the spelling of type names in source names.
///
/// Every pass through an assertion site whose ignore flag is clear calls `Koro::AssertFunction` with the truth of
/// the condition, whether it holds or not. The reporter may set the flag to silence the site; a false answer stops
/// in the debugger. The default reporter logs a failed assertion as an error and goes on; a test may install its
/// own with `setAssertHandler`.

#include <string>
#include <type_traits>
#include <typeinfo>

namespace Koro
{

using AssertHandler = bool (*)(int condition, const char* expression, const std::string& message, int line,
                               const std::string& file, const std::string& function, bool* ignoreFlag);

/// Reports one pass through an assertion site; returns whether execution goes on.
bool AssertFunction(int condition, const char* expression, const std::string& message, int line,
                    const std::string& file, const std::string& function, bool* ignoreFlag);

/// Puts a reporter in place and returns the one before; null restores the default.
AssertHandler setAssertHandler(AssertHandler handler);

/// Stops in the debugger when one is attached; otherwise does nothing.
void breakIntoDebugger();

/// The demangled name of a type, as the compiler knows it ("Koro::ObjectName").
std::string demangleTypeName(const std::type_info& type);

/// The demangled name of a class or enumeration that may be only declared here, as array and handler templates
/// often see it: the type of a pointer to it is complete either way.
template <class T> std::string demangledName()
{
    std::string name = demangleTypeName(typeid(T*));
    name.pop_back();
    return name;
}

/// Type names as source names spell them: "class Koro::GUIWindow *", "unsigned char", "const char *".
template <class T> std::string spellType()
{
    if constexpr (std::is_pointer_v<T>)
        return spellType<std::remove_pointer_t<T>>() + " *";
    else if constexpr (std::is_const_v<T>)
        return "const " + spellType<std::remove_const_t<T>>();
    else if constexpr (std::is_class_v<T>)
        return "class " + demangledName<T>();
    else if constexpr (std::is_enum_v<T>)
        return "enum " + demangledName<T>();
    else
        return demangleTypeName(typeid(T));
}

} // namespace Koro

/// One assertion site: `message`, `line`, `file` and `function` are the site's own texts. The texts are built once
/// per site, so a passing assertion allocates nothing.
#define KORO_ASSERT_SITE(condition, message, line, file, function)                                                     \
    do                                                                                                                 \
    {                                                                                                                  \
        static bool koroAssertIgnored = false;                                                                         \
        if (!koroAssertIgnored)                                                                                        \
        {                                                                                                              \
            static const std::string koroAssertMessage = (message);                                                    \
            static const std::string koroAssertFile = (file);                                                          \
            static const std::string koroAssertFunction = (function);                                                  \
            if (!::Koro::AssertFunction((condition) ? 1 : 0, "##expr##", koroAssertMessage, (line), koroAssertFile,    \
                                        koroAssertFunction, &koroAssertIgnored))                                       \
                ::Koro::breakIntoDebugger();                                                                           \
        }                                                                                                              \
    } while (false)
