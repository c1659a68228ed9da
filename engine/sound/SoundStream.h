#pragma once
/// One streamed track on a source of its own: the music or the ambient sound. The track is decoded a few buffers
/// ahead of the listener and `update`, once a frame, refills the buffers that have been heard; a looping track
/// rewinds at its end. A silent stream (no device, or no source left) keeps no OpenAL objects and lets its position
/// follow the manager's time source, so that a track played once still ends when it would have been heard to end.
///
/// An audible stream is made while the OpenAL context is current and destroyed before the context goes; the time
/// source it is given outlives it.

#include "sound/SoundDecoder.h"

#include <AL/al.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Koro
{

class SoundStream
{
public:
    static constexpr int BufferCount = 4;
    /// Frames per buffer: at 44.1 kHz the four buffers hold one and a half seconds, which covers a slow frame.
    static constexpr std::size_t BufferFrames = 16384;
    /// Seconds since an arbitrary start, never going back.
    using TimeSource = std::function<double()>;

    SoundStream(bool audible, const TimeSource& time);
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;
    ~SoundStream();

    /// Plays the decoder's file from `startFrame`, replacing what played before; the stream keeps the decoder.
    /// False, with the reason in `error`, when nothing could be decoded or OpenAL refused the data.
    bool start(std::unique_ptr<SoundDecoder> decoder, bool loop, std::int64_t startFrame, std::string& error);
    void stop();
    bool isPlaying() const { return m_decoder != nullptr; }
    /// Refills the heard buffers and restarts a source that ran dry in a long frame. A track that does not loop
    /// stops here once it has played out.
    void update();
    /// The frame being heard, counted from the start of the file.
    std::int64_t getPosition() const;
    void setGain(float gain);

private:
    /// Decodes the next frames into the buffer and queues it; false when the track has nothing more.
    bool fill(ALuint buffer);
    std::int64_t clockFrames() const;

    bool m_audible;
    const TimeSource& m_time;
    ALuint m_source = 0;
    std::array<ALuint, BufferCount> m_buffers = {};
    std::vector<std::int16_t> m_samples;
    /// The file frame at which each queued buffer begins, oldest first.
    std::deque<std::int64_t> m_queuedStarts;

    std::unique_ptr<SoundDecoder> m_decoder;
    bool m_loop = false;
    bool m_drained = false;
    std::int64_t m_nextFrame = 0;
    float m_gain = 1.0f;

    std::int64_t m_startFrame = 0;
    double m_startedAt = 0.0;
};

} // namespace Koro
