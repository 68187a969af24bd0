#include "audio/QVAudioSoundGen.h"

void QVAudioSoundGen::Reset()
{
    // The streaming thread ends before the notes it reads are cleared.
    mGenerator.stop();
    mGenerator.Reset();
    QVAudioSoundObject::Reset();
}

void QVAudioSoundGen::Play()
{
    mGenerator.stop();
    mGenerator.Restart();
    mGenerator.play();
}
