#pragma once
/// Conversion of values to and from their text forms, through a string stream and the engine's text operators.
///
/// `fromString` reads into a start value: white for a colour, zero for vectors, numbers and sizes, false, the empty
/// string and the invalid name. A text that holds no value gives the start value back; text after the value is
/// ignored. Nothing is reported either way. Any thread may convert: `fromString` reads through a stream that each
/// thread keeps for it, since making a stream costs more than reading most values.

#include "engine/core/TextOperators.h"

#include <OgreColourValue.h>
#include <OgreVector.h>

#include <istream>
#include <memory>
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

/// A stream that reads a text in place, lent by the calling thread for as long as the reader lives. A reader made
/// while the thread's stream is lent, by a conversion inside a conversion, has a stream of its own. The text must
/// outlive the reader.
class TextReader
{
public:
    explicit TextReader(const std::string& text);
    explicit TextReader(std::string&&) = delete;
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;
    ~TextReader();

    std::istream& stream() { return *m_stream; }

private:
    struct Stream;
    static Stream& threadStream();

    Stream* m_lent = nullptr;
    std::unique_ptr<Stream> m_own;
    std::istream* m_stream = nullptr;
};

template <class V> std::string toString(const V& value)
{
    std::stringstream stream(std::ios::in | std::ios::out);
    std::ostream& out = stream;
    out& value;
    return stream.str();
}

/// The string writer writes a text as it stands, so reading the text itself reads back what toString wrote.
template <class V> V fromString(const std::string& text)
{
    TextReader reader(text);
    V value = StringConverterStartValue<V>::get();
    reader.stream() & value;
    return value;
}

} // namespace Koro
