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

private:
    QVUnavailableNote mNote{"Audio"};
};
