#pragma once

#include "game/services/QVDebugToolsInterface.h"
#include "game/services/QVUnavailableNote.h"

// The debug interface and the editor until they are built: every call does nothing (no window
// message is consumed), the first logs "Debug interface is not available yet".
class QVDebugToolsUnavailable : public QVDebugToolsInterface
{
public:
    void Init(void*) override { mNote.Note(); }
    void Shutdown() override { mNote.Note(); }
    void NewFrame() override { mNote.Note(); }
    void UpdateEditor() override { mNote.Note(); }
    void SendDrawData() override { mNote.Note(); }
    int HandleWindowMessage(void*, uint32_t, uint64_t, int64_t) override
    {
        mNote.Note();
        return 0;
    }
    void DrawWindows(QVGameplayContext&) override { mNote.Note(); }
    void OpenEditor() override { mNote.Note(); }

private:
    QVUnavailableNote mNote{"Debug interface"};
};
