#pragma once

#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVID.h"

class QVAudioWorld;
class QVEntity;
class QVScriptVar;
class QVString;

// What the game asks of the audio: its per-frame update, the audio options applied (every
// sound object refreshed from its definition), and the entity the listener follows.
// Gameplay (main) thread.
class QVAudioInterface
{
public:
    virtual ~QVAudioInterface() = default;

    // The game the audio plays for (its options, entities and time scale); null detaches it,
    // after which the audio plays nothing new.
    virtual void AttachWorld(QVAudioWorld* inWorld) = 0;

    // Once per gameplay frame with the real (unscaled, unpaused) frame time.
    virtual void Update(float inRealSeconds) = 0;
    virtual void ApplyOptions() = 0;
    // The listener follows the entity; the invalid identifier leaves it without one.
    virtual void SetListenerEntity(QVID inEntity) = 0;
    // A removed entity that the listener follows leaves the listener without one.
    virtual void ForgetListener(QVID inEntity) = 0;
    // Every playing sound stopped and dropped (the game resets).
    virtual void StopAllSounds() = 0;

    // --- what the scripts' Audio namespace asks ---
    // Plays the loaded sound of the name at the intensity, for the owner (null: none) at the
    // offset from it.
    virtual void PlaySound(const QVString& inName, float inIntensity, QVEntity* inOwner, const QVVector& inOffset) = 0;
    // Plays the sound with the note table handed to its synthesiser, for the owner.
    virtual void PlaySoundKeys(const QVString& inName, const QVScriptVar& inNotes, float inIntensity,
                               QVEntity* inOwner) = 0;
    // The pitch of the playing sound of the name and owner (null: the one without an owner).
    virtual void SetSoundPitch(const QVString& inName, float inPitch, QVEntity* inOwner) = 0;
    // Loads the sound the class table describes.
    virtual void LoadSound(const QVScriptVar& inClass) = 0;
    // Plays the music the class table describes.
    virtual void PlayMusic(const QVScriptVar& inClass) = 0;
    // The music class that starts when the current track ends (replacing one queued before).
    virtual void QueueMusic(const QVScriptVar& inClass) = 0;
    // Fades the music's volume factor towards the target over the seconds.
    virtual void FadeMusic(float inTarget, float inSeconds) = 0;
    virtual bool IsMusicPlaying() = 0;
};
