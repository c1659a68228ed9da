#pragma once
/// Reads one sound file (Ogg Vorbis, WAV and the other formats the decoding library knows) as interleaved signed
/// 16-bit frames. Open it once, read it front to back, and seek to start a loop over or to resume a track. Only mono
/// and stereo files at a sane rate are accepted, so that every open decoder maps onto an OpenAL buffer format.

#include <sndfile.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace Koro
{

class SoundDecoder
{
public:
    static constexpr int MaxChannels = 2;
    static constexpr int MinSampleRate = 1000;
    static constexpr int MaxSampleRate = 192000;

    SoundDecoder() = default;
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;
    ~SoundDecoder();

    /// False, with the reason in `error`, when the file cannot be opened, is no sound or has a layout that is not
    /// played. A decoder that was open is closed first.
    bool open(const std::string& path, std::string& error);
    bool isOpen() const { return m_file != nullptr; }

    /// Reads up to `frames` frames into `out`, which holds `frames * getChannels()` samples; returns the frames read,
    /// 0 at the end or on a decoding error.
    std::size_t read(std::int16_t* out, std::size_t frames);
    /// Moves the read position to a frame; false when the file cannot seek there.
    bool seek(std::int64_t frame);

    int getChannels() const { return m_info.channels; }
    int getSampleRate() const { return m_info.samplerate; }
    /// The length the file declares; reading may end earlier in a damaged file.
    std::int64_t getFrameCount() const { return m_info.frames; }
    double getDuration() const;

private:
    static constexpr std::size_t ProbeFrames = 64;

    void close();

    SNDFILE* m_file = nullptr;
    SF_INFO m_info = {};
};

} // namespace Koro
