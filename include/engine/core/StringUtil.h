#pragma once
/// Text helpers. Every function leaves its arguments alone and returns a new string; case and blanks are those of
/// ASCII, so UTF-8 text passes through unchanged outside that range and no locale is consulted.
///
/// `typeToTypeName` gives the name under which a property's value type is known, one overload per type that
/// properties and text forms handle.

#include "engine/core/Coordinates.h"
#include "engine/core/ObjectName.h"

#include <OgreColourValue.h>
#include <OgreVector.h>

#include <string>
#include <vector>

namespace Koro
{

class StringUtil
{
public:
    static const std::string STRING_EMPTY;
    /// The blanks that `trim` and the default of `split` remove.
    static const std::string BLANKS;

    static bool contains(const std::string& text, const std::string& part);
    static bool startsWith(const std::string& text, const std::string& prefix);
    static bool endsWith(const std::string& text, const std::string& suffix);

    /// Replaces every occurrence of `find`, left to right; a replacement is not searched again. An empty `find`
    /// changes nothing.
    static std::string replace(const std::string& text, const std::string& find, const std::string& replacement);
    static std::string removeSubstring(const std::string& text, const std::string& part);

    /// The parts between any of the delimiter characters, empty parts dropped.
    static std::vector<std::string> split(const std::string& text, const std::string& delimiters = BLANKS);

    static std::string toUpper(const std::string& text);
    static std::string toLower(const std::string& text);
    static std::string trim(const std::string& text, bool left = true, bool right = true);

    static ObjectName typeToTypeName(const int&);
    static ObjectName typeToTypeName(const unsigned int&);
    static ObjectName typeToTypeName(const bool&);
    static ObjectName typeToTypeName(const float&);
    static ObjectName typeToTypeName(const std::string&);
    static ObjectName typeToTypeName(const ObjectName&);
    static ObjectName typeToTypeName(const Rect2D&);
    static ObjectName typeToTypeName(const UDim&);
    static ObjectName typeToTypeName(const UVector2&);
    static ObjectName typeToTypeName(const Rotate&);
    static ObjectName typeToTypeName(const Ogre::ColourValue&);
    static ObjectName typeToTypeName(const Ogre::Vector2&);
    static ObjectName typeToTypeName(const Ogre::Vector3&);
    static ObjectName typeToTypeName(const Ogre::Vector4&);
};

} // namespace Koro
