#pragma once

#include "audio/QVAudioFileStream.h"
#include "audio/QVLoadedSound.h"
#include "audio/QVPlayingSound.h"
#include "audio/QVAudioInterface.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"
#include "runtime/script/QVScriptVar.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

class QVContentManager;

namespace sf
{
class Music;
}

// current moved towards target at inRate per second for inSeconds, never past it.
float QVApproach(float inCurrent, float inTarget, float inRate, float inSeconds);

// The game's audio manager: one music track at a time with a queue of one and fades, the sound
// effects the scripts loaded by name, and the sound instances playing for owner entities,
// placed relative to a listener that follows the current player. Gameplay thread only; the
// audio library streams the music and the generated sounds on threads of its own.
//
// Without an audio device (no OpenAL context once the library has tried to open one) the
// manager logs that once and plays nothing: the game runs silent.
class QVAudio : public QVAudioInterface
{
public:
    // SFML's volume is 0..100: both music and sounds scale their factors by this.
    static constexpr float QV_VOLUME_SCALE = 66.0f;
    static constexpr int32_t QV_DEFAULT_MAX_SOUND_COUNT = 50;
    // OpenAL's software mixer gives 256 sources; a larger "MaxSoundCount" is held to this.
    static constexpr int32_t QV_MAX_SOUND_SOURCES = 256;
    // The profile sections of the music and of the sounds.
    static constexpr int32_t QV_PROFILE_MUSIC = 3;
    static constexpr int32_t QV_PROFILE_SOUNDS = 4;

    // Sound and music files are found through the content manager (a mod may replace them).
    explicit QVAudio(const QVContentManager& inContent);
    ~QVAudio() override;
    QVAudio(const QVAudio&) = delete;
    QVAudio& operator=(const QVAudio&) = delete;

    // Detaching (the gameplay context ends) stops everything and lets go of every script value
    // (sound classes, music classes, note tables) while their Lua state still exists.
    void AttachWorld(QVAudioWorld* inWorld) override;
    void Update(float inRealSeconds) override;
    void ApplyOptions() override { UpdateOptions(); }
    void SetListenerEntity(QVID inEntity) override { mListenerID = inEntity; }
    void ForgetListener(QVID inEntity) override;
    void StopAllSounds() override;

    void PlaySound(const QVString& inName, float inIntensity, QVEntity* inOwner, const QVVector& inOffset) override;
    void PlaySoundKeys(const QVString& inName, const QVScriptVar& inNotes, float inIntensity, QVEntity* inOwner) override;
    void SetSoundPitch(const QVString& inName, float inPitch, QVEntity* inOwner) override;
    void LoadSound(const QVScriptVar& inClass) override;
    void PlayMusic(const QVScriptVar& inClass) override;
    void QueueMusic(const QVScriptVar& inClass) override { mQueuedMusicClass = inClass; }
    void FadeMusic(float inTarget, float inSeconds) override;
    bool IsMusicPlaying() override;

    // "MaxSoundCount" (a count from 0 to QV_MAX_SOUND_SOURCES; anything else gives the default)
    // and "DisableMusic"; disabling stops the track and closes its file.
    void UpdateOptions();

    // --- state, for the game's debug views and the tests ---
    bool IsSilent() const { return mSilent; }
    QVID GetListenerID() const { return mListenerID; }
    int32_t GetMaxSoundCount() const { return mMaxSoundCount; }
    float GetMusicFade() const { return mMusicFade; }
    float GetMusicFadeSpeed() const { return mMusicFadeSpeed; }
    float GetMusicVolume() const;
    // Seconds of the track the mixer has played (0 before it has made a sound, and silent).
    float GetMusicPlayedSeconds() const;
    const QVScriptVar& GetMusicClass() const { return mMusicClass; }
    const QVScriptVar& GetQueuedMusicClass() const { return mQueuedMusicClass; }
    const QVAudioFileStream& GetMusicStream() const { return mMusicStream; }
    int32_t GetPlayingSoundCount() const { return mPlayingSounds.GetCount(); }
    const QVPlayingSound& GetPlayingSound(int32_t inIndex) const { return *mPlayingSounds[inIndex]; }
    const QVLoadedSound* FindLoadedSound(const QVString& inName) const;

private:
    QVScriptVar GetOption(const char* inName) const;
    float GetOptionFloat(const char* inName, float inDefault) const;
    bool GetOptionBool(const char* inName, bool inDefault) const;
    // The track stopped and its file closed.
    void StopMusic();
    void UpdateMusic(float inSeconds);
    void UpdateSounds(float inSeconds);
    // The listener entity and the object the sounds are placed from (its camera for an actor
    // with one); false without a listener entity.
    bool FindListener(QVEntity*& outEntity, QVEntity*& outObject) const;
    void StartSound(QVLoadedSound& ioLoaded, QVEnum inName, QVID inOwner, float inIntensity, const QVVector& inOffset,
                    const QVScriptVar& inNotes);
    void PlayLoaded(const QVString& inName, float inIntensity, QVEntity* inOwner, const QVVector& inOffset,
                    const QVScriptVar& inNotes);
    int32_t FindPlaying(QVEnum inName, QVID inOwner) const;
    // Reports the text the first time only: a missing file is named once, not at every play.
    void ReportOnce(const QVString& inText);

    const QVContentManager& mrContent;
    QVAudioWorld* mpWorld = nullptr;
    QVAudioFileStream mMusicStream;
    std::unique_ptr<sf::Music> mpMusic;
    QVScriptVar mMusicClass;
    QVScriptVar mQueuedMusicClass;
    float mMusicFade = 1.0f;
    float mMusicFadeTarget = 1.0f;
    float mMusicFadeSpeed = 0.0f;
    float mLastTimeDelta = 0.0f;
    std::unordered_map<QVEnum, QVSmartReference<QVLoadedSound>> mLoadedSounds;
    QVArray<QVSmartReference<QVPlayingSound>> mPlayingSounds;
    int32_t mMaxSoundCount = QV_DEFAULT_MAX_SOUND_COUNT;
    bool mDisableMusic = false;
    QVID mListenerID = QVID::None();
    bool mSilent = false;
    std::set<std::string> mReported;
};
