#pragma once
/// The engine's exception classes, thrown by value and caught as themselves, as `Koro::Exception` or as
/// `std::exception`. Each carries a description, the throwing function's full name, the file and line of the site,
/// a number chosen by the site and a number fixed per class.

#include <exception>
#include <string>
#include <type_traits>

namespace Koro
{

class Exception : public std::exception
{
public:
    static constexpr unsigned int ClassNumber = 0;

    Exception(const std::string& description, unsigned int line, const std::string& source, const std::string& file,
              unsigned int number, unsigned int classNumber = ClassNumber);
    ~Exception() override;

    const std::string& getDescription() const { return m_description; }
    const std::string& getSource() const { return m_source; }
    const std::string& getFile() const { return m_file; }
    unsigned int getLine() const { return m_line; }
    unsigned int getNumber() const { return m_number; }
    unsigned int getClassNumber() const { return m_classNumber; }
    /// The text that callers log: description, source, file and line in one line.
    const std::string& getFullDescription() const { return m_fullDescription; }
    const char* what() const noexcept override { return m_fullDescription.c_str(); }

private:
    std::string m_description;
    std::string m_source;
    std::string m_file;
    unsigned int m_line;
    unsigned int m_number;
    unsigned int m_classNumber;
    std::string m_fullDescription;
};

#define KORO_DECLARE_EXCEPTION(Name, Number)                                                                           \
    class Name : public Exception                                                                                      \
    {                                                                                                                  \
    public:                                                                                                            \
        static constexpr unsigned int ClassNumber = Number;                                                            \
        Name(const std::string& description, unsigned int line, const std::string& source, const std::string& file,    \
             unsigned int number, unsigned int classNumber = ClassNumber)                                              \
            : Exception(description, line, source, file, number, classNumber)                                          \
        {                                                                                                              \
        }                                                                                                              \
        ~Name() override;                                                                                              \
    };

KORO_DECLARE_EXCEPTION(MemoryAllocationException, 8)
KORO_DECLARE_EXCEPTION(UnknownObjectException, 6)
KORO_DECLARE_EXCEPTION(DuplicateObjectNameException, 5)

#undef KORO_DECLARE_EXCEPTION

/// Builds an exception of class E from the site's five values; the class adds its own number.
struct ExceptionFactory
{
    template <class E>
    static E create(const std::string& description, unsigned int line, const std::string& source,
                    const std::string& file, unsigned int number)
    {
        static_assert(std::is_base_of_v<Exception, E>, "only the engine's exception classes are created here");
        return E(description, line, source, file, number, E::ClassNumber);
    }
};

} // namespace Koro

/// Throws an exception of class E by value, built through the factory.
#define KORO_THROW(E, description, line, source, file, number)                                                         \
    throw ::Koro::ExceptionFactory::create<E>((description), (line), (source), (file), (number))
