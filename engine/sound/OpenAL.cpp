#include "sound/OpenAL.h"

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace Koro::openal
{

ALuint createFlatSource()
{
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
        return 0;
    // Music, ambience and interface sounds are heard in the listener's head, never placed in the scene.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(source, AL_LOOPING, AL_FALSE);
    return source;
}

void deleteSource(ALuint source)
{
    if (source == 0)
        return;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
}

ALenum bufferFormat(int channels)
{
    return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

QuietStandardError::QuietStandardError()
{
    std::fflush(stderr);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0)
        return;
    m_saved = ::dup(STDERR_FILENO);
    if (m_saved >= 0 && ::dup2(nowhere, STDERR_FILENO) < 0)
    {
        ::close(m_saved);
        m_saved = -1;
    }
    ::close(nowhere);
}

QuietStandardError::~QuietStandardError()
{
    if (m_saved < 0)
        return;
    std::fflush(stderr);
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);
}

} // namespace Koro::openal
