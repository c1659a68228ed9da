#pragma once
/// Small helpers over OpenAL shared by the streamed tracks and the effects. They need a current context.

#include <AL/al.h>

namespace Koro::openal
{

/// A source heard as it is, without position, distance or Doppler; 0 when OpenAL has none left.
ALuint createFlatSource();
/// Stops the source, detaches its buffers and deletes it; 0 is ignored.
void deleteSource(ALuint source);
/// The 16-bit buffer format of one or two channels.
ALenum bufferFormat(int channels);

/// Sends the process's standard error nowhere for as long as it lives. The audio libraries write there about
/// every device they fail to probe, while the game reports a missing device once, in its log, and keeps standard
/// error for its own one line.
class QuietStandardError
{
public:
    QuietStandardError();
    ~QuietStandardError();
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    /// The standard error put aside, or -1 when it could not be.
    int m_saved = -1;
};

} // namespace Koro::openal
