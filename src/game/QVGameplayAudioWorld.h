#pragma once

#include "audio/QVAudioWorld.h"

class QVGameplayContext;

// The gameplay context as the audio manager sees it: its options, its entity registry, its
// time scale, its profile sections and debug values.
class QVGameplayAudioWorld : public QVAudioWorld
{
public:
    explicit QVGameplayAudioWorld(QVGameplayContext& ioContext) : mrContext(ioContext) {}

    QVScriptVar GetOption(const char* inName) const override;
    QVEntity* FindEntity(QVID inID) const override;
    float GetTimeScale() const override;
    void SetProfileSection(int32_t inSection) override;
    bool IsDebugInfoOn() const override;
    void SetDebugInfo(const char* inName, int32_t inValue) override;

private:
    QVGameplayContext& mrContext;
};
