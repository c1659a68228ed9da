#include "KoroStringConverter.h"

#include <streambuf>

namespace Koro
{

namespace
{

/// Gives the characters of a text that it does not own; nothing is written through it.
class TextBuffer : public std::streambuf
{
public:
    void setText(const std::string& text)
    {
        char* first = const_cast<char*>(text.data());
        setg(first, first, first + text.size());
    }
    void clearText() { setg(nullptr, nullptr, nullptr); }
};

} // namespace

struct TextReader::Stream
{
    TextBuffer buffer;
    std::istream stream{&buffer};
    bool lent = false;
};

TextReader::TextReader(const std::string& text)
{
    thread_local Stream threadStream;
    Stream* stream = &threadStream;
    if (threadStream.lent)
    {
        m_own = std::make_unique<Stream>();
        stream = m_own.get();
    }
    else
    {
        threadStream.lent = true;
        m_lent = &threadStream;
    }
    stream->buffer.setText(text);
    stream->stream.clear();
    m_stream = &stream->stream;
}

TextReader::~TextReader()
{
    if (m_lent)
    {
        m_lent->buffer.clearText();
        m_lent->lent = false;
    }
}

} // namespace Koro
