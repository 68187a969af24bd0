/*
 * Puts the source behind any kind of sound back to the same fixed settings before reuse.
 */
#include "audio/QVAudioSoundObject.h"

void QVAudioSoundObject::Reset()
{
    sf::SoundSource& source = GetSoundSource();
    source.setPitch(1.0f);
    source.setVolume(1.0f);
    source.setRelativeToListener(false);
}
