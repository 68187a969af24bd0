/*
 * Places a playing sound in the listener's frame and silences it when its entry goes.
 */
#include "audio/QVPlayingSound.h"

#include "audio/QVAudioWorld.h"
#include "entities/entity/QVEntity.h"

QVPlayingSound::~QVPlayingSound()
{
    // The object is reference counted and may outlive this entry, so it is stopped explicitly.
    if (mpSound)
        mpSound->Stop();
}

void QVPlayingSound::UpdatePosition(const QVAudioWorld& inWorld, const QVEntity* inListenerEntity,
                                    const QVEntity* inListenerObject)
{
    sf::SoundSource& source = mpSound->GetSoundSource();
    if (!mOwnerID.IsValid())
    {
        source.setPosition(0.0f, 0.0f, 0.0f);
        return;
    }
    const QVEntity* owner = inWorld.FindEntity(mOwnerID);
    if (!owner)
        return;
    if (owner == inListenerEntity || !inListenerObject)
    {
        source.setPosition(0.0f, 0.0f, 0.0f);
        return;
    }
    // The offset point in the listener object's own axes serves directly as the position of a
    // listener-relative source.
    const QVVector local = inListenerObject->GetLocalVectorTo(owner, mOffset);
    source.setPosition(local.x, local.y, local.z);
}
