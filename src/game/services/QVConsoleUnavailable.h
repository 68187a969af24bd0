#pragma once

#include "game/services/QVConsoleInterface.h"
#include "game/services/QVUnavailableNote.h"

// The console and key bindings until they are built: every call does nothing (no entity is selected), the first logs
// "Console is not available yet".
class QVConsoleUnavailable : public QVConsoleInterface
{
public:
    void ApplyKeyBindings() override { mNote.Note(); }
    void Update() override { mNote.Note(); }
    QVID GetSelectedEntityID() const override
    {
        mNote.Note();
        return QVID::None();
    }

private:
    // Noted from the const query too: the note is the log's, not the console's state.
    mutable QVUnavailableNote mNote{"Console"};
};
