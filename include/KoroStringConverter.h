#pragma once
/// Conversion of values to and from their text forms, through a string stream and the engine's text operators.
///
/// `fromString` reads into a start value: white for a colour, zero for vectors, numbers and sizes, false, the empty
/// string and the invalid name. A text that holds no value gives the start value back; text after the value is
/// ignored. Nothing is reported either way. Each call has its own stream, so any thread may convert.

#include "engine/core/TextOperators.h"

#include <OgreColourValue.h>
#include <OgreVector.h>

#include <sstream>
#include <string>

namespace Koro
{

/// The value `fromString` reads into. OGRE's vectors leave their parts undefined when default-constructed.
template <class V> struct StringConverterStartValue
{
    static V get() { return V{}; }
};

template <int Dims, class T> struct StringConverterStartValue<Ogre::Vector<Dims, T>>
{
    static Ogre::Vector<Dims, T> get() { return Ogre::Vector<Dims, T>(T(0)); }
};

template <> struct StringConverterStartValue<Ogre::ColourValue>
{
    static Ogre::ColourValue get() { return Ogre::ColourValue(1.0f, 1.0f, 1.0f, 1.0f); }
};

template <class V> std::string toString(const V& value)
{
    std::stringstream stream(std::ios::in | std::ios::out);
    std::ostream& out = stream;
    out& value;
    return stream.str();
}

template <class V> V fromString(const std::string& text)
{
    std::stringstream stream(std::ios::in | std::ios::out);
    std::ostream& out = stream;
    std::istream& in = stream;
    // The text goes in through the string writer, so that a string reads back exactly as toString wrote it.
    out& text;
    V value = StringConverterStartValue<V>::get();
    in& value;
    return value;
}

} // namespace Koro
