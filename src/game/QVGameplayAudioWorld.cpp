/*
 * Forwards each audio-side call unchanged to the gameplay context it holds by reference; it keeps
 * no copies, so answers reflect the context at the moment of the call, and the context must
 * outlive it.
 */
#include "game/QVGameplayAudioWorld.h"

#include "game/QVGameplayContext.h"

QVScriptVar QVGameplayAudioWorld::GetOption(const char* inName) const
{
    return mrContext.GetOption(inName);
}

QVEntity* QVGameplayAudioWorld::FindEntity(QVID inID) const
{
    return mrContext.FindEntity(inID);
}

float QVGameplayAudioWorld::GetTimeScale() const
{
    return mrContext.GetTimeScale();
}

void QVGameplayAudioWorld::SetProfileSection(int32_t inSection)
{
    mrContext.SetProfileSection(inSection);
}

bool QVGameplayAudioWorld::IsDebugInfoOn() const
{
    return mrContext.IsDebugInfoOn();
}

void QVGameplayAudioWorld::SetDebugInfo(const char* inName, int32_t inValue)
{
    mrContext.SetDebugInfo(inName, inValue);
}
