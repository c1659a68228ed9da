#pragma once
/// The engine's text forms: `out & value` writes a value as text, `in & value` reads it back. Every value converted
/// to text and back is equal to itself, whatever the global or the stream's locale.
///
/// - Numbers are plain decimals; a float takes the shortest text that reads back to the same float ("0.1",
///   "1e-08", "-0", "inf").
/// - A bool is "true" or "false"; reading also takes "1" and "0".
/// - A string is written as it stands, and reading one takes the rest of the stream, blanks included.
/// - A name is its text; reading takes the rest of the stream without the blanks around it, so a name with blanks
///   inside reads back as itself, and "0x0" is the invalid name.
/// - `Rect2D` is "WIDTHxHEIGHT" ("1280x960").
/// - Vectors, colours, `UDim` ("relative pixels"), `UVector2` ("xrel xpx yrel ypx") and `Rotate` ("yaw pitch roll",
///   in degrees) are their numbers separated by single blanks.
///
/// Reading skips leading blanks, stops after the value and leaves the rest of the stream. A text that does not hold
/// the value sets the stream's failbit and leaves the value as it was; a composite keeps the parts read before the
/// first that fails, so "1 0 0" read into a colour keeps its alpha.

#include "engine/core/Coordinates.h"
#include "engine/core/ObjectName.h"

#include <OgreColourValue.h>
#include <OgreVector.h>

#include <istream>
#include <ostream>
#include <string>

namespace Koro
{

std::ostream& operator&(std::ostream& out, const int& value);
std::ostream& operator&(std::ostream& out, const unsigned int& value);
std::ostream& operator&(std::ostream& out, const bool& value);
std::ostream& operator&(std::ostream& out, const float& value);
std::ostream& operator&(std::ostream& out, const std::string& value);
/// Writes a literal as a string; without it a literal would convert to bool.
std::ostream& operator&(std::ostream& out, const char* value);
std::ostream& operator&(std::ostream& out, const ObjectName& value);
std::ostream& operator&(std::ostream& out, const Rect2D& value);
std::ostream& operator&(std::ostream& out, const UDim& value);
std::ostream& operator&(std::ostream& out, const UVector2& value);
std::ostream& operator&(std::ostream& out, const Rotate& value);
std::ostream& operator&(std::ostream& out, const Ogre::ColourValue& value);
std::ostream& operator&(std::ostream& out, const Ogre::Vector2& value);
std::ostream& operator&(std::ostream& out, const Ogre::Vector3& value);
std::ostream& operator&(std::ostream& out, const Ogre::Vector4& value);

std::istream& operator&(std::istream& in, int& value);
std::istream& operator&(std::istream& in, unsigned int& value);
std::istream& operator&(std::istream& in, bool& value);
std::istream& operator&(std::istream& in, float& value);
std::istream& operator&(std::istream& in, std::string& value);
std::istream& operator&(std::istream& in, ObjectName& value);
std::istream& operator&(std::istream& in, Rect2D& value);
std::istream& operator&(std::istream& in, UDim& value);
std::istream& operator&(std::istream& in, UVector2& value);
std::istream& operator&(std::istream& in, Rotate& value);
std::istream& operator&(std::istream& in, Ogre::ColourValue& value);
std::istream& operator&(std::istream& in, Ogre::Vector2& value);
std::istream& operator&(std::istream& in, Ogre::Vector3& value);
std::istream& operator&(std::istream& in, Ogre::Vector4& value);

} // namespace Koro
