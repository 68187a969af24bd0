/*
 * Takes the game's audio calls while doing no audio work: each method ignores its arguments and
 * goes through the one shared note.
 */
#pragma once

#include "game/services/QVAudioInterface.h"
#include "game/services/QVUnavailableNote.h"

// The audio until it is built: every call does nothing, the first logs "Audio is not available
// yet".
class QVAudioUnavailable : public QVAudioInterface
{
public:
    void Update(float) override { mNote.Note(); }
    void ApplyOptions() override { mNote.Note(); }
    void SetListenerEntity(QVID) override { mNote.Note(); }
    void PlaySound(const QVString&, float, QVEntity*, const QVVector&) override { mNote.Note(); }
    void PlaySoundKeys(const QVString&, const QVScriptVar&, float, QVEntity*) override { mNote.Note(); }
    void SetSoundPitch(const QVString&, float, QVEntity*) override { mNote.Note(); }
    void LoadSound(const QVScriptVar&) override { mNote.Note(); }
    void PlayMusic(const QVScriptVar&) override { mNote.Note(); }
    void QueueMusic(const QVScriptVar&) override { mNote.Note(); }
    void FadeMusic(float, float) override { mNote.Note(); }
    // False whatever PlayMusic or QueueMusic was given before, since neither keeps any state here.
    // A caller that waits for music to start by polling this would never finish.
    bool IsMusicPlaying() override
    {
        mNote.Note();
        return false;
    }

private:
    QVUnavailableNote mNote{"Audio"};
};
