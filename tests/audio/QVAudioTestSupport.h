#pragma once

#include "audio/QVAudioWorld.h"
#include "common/QVTestSupport.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <AL/alc.h>
#include <AL/alext.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// The game as the audio manager's tests play it: options in a Lua table, entities by
// identifier, a time scale, and the debug value it was given.
class QVTestAudioWorld : public QVAudioWorld
{
public:
    QVTestAudioWorld()
    {
        mScript.Open();
        mScript.RunString("Options = {}");
    }

    // Runs Lua text in the world's state (options, sound classes).
    void Run(const char* inText) { mScript.RunString(inText); }
    QVScriptVar Global(const char* inName) { return mScript.GetGlobal(inName); }

    QVScriptVar GetOption(const char* inName) const override
    {
        return const_cast<QVScript&>(mScript).GetGlobal("Options").GetTableValue(inName);
    }
    QVEntity* FindEntity(QVID inID) const override
    {
        const auto found = mEntities.find(inID.GetValue());
        return found == mEntities.end() ? nullptr : found->second;
    }
    float GetTimeScale() const override { return mTimeScale; }
    void SetProfileSection(int32_t inSection) override { mSections.push_back(inSection); }
    bool IsDebugInfoOn() const override { return true; }
    void SetDebugInfo(const char* inName, int32_t inValue) override { mDebug[inName] = inValue; }

    QVScript mScript;
    std::map<uint32_t, QVEntity*> mEntities;
    float mTimeScale = 1.0f;
    std::vector<int32_t> mSections;
    std::map<std::string, int32_t> mDebug;
};

// A mono 16-bit wave file's bytes of a sine at the frequency and amplitude (0..1).
inline std::string QVMakeSineWave(int32_t inRate, float inSeconds, float inFrequency, float inAmplitude)
{
    const uint32_t count = static_cast<uint32_t>(inSeconds * static_cast<float>(inRate));
    std::string data;
    for (uint32_t i = 0; i < count; ++i)
    {
        const double value = inAmplitude * std::sin(2.0 * M_PI * inFrequency * i / inRate);
        const int16_t sample = static_cast<int16_t>(std::lround(value * 32767.0));
        data.append(reinterpret_cast<const char*>(&sample), 2);
    }
    auto u32 = [](uint32_t inValue) { return std::string(reinterpret_cast<const char*>(&inValue), 4); };
    auto u16 = [](uint16_t inValue) { return std::string(reinterpret_cast<const char*>(&inValue), 2); };
    const std::string format = u16(1) + u16(1) + u32(static_cast<uint32_t>(inRate)) +
                               u32(static_cast<uint32_t>(inRate) * 2) + u16(2) + u16(16);
    const std::string body = "WAVE" + std::string("fmt ") + u32(16) + format + "data" +
                             u32(static_cast<uint32_t>(data.size())) + data;
    return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

// Holds OpenAL's mixer still while it lives (the device's pause extension): a playing source's
// offset stays where it was, so a rule that depends on whether a track has made a sound yet is
// checked the same way however loaded the machine is. Made after the audio manager, whose
// device it holds.
class QVHeldMixer
{
public:
    QVHeldMixer()
    {
        ALCcontext* context = alcGetCurrentContext();
        mpDevice = context != nullptr ? alcGetContextsDevice(context) : nullptr;
        if (mpDevice == nullptr || !alcIsExtensionPresent(mpDevice, "ALC_SOFT_pause_device"))
            return;
        auto pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(mpDevice, "alcDevicePauseSOFT"));
        mResume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(mpDevice, "alcDeviceResumeSOFT"));
        if (pause == nullptr || mResume == nullptr)
        {
            mResume = nullptr;
            return;
        }
        pause(mpDevice);
    }
    ~QVHeldMixer()
    {
        if (mResume != nullptr)
            mResume(mpDevice);
    }
    QVHeldMixer(const QVHeldMixer&) = delete;
    QVHeldMixer& operator=(const QVHeldMixer&) = delete;

    bool IsHeld() const { return mResume != nullptr; }

private:
    ALCdevice* mpDevice = nullptr;
    LPALCDEVICERESUMESOFT mResume = nullptr;
};
