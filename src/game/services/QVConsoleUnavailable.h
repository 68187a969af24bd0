#pragma once

#include "game/services/QVConsoleInterface.h"
#include "game/services/QVUnavailableNote.h"

// The console and key bindings until they are built: every call does nothing, the first logs
// "Console is not available yet".
class QVConsoleUnavailable : public QVConsoleInterface
{
public:
    void ApplyKeyBindings() override { mNote.Note(); }
    void Update() override { mNote.Note(); }

private:
    QVUnavailableNote mNote{"Console"};
};
