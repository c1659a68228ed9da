#include "KoroStringConverter.h"

#include <new>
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

/// Made on the thread's first conversion and never destroyed: the end sequence converts too, and when the game ends
/// through `std::exit` that runs after the thread's own objects are gone.
TextReader::Stream& TextReader::threadStream()
{
    alignas(TextReader::Stream) thread_local unsigned char storage[sizeof(TextReader::Stream)];
    thread_local TextReader::Stream* stream = new (storage) TextReader::Stream();
    return *stream;
}

TextReader::TextReader(const std::string& text)
{
    Stream& shared = threadStream();
    Stream* stream = &shared;
    if (shared.lent)
    {
        m_own = std::make_unique<Stream>();
        stream = m_own.get();
    }
    else
    {
        shared.lent = true;
        m_lent = &shared;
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
