#pragma once

#include "game/services/QVMenusInterface.h"
#include "game/services/QVUnavailableNote.h"

// The menu system until it is built: no tile is made, the first call logs "Menus is not
// available yet".
class QVMenusUnavailable : public QVMenusInterface
{
public:
    QVObject* CreateEntityTile(QVEntity&, const QVScriptVar&) override
    {
        mNote.Note();
        return nullptr;
    }

private:
    QVUnavailableNote mNote{"Menus"};
};
