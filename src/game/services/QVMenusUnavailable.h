#pragma once

#include "game/services/QVMenusInterface.h"
#include "game/services/QVUnavailableNote.h"

// Menu tiles until they are built: no tile is made and every text measures (0, 0, 0); the
// first call logs "Menus is not available yet".
class QVMenusUnavailable : public QVMenusInterface
{
public:
    QVScriptVar CreateTile(QVScene*, const QVScriptVar&, const QVScriptVar&) override
    {
        mNote.Note();
        return QVScriptVar();
    }
    QVObject* CreateEntityTile(QVEntity&, const QVScriptVar&) override
    {
        mNote.Note();
        return nullptr;
    }
    QVVector GetTextRenderSize(const QVString&, QVEnum) override
    {
        mNote.Note();
        return QVVector();
    }

private:
    QVUnavailableNote mNote{"Menus"};
};
