#include "engine/core/Exception.h"

namespace Koro
{

Exception::Exception(const std::string& description, unsigned int line, const std::string& source,
                     const std::string& file, unsigned int number, unsigned int classNumber)
    : m_description(description), m_source(source), m_file(file), m_line(line), m_number(number),
      m_classNumber(classNumber)
{
    m_fullDescription = "Koro EXCEPTION(" + std::to_string(m_classNumber) + ":" + std::to_string(m_number) +
                        "): " + m_description + " in " + m_source + " at " + m_file + " (line " +
                        std::to_string(m_line) + ")";
}

Exception::~Exception() = default;
MemoryAllocationException::~MemoryAllocationException() = default;
UnknownObjectException::~UnknownObjectException() = default;
DuplicateObjectNameException::~DuplicateObjectNameException() = default;

} // namespace Koro
