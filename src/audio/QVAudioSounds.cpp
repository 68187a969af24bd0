/*
 * Loads sounds by name, starts instances of them, and moves their levels, pitches and positions
 * forward at each update. Play calls pass through PlayLoaded() to StartSound(), which refreshes or
 * adds an entry in mPlayingSounds; UpdateSounds() then fades the entries and removes the stopped
 * ones. Sound name and owner ID together identify an instance, so a later play or pitch change
 * finds it by that pair. A loop must be played again between updates to hold its level.
 */
#include "audio/QVAudio.h"

#include "audio/QVAudioSound.h"
#include "audio/QVAudioSoundGen.h"
#include "audio/QVAudioWorld.h"
#include "audio/QVWaveFileCheck.h"
#include "content/manager/QVContentManager.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVCameraEntity.h"
#include "entities/entity/actors/QVActor.h"
#include "platform/os/QVOSPath.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVDirectoryKeys.h"
#include "runtime/core/QVErrorReporter.h"

#include <SFML/Audio/Listener.hpp>

namespace
{
// The line number passed on is the one in this helper, the same for each report, so the text alone
// must tell the failures apart.
void ReportSoundsFailure(const QVString& inText)
{
    QVReportError("QVAudio", static_cast<uint32_t>(__LINE__), inText);
}
} // namespace

// The pointer carries no reference of its own: loading the same name again replaces the table's
// entry, so it should not be kept across a load.
const QVLoadedSound* QVAudio::FindLoadedSound(const QVString& inName) const
{
    const auto found = mLoadedSounds.find(QVEnum(inName));
    return found == mLoadedSounds.end() ? nullptr : found->second.Get();
}

void QVAudio::LoadSound(const QVScriptVar& inClass)
{
    if (!inClass.IsTable())
        ReportSoundsFailure(QVString("Audio manager trying to play class that is not table: ") + inClass.GetTypeName());
    const QVEnum name = inClass.GetEnum("Name", QVEnum());
    // Read for the scripts' sake: the synthesiser gets its notes with each play instead.
    (void)inClass.GetTableValue("Generator");
    const QVScriptVar fileName = inClass.GetTableValue("Filename");
    QVSmartReference<QVLoadedSound> loaded(new QVLoadedSound(name, inClass));
    mLoadedSounds[name] = loaded;
    // Without a device the sound stays in the table, with nothing loaded.
    if (!fileName.IsString() || mSilent)
        return;
    loaded->mpBuffer = std::make_unique<sf::SoundBuffer>();
    // Filename is given without its extension: "door" becomes the sounds directory followed by
    // "door.wav", and that path is then resolved against the mods.
    const QVString path = mrContent.ResolveModPath(QVContext::GetDirectoryName(QV_DIR_SOUNDS) +
                                                                 fileName.AsString("") + ".wav");
    // A damaged file is refused before its header sizes a buffer; either way the sound stays in
    // the table and plays silence.
    if (!QVCheckWaveFile(path) || !loaded->mpBuffer->loadFromFile(QVOSResolvePath(path.c_str())))
        ReportOnce(QVString("Loading sound failed: ") + path);
}

void QVAudio::PlaySound(const QVString& inName, float inIntensity, QVEntity* inOwner, const QVVector& inOffset)
{
    // An empty variable is not a table, which is how StartSound() knows to take a recorded sound
    // instead of a generated one.
    PlayLoaded(inName, inIntensity, inOwner, inOffset, QVScriptVar());
}

// The notes arrive with the play, but the name must still be loaded, because looping, volume and
// fade speeds come from its class table.
void QVAudio::PlaySoundKeys(const QVString& inName, const QVScriptVar& inNotes, float inIntensity, QVEntity* inOwner)
{
    PlayLoaded(inName, inIntensity, inOwner, QVVector(0.0f, 0.0f, 0.0f), inNotes);
}

void QVAudio::PlayLoaded(const QVString& inName, float inIntensity, QVEntity* inOwner, const QVVector& inOffset,
                         const QVScriptVar& inNotes)
{
    // Without an owner the ID is None, so ownerless plays of one name share the same key.
    const QVID owner = inOwner ? inOwner->GetID() : QVID::None();
    const QVEnum name(inName);
    const auto found = mLoadedSounds.find(name);
    if (found == mLoadedSounds.end())
    {
        if (GetOptionBool("PrintSoundErrors", false))
            ReportSoundsFailure(QVString("Tried to play sound [") + inName + "] for owner [" +
                   QVString(std::to_string(owner.GetValue())) + "] but sound data could not be located");
        return;
    }
    // The loaded sound may be replaced while it starts (a script reload): hold it.
    const QVSmartReference<QVLoadedSound> loaded = found->second;
    StartSound(*loaded, name, owner, inIntensity, inOffset, inNotes);
}

// Returns the first match in list order. A sound that does not loop can have several instances
// under one name and owner, and the later ones are not reached through here.
int32_t QVAudio::FindPlaying(QVEnum inName, QVID inOwner) const
{
    for (int32_t i = 0; i < mPlayingSounds.GetCount(); ++i)
        if (mPlayingSounds[i]->mName == inName && mPlayingSounds[i]->mOwnerID == inOwner)
            return i;
    return -1;
}

void QVAudio::StartSound(QVLoadedSound& ioLoaded, QVEnum inName, QVID inOwner, float inIntensity,
                         const QVVector& inOffset, const QVScriptVar& inNotes)
{
    if (mSilent)
        return;
    const int32_t match = FindPlaying(inName, inOwner);
    // With no match, zero intensity would only start silence. With a match the call goes on, so a
    // running loop can be sent towards zero and fade at its DownSpeed.
    if (match < 0 && inIntensity <= 0.0f)
        return;
    const QVScriptVar& soundClass = ioLoaded.mClass;
    const bool loop = soundClass.GetBool("Loop", false);

    QVPlayingSound* sound = match >= 0 ? mPlayingSounds[match].Get() : nullptr;
    // A loop keeps one instance per name and owner, and a repeated play only refreshes its
    // settings below. A sound that does not loop gets a new instance for each play, so its plays
    // can overlap.
    if (!loop || !sound)
    {
        // The test comes before the add: with a maximum of 32, a list of 32 may still grow to 33,
        // and from then on an instance must go first.
        if (mPlayingSounds.GetCount() > mMaxSoundCount)
        {
            // Room is made only by the oldest instance of the same sound and owner.
            int32_t oldest = -1;
            // Ages start at 0 and the comparison is strict, so an instance added since the last
            // update is not picked. If none qualifies, the new play is dropped.
            float oldestAge = 0.0f;
            for (int32_t i = 0; i < mPlayingSounds.GetCount(); ++i)
            {
                const QVPlayingSound& other = *mPlayingSounds[i];
                if (other.mName == inName && other.mOwnerID == inOwner && other.mAge > oldestAge)
                {
                    oldest = i;
                    oldestAge = other.mAge;
                }
            }
            if (oldest < 0)
                return;
            mPlayingSounds[oldest]->mpSound->Stop();
            mPlayingSounds.RemoveAt(oldest);
        }
        QVAudioSoundObject* object = nullptr;
        if (inNotes.IsTable())
        {
            QVAudioSoundGen* generated = QVAudioSoundGen::Take();
            generated->GetGenerator().Load(inNotes);
            object = generated;
        }
        else
        {
            QVAudioSound* recorded = QVAudioSound::Take();
            recorded->Reset();
            // The buffer is null when the class named no file; the instance is created all the
            // same.
            if (ioLoaded.mpBuffer)
                recorded->SetBuffer(*ioLoaded.mpBuffer);
            object = recorded;
        }
        // The entry holds its own reference to the object, so destroying the entry stops the sound
        // and lets the object return to its pool. The list in turn keeps the entry alive for the
        // raw pointer used below.
        QVSmartReference<QVPlayingSound> added(new QVPlayingSound(inName, inOwner, object));
        mPlayingSounds.Add(added);
        sound = added.Get();
    }

    sound->mTargetIntensity = inIntensity;
    // Carries a loop through the next update, which clears the flag again.
    sound->mRequested = true;
    // These values are read at each play, so a loop already running also picks up a reloaded class
    // table.
    sound->mDownSpeed = soundClass.GetFloat("DownSpeed", 1.0f);
    sound->mUpSpeed = soundClass.GetFloat("UpSpeed", 1.0f);
    sound->mVolume = soundClass.GetFloat("Volume", 1.0f);
    sound->mIgnoreTimescale = soundClass.GetBool("IgnoreTimescale", false);
    sound->mOffset = inOffset;
    QVAudioSoundObject& object = *sound->mpSound;
    object.SetLoop(loop);
    sf::SoundSource& source = object.GetSoundSource();
    // UpdatePosition() computes positions in the listener's frame, so the source must be relative;
    // Reset() had switched this off.
    source.setRelativeToListener(true);

    // Taken before anything is started: a loop that is already playing keeps its intensity and
    // place until the next update and is not restarted.
    const bool playing = object.GetStatus() == sf::SoundSource::Playing;
    if (!playing)
    {
        // A new sound starts one frame into its rise.
        if (sound->mIntensity < sound->mTargetIntensity)
            sound->mIntensity =
                QVApproach(sound->mIntensity, sound->mTargetIntensity, sound->mUpSpeed, mLastTimeDelta);
        // Placed before Play(), so that the first samples already come from the right direction.
        QVEntity* listener = nullptr;
        QVEntity* listenerObject = nullptr;
        FindListener(listener, listenerObject);
        if (mpWorld)
            sound->UpdatePosition(*mpWorld, listener, listenerObject);
    }
    // Set before Play(), so the sound does not begin at the level left by Reset(). With Volume
    // 0.8, a SoundVolume option of 0.5 and intensity 0.5, the source gets 0.2 of QV_VOLUME_SCALE.
    source.setVolume(sound->mVolume * QV_VOLUME_SCALE * GetOptionFloat("SoundVolume", 0.0f) * sound->mIntensity);
    source.setAttenuation(soundClass.GetFloat("Attenuation", 1.0f));
    source.setMinDistance(soundClass.GetFloat("MinDistance", 50.0f));
    if (!playing)
        object.Play();
    // Play() returns nothing, so the status is read back to learn whether the sound really
    // started.
    if (object.GetStatus() != sf::SoundSource::Playing && GetOptionBool("PrintSoundErrors", false))
        ReportSoundsFailure(QVString("Playing a sound failed: [") + inName.GetString() + "]");
}

// Only stores the pitch; the next update multiplies it by the time scale and gives it to the
// source. Without a playing instance nothing is kept, so the call has to follow the play.
void QVAudio::SetSoundPitch(const QVString& inName, float inPitch, QVEntity* inOwner)
{
    const int32_t index = FindPlaying(QVEnum(inName), inOwner ? inOwner->GetID() : QVID::None());
    if (index >= 0)
        mPlayingSounds[index]->mPitch = inPitch;
}

// Yields two entities: the listener itself, which is compared with sound owners, and the object
// heard from, which is the actor's camera if it has one. A true result implies that mpWorld is
// set; on false both are null.
bool QVAudio::FindListener(QVEntity*& outEntity, QVEntity*& outObject) const
{
    outEntity = mpWorld && mListenerID.IsValid() ? mpWorld->FindEntity(mListenerID) : nullptr;
    outObject = outEntity;
    if (!outEntity)
        return false;
    if (QVActor* actor = outEntity->AsActor())
        if (QVEntity* camera = actor->GetCamera())
            outObject = camera;
    return true;
}

void QVAudio::UpdateSounds(float inSeconds)
{
    // The library's listener stays at the origin, facing +Y with Z up. Sources are moved into its
    // frame instead, so listener movement shows up only in their positions.
    sf::Listener::setPosition(0.0f, 0.0f, 0.0f);
    sf::Listener::setDirection(0.0f, 1.0f, 0.0f);
    sf::Listener::setUpVector(0.0f, 0.0f, 1.0f);

    QVEntity* listener = nullptr;
    QVEntity* listenerObject = nullptr;
    // Without a listener no level, pitch or position changes; only the removal of stopped sounds
    // below still runs.
    if (FindListener(listener, listenerObject))
    {
        const float soundVolume = GetOptionFloat("SoundVolume", 1.0f);
        const float timeScale = mpWorld->GetTimeScale();
        for (QVSmartReference<QVPlayingSound>& entry : mPlayingSounds)
        {
            QVPlayingSound& sound = *entry;
            const float scale = sound.mIgnoreTimescale ? 1.0f : timeScale;
            // Fades and ages follow game time: at time scale 0.5 an update of 0.02 seconds
            // advances them by 0.01, unless the sound ignores the time scale.
            const float step = scale * inSeconds;
            if (sound.mIntensity < sound.mTargetIntensity)
                sound.mIntensity = QVApproach(sound.mIntensity, sound.mTargetIntensity, sound.mUpSpeed, step);
            sf::SoundSource& source = sound.mpSound->GetSoundSource();
            // Slowed time lowers the pitch.
            source.setPitch(scale * sound.mPitch);
            source.setVolume(sound.mVolume * QV_VOLUME_SCALE * soundVolume * sound.mIntensity);
            // A fall is applied after the volume was set and is heard at the next update, while
            // the rise above counts at once.
            if (sound.mIntensity > sound.mTargetIntensity)
                sound.mIntensity = QVApproach(sound.mIntensity, sound.mTargetIntensity, sound.mDownSpeed, step);
            sound.mAge += step;
            const bool loop = sound.mpSound->GetLoop();
            if (loop)
            {
                // A looping sound holds its level only while it is asked for every frame.
                if (!sound.mRequested)
                    sound.mTargetIntensity = QVApproach(sound.mTargetIntensity, 0.0f, sound.mDownSpeed, step);
                sound.mRequested = false;
            }
            sound.UpdatePosition(*mpWorld, listener, listenerObject);
            // Stopped entries stay in the list for now, because removing one would upset this
            // iteration. A loop whose owner no longer exists is cut here without waiting for its
            // fade.
            if (sound.mIntensity <= 0.0f)
                sound.mpSound->Stop();
            else if (loop && sound.mOwnerID.IsValid() && !mpWorld->FindEntity(sound.mOwnerID))
                sound.mpSound->Stop();
        }
    }
    if (mpWorld && mpWorld->IsDebugInfoOn())
        mpWorld->SetDebugInfo("Sound Count", mPlayingSounds.GetCount());
    // Runs backwards, so removing an entry does not disturb the lower indexes still to be visited.
    for (int32_t i = mPlayingSounds.GetCount() - 1; i >= 0; --i)
        if (mPlayingSounds[i]->mpSound->GetStatus() == sf::SoundSource::Stopped)
            mPlayingSounds.RemoveAt(i);
}

void QVAudio::StopAllSounds()
{
    while (!mPlayingSounds.IsEmpty())
    {
        // The local reference keeps the entry alive after it has left the list. Its owner is
        // cleared so that an entry still held elsewhere follows no entity.
        QVSmartReference<QVPlayingSound> sound = mPlayingSounds.Pop();
        sound->mpSound->Stop();
        sound->mOwnerID = QVID::None();
    }
}

// Other IDs are ignored, so this can be called for any entity. After a match FindListener() fails
// until a new listener is set.
void QVAudio::ForgetListener(QVID inEntity)
{
    if (inEntity == mListenerID)
        mListenerID = QVID::None();
}
