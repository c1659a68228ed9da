#include "sound/SoundDecoder.h"

namespace Koro
{

SoundDecoder::~SoundDecoder()
{
    close();
}

bool SoundDecoder::open(const std::string& path, std::string& error)
{
    close();
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
    {
        error = sf_strerror(nullptr);
        return false;
    }
    std::string refusal;
    if (info.channels < 1 || info.channels > MaxChannels)
        refusal = "it has " + std::to_string(info.channels) + " channels, only mono and stereo are played";
    else if (info.samplerate < MinSampleRate || info.samplerate > MaxSampleRate)
        refusal = "its sample rate " + std::to_string(info.samplerate) + " is out of range";
    else if (info.frames <= 0)
        refusal = "it holds no sound";
    if (!refusal.empty())
    {
        sf_close(file);
        error = refusal;
        return false;
    }
    m_file = file;
    m_info = info;
    // A file whose header reads but whose data does not is damaged: refuse it now rather than in the middle of play.
    std::int16_t probe[ProbeFrames * MaxChannels];
    if (read(probe, ProbeFrames) == 0 || !seek(0))
    {
        close();
        error = "no sound could be decoded from it";
        return false;
    }
    return true;
}

std::size_t SoundDecoder::read(std::int16_t* out, std::size_t frames)
{
    if (!m_file || frames == 0)
        return 0;
    const sf_count_t got = sf_readf_short(m_file, out, static_cast<sf_count_t>(frames));
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool SoundDecoder::seek(std::int64_t frame)
{
    return m_file && sf_seek(m_file, frame, SEEK_SET) >= 0;
}

double SoundDecoder::getDuration() const
{
    return m_info.samplerate > 0 ? static_cast<double>(m_info.frames) / m_info.samplerate : 0.0;
}

void SoundDecoder::close()
{
    if (m_file)
        sf_close(m_file);
    m_file = nullptr;
    m_info = {};
}

} // namespace Koro
