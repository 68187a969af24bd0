#pragma once

#include "game/services/QVInteriorGenInterface.h"
#include "game/services/QVUnavailableNote.h"

// The interior generator until it is built: no generator is made; the first call logs
// "Interior generation is not available yet".
class QVInteriorGenUnavailable : public QVInteriorGenInterface
{
public:
    QVRefObject* CreateInteriorGen() override
    {
        mNote.Note();
        return nullptr;
    }

private:
    QVUnavailableNote mNote{"Interior generation"};
};
