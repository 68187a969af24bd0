#pragma once

#include "game/services/QVInteriorScriptingInterface.h"
#include "game/services/QVUnavailableNote.h"

// Interior scripting until it is built: scripts get no map, the first call logs "Interior
// scripting is not available yet".
class QVInteriorScriptingUnavailable : public QVInteriorScriptingInterface
{
public:
    QVRefObject* GetScriptInteriorMap(QVEntity&) override
    {
        mNote.Note();
        return nullptr;
    }

private:
    QVUnavailableNote mNote{"Interior scripting"};
};
