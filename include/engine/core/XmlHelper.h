#pragma once
/// Typed reading of XML attributes. Each getter returns false and leaves `out` unchanged when the element is null,
/// the attribute is absent or its text is not a value of the type; nothing is logged, so callers decide whether a
/// missing attribute matters. Numbers ignore the locale and may have blanks around them.

#include "engine/core/ObjectName.h"

#include <tinyxml.h>

#include <string>

namespace Koro
{

class XmlHelper
{
public:
    static bool getAttributeString(const TiXmlElement* element, const char* name, std::string& out);
    static bool getAttributeFloat(const TiXmlElement* element, const char* name, float& out);
    static bool getAttributeInt(const TiXmlElement* element, const char* name, int& out);
    /// "true" and "false" in any case, "1" and "0".
    static bool getAttributeBool(const TiXmlElement* element, const char* name, bool& out);
    static bool getAttributeObjectName(const TiXmlElement* element, const char* name, ObjectName& out);

    /// The text with &, <, >, quotes and control characters replaced by references, fit for an attribute value.
    static std::string escape(const std::string& text);
    /// Where a node stands, for a message: "'file', row N" when its document bears the file's name as its value
    /// (as `ObjectDesc` gives it the name of the file it reads), else "row N".
    static std::string placeOf(const TiXmlNode* node);
};

} // namespace Koro
