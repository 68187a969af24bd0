#pragma once

#include "runtime/core/QVID.h"
#include "runtime/script/QVScriptVar.h"

#include <cstdint>

class QVEntity;

// What the audio manager reads from the game it plays for: the options, the live entities, the
// time scale, and where it records its profile sections and debug values. The gameplay context
// hands one in; tests hand in their own. Gameplay thread.
class QVAudioWorld
{
public:
    virtual ~QVAudioWorld() = default;

    // Options[inName]; empty when there is none.
    virtual QVScriptVar GetOption(const char* inName) const = 0;
    // The live entity of the identifier; null when none.
    virtual QVEntity* FindEntity(QVID inID) const = 0;
    virtual float GetTimeScale() const = 0;
    virtual void SetProfileSection(int32_t inSection) = 0;
    virtual bool IsDebugInfoOn() const = 0;
    virtual void SetDebugInfo(const char* inName, int32_t inValue) = 0;
};
