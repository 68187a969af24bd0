#include "audio/QVAudio.h"

#include "audio/QVAudioSound.h"
#include "audio/QVAudioSoundGen.h"
#include "audio/QVAudioWorld.h"
#include "content/manager/QVContentManager.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVDirectoryKeys.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "platform/os/QVOSFiles.h"

#include <AL/alc.h>
#include <SFML/Audio/Music.hpp>

#include <algorithm>

namespace
{
void Report(const QVString& inText)
{
    QVReportError("QVAudio", static_cast<uint32_t>(__LINE__), inText);
}

// True when the logical path names a file (not a folder).
bool IsFile(const QVString& inPath)
{
    QVOSFileInfo info;
    return QVOSGetFileInfo(inPath.GetStd(), info) == 0 && !info.isDirectory;
}
} // namespace

float QVApproach(float inCurrent, float inTarget, float inRate, float inSeconds)
{
    if (inCurrent == inTarget)
        return inCurrent;
    if (inCurrent < inTarget)
        return std::min(inTarget, inCurrent + inRate * inSeconds);
    return std::max(inTarget, inCurrent - inRate * inSeconds);
}

QVAudio::QVAudio(const QVContentManager& inContent)
    : mrContent(inContent)
    , mpMusic(std::make_unique<sf::Music>())
    , mPlayingSounds(1)
{
    // The first audio object opened the device; without one there is no current context, and
    // streams would wait on a mixer that never runs.
    mSilent = alcGetCurrentContext() == nullptr;
    if (mSilent)
        QVLog::Write("No audio device: the game runs silent");
}

QVAudio::~QVAudio()
{
    while (!mPlayingSounds.IsEmpty())
    {
        QVSmartReference<QVPlayingSound> sound = mPlayingSounds.Pop();
        sound->mpSound->Stop();
    }
    mLoadedSounds.clear();
    QVAudioSound::ClearPool();
    QVAudioSoundGen::ClearPool();
    // The old player stops before its file closes; it is deleted only once the new one exists,
    // since the last audio object to go closes the device (and the next would open it again).
    mpMusic->stop();
    mMusicStream.Close();
}

void QVAudio::AttachWorld(QVAudioWorld* inWorld)
{
    if (!inWorld)
    {
        StopAllSounds();
        StopMusic();
        mMusicClass = QVScriptVar();
        mQueuedMusicClass = QVScriptVar();
        mLoadedSounds.clear();
        mListenerID = QVID::None();
    }
    mpWorld = inWorld;
}

QVScriptVar QVAudio::GetOption(const char* inName) const
{
    return mpWorld ? mpWorld->GetOption(inName) : QVScriptVar();
}

float QVAudio::GetOptionFloat(const char* inName, float inDefault) const
{
    const QVScriptVar value = GetOption(inName);
    return value.IsNumber() ? static_cast<float>(value.AsDouble(inDefault)) : inDefault;
}

bool QVAudio::GetOptionBool(const char* inName, bool inDefault) const
{
    const QVScriptVar value = GetOption(inName);
    return value.IsBool() ? value.AsBool(inDefault) : inDefault;
}

void QVAudio::ReportOnce(const QVString& inText)
{
    if (mReported.insert(inText.GetStd()).second)
        Report(inText);
}

void QVAudio::UpdateOptions()
{
    const QVScriptVar count = GetOption("MaxSoundCount");
    const double value = count.IsNumber() ? count.AsDouble(-1.0) : -1.0;
    mMaxSoundCount = value >= 0.0 ? static_cast<int32_t>(std::min<double>(value, QV_MAX_SOUND_SOURCES))
                                  : QV_DEFAULT_MAX_SOUND_COUNT;
    mDisableMusic = GetOptionBool("DisableMusic", false);
    if (mDisableMusic && !mSilent && mpMusic->getStatus() != sf::SoundSource::Stopped)
        StopMusic();
}

void QVAudio::StopMusic()
{
    // The streaming thread ends before the file it reads is closed.
    if (!mSilent)
        mpMusic->stop();
    mMusicStream.Close();
}

bool QVAudio::IsMusicPlaying()
{
    return !mSilent && mpMusic->getStatus() == sf::SoundSource::Playing;
}

float QVAudio::GetMusicVolume() const
{
    return mSilent ? 0.0f : mpMusic->getVolume();
}

float QVAudio::GetMusicPlayedSeconds() const
{
    return mSilent ? 0.0f : mpMusic->getPlayingOffset().asSeconds();
}

void QVAudio::PlayMusic(const QVScriptVar& inClass)
{
    if (mDisableMusic)
        return;
    mMusicClass = inClass;
    mQueuedMusicClass = QVScriptVar();
    if (!inClass.IsTable() && GetOptionBool("PrintMusicErrors", false))
        Report(QVString("Music manager trying to play bad class: ") + inClass.GetTypeName());
    // Without a device nothing is played, and nothing of the audio library is touched (each
    // call would only report that there is no device).
    if (mSilent)
    {
        mMusicClass = QVScriptVar();
        return;
    }

    const QVString fileName = inClass.GetString("Filename", "");
    const float volume = inClass.GetFloat("Volume", 1.0f);
    const QVString base = QVContext::GetDirectoryName(QV_DIR_MUSIC) + fileName;

    // The old player stops before its file closes; it is deleted only once the new one exists,
    // since the last audio object to go closes the device (and the next would open it again).
    mpMusic->stop();
    mMusicStream.Close();

    QVString path = mrContent.ResolveModPath(base + ".qvu");
    bool decode = true;
    if (!IsFile(path))
    {
        decode = false;
        path = mrContent.ResolveModPath(base + ".ogg");
        if (!IsFile(path))
        {
            path = mrContent.ResolveModPath(base + ".wav");
            if (!IsFile(path))
                ReportOnce(QVString("Cannot find music: ") + base);
        }
    }
    mMusicStream.SetDecode(decode);
    bool opened = mMusicStream.Open(path);
    mpMusic = std::make_unique<sf::Music>();
    if (opened)
        opened = mpMusic->openFromStream(mMusicStream);
    if (!opened && GetOptionBool("PrintOpenMusicErrors", false))
    {
        Report(QVString("Open music failed: ") + fileName);
        StopMusic();
        mMusicClass = QVScriptVar();
        return;
    }
    mMusicFade = 1.0f;
    mMusicFadeTarget = 1.0f;
    mMusicFadeSpeed = 0.0f;
    // The level is set before the player starts: its streaming thread plays at once, and a new
    // player's level is full, so a track set up after play() began with a burst at full level.
    mpMusic->setRelativeToListener(true);
    mpMusic->setVolume(volume * QV_VOLUME_SCALE * mMusicFade * GetOptionFloat("MusicVolume", 0.5f));
    mpMusic->setLoop(false);
    if (opened)
        mpMusic->play();
    else
        // The file is of no use to an unopened player (a damaged one stays open otherwise).
        mMusicStream.Close();
    if (opened && mpMusic->getStatus() != sf::SoundSource::Playing && GetOptionBool("PrintMusicErrors", false))
        Report(QVString("Music open but not playing: ") + base);
}

void QVAudio::FadeMusic(float inTarget, float inSeconds)
{
    if (mDisableMusic || mSilent || (inTarget <= 0.0f && !IsMusicPlaying()))
        return;
    mMusicFadeTarget = inTarget;
    mMusicFadeSpeed = std::max(mMusicFadeSpeed, 1.0f / inSeconds);
    if (inTarget <= 0.0f && mpMusic->getPlayingOffset() <= sf::Time::Zero)
        StopMusic();
}

void QVAudio::UpdateMusic(float inSeconds)
{
    if (mMusicClass.IsTable() && !mDisableMusic)
    {
        mpMusic->setVolume(mMusicClass.GetFloat("Volume", 0.5f) * QV_VOLUME_SCALE * mMusicFade *
                           GetOptionFloat("MusicVolume", 1.0f));
        mMusicFade = QVApproach(mMusicFade, mMusicFadeTarget, mMusicFadeSpeed, inSeconds);
        if (mMusicFade <= 0.0f)
        {
            StopMusic();
            mMusicClass = QVScriptVar();
            if (mQueuedMusicClass.IsTable())
                PlayMusic(QVScriptVar(mQueuedMusicClass));
        }
        if (mpMusic->getStatus() == sf::SoundSource::Stopped)
        {
            mMusicClass = QVScriptVar();
            if (mQueuedMusicClass.IsTable())
                PlayMusic(QVScriptVar(mQueuedMusicClass));
        }
    }
    else if (mQueuedMusicClass.IsTable())
        PlayMusic(QVScriptVar(mQueuedMusicClass));
}

void QVAudio::Update(float inRealSeconds)
{
    if (mpWorld)
        mpWorld->SetProfileSection(QV_PROFILE_MUSIC);
    UpdateOptions();
    UpdateMusic(inRealSeconds);
    if (mpWorld)
        mpWorld->SetProfileSection(QV_PROFILE_SOUNDS);
    if (!mSilent)
        UpdateSounds(inRealSeconds);
    mLastTimeDelta = inRealSeconds;
}
