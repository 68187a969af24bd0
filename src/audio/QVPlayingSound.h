#pragma once

#include "audio/QVAudioSoundObject.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"

class QVAudioWorld;
class QVEntity;

// One sound instance the audio manager plays: its sound object, the owner it follows, and its
// level moving towards the level last asked for.
class QVPlayingSound : public QVRefObject
{
public:
    QVPlayingSound(QVEnum inName, QVID inOwner, QVAudioSoundObject* inSound)
        : mName(inName)
        , mpSound(inSound)
        , mOwnerID(inOwner)
    {
    }
    ~QVPlayingSound() override;

    // The source placed relative to the listener: at the listener without an owner or when the
    // owner is the listener entity; unchanged when the owner is gone; else the owner's point at
    // the offset seen from the listener object.
    void UpdatePosition(const QVAudioWorld& inWorld, const QVEntity* inListenerEntity,
                        const QVEntity* inListenerObject);

    QVEnum mName;
    QVSmartReference<QVAudioSoundObject> mpSound;
    QVID mOwnerID;
    QVVector mOffset{0.0f, 0.0f, 0.0f};
    float mIntensity = 0.0f;
    float mTargetIntensity = 0.0f;
    float mUpSpeed = 1.0f;
    float mDownSpeed = 1.0f;
    float mVolume = 1.0f;
    float mPitch = 1.0f;
    float mAge = 0.0f;
    bool mRequested = false;
    bool mIgnoreTimescale = false;
};
