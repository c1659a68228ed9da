#include "sound/SoundStream.h"

#include "sound/OpenAL.h"

#include <algorithm>

namespace Koro
{

SoundStream::SoundStream(bool audible, const TimeSource& time) : m_audible(audible), m_time(time)
{
    if (!m_audible)
        return;
    m_source = openal::createFlatSource();
    alGetError();
    if (m_source != 0)
        alGenBuffers(BufferCount, m_buffers.data());
    if (m_source == 0 || alGetError() != AL_NO_ERROR)
    {
        openal::deleteSource(m_source);
        m_source = 0;
        m_buffers = {};
        m_audible = false;
        return;
    }
    m_samples.resize(BufferFrames * SoundDecoder::MaxChannels);
}

SoundStream::~SoundStream()
{
    stop();
    if (m_audible)
    {
        openal::deleteSource(m_source);
        alDeleteBuffers(BufferCount, m_buffers.data());
    }
}

bool SoundStream::start(std::unique_ptr<SoundDecoder> decoder, bool loop, std::int64_t startFrame, std::string& error)
{
    stop();
    const std::int64_t frames = decoder->getFrameCount();
    if (startFrame < 0 || startFrame >= frames || !decoder->seek(startFrame))
        startFrame = 0;
    if (startFrame == 0 && !decoder->seek(0))
    {
        error = "it cannot be read from its start";
        return false;
    }
    m_decoder = std::move(decoder);
    m_loop = loop;
    m_drained = false;
    m_nextFrame = startFrame;
    m_startFrame = startFrame;
    m_startedAt = m_time();
    if (!m_audible)
        return true;

    alGetError();
    for (ALuint buffer : m_buffers)
        if (!fill(buffer))
            break;
    if (m_queuedStarts.empty())
    {
        error = "no sound could be decoded from it";
        stop();
        return false;
    }
    alSourcef(m_source, AL_GAIN, m_gain);
    alSourcePlay(m_source);
    if (const ALenum code = alGetError(); code != AL_NO_ERROR)
    {
        error = "OpenAL refused it (error " + std::to_string(code) + ")";
        stop();
        return false;
    }
    return true;
}

void SoundStream::stop()
{
    if (m_audible)
    {
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
    }
    m_queuedStarts.clear();
    m_decoder.reset();
}

void SoundStream::update()
{
    if (!m_decoder)
        return;
    if (!m_audible)
    {
        if (!m_loop && clockFrames() >= m_decoder->getFrameCount())
            stop();
        return;
    }

    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_source, 1, &buffer);
        if (!m_queuedStarts.empty())
            m_queuedStarts.pop_front();
        if (!m_drained)
            fill(buffer);
    }

    ALint state = AL_STOPPED;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING)
        return;
    if (m_queuedStarts.empty())
        stop();
    else
        alSourcePlay(m_source);
}

std::int64_t SoundStream::getPosition() const
{
    if (!m_decoder)
        return 0;
    const std::int64_t frames = m_decoder->getFrameCount();
    if (!m_audible)
    {
        const std::int64_t heard = clockFrames();
        return m_loop ? heard % frames : std::min(heard, frames);
    }
    if (m_queuedStarts.empty())
        return m_nextFrame % frames;
    ALint offset = 0;
    alGetSourcei(m_source, AL_SAMPLE_OFFSET, &offset);
    // The queue is contiguous modulo the file's length, since a loop goes on from frame 0 exactly where it ended.
    return (m_queuedStarts.front() + offset) % frames;
}

void SoundStream::setGain(float gain)
{
    m_gain = gain;
    if (m_audible)
        alSourcef(m_source, AL_GAIN, gain);
}

bool SoundStream::fill(ALuint buffer)
{
    const int channels = m_decoder->getChannels();
    const std::int64_t begin = m_nextFrame;
    std::size_t got = 0;
    bool rewound = false;
    while (got < BufferFrames)
    {
        const std::size_t read = m_decoder->read(m_samples.data() + got * channels, BufferFrames - got);
        if (read > 0)
        {
            got += read;
            m_nextFrame += static_cast<std::int64_t>(read);
            rewound = false;
            continue;
        }
        // A rewind that yields nothing means the file breaks at its start: end rather than spin.
        if (!m_loop || rewound || !m_decoder->seek(0))
        {
            m_drained = true;
            break;
        }
        rewound = true;
        m_nextFrame = 0;
    }
    if (got == 0)
        return false;
    alBufferData(buffer, openal::bufferFormat(channels), m_samples.data(),
                 static_cast<ALsizei>(got * channels * sizeof(std::int16_t)), m_decoder->getSampleRate());
    alSourceQueueBuffers(m_source, 1, &buffer);
    m_queuedStarts.push_back(begin);
    return !m_drained;
}

std::int64_t SoundStream::clockFrames() const
{
    const double elapsed = std::max(m_time() - m_startedAt, 0.0);
    return m_startFrame + static_cast<std::int64_t>(elapsed * m_decoder->getSampleRate());
}

} // namespace Koro
