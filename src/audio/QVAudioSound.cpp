/*
 * Clears a recorded sound for reuse, stopping playback before detaching its buffer.
 */
#include "audio/QVAudioSound.h"

void QVAudioSound::Reset()
{
    QVAudioSoundObject::Reset();
    mSound.stop();
    mSound.resetBuffer();
    mSound.setPlayingOffset(sf::Time::Zero);
}
