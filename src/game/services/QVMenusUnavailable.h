#pragma once

#include "menus/QVMenusInterface.h"
#include "game/services/QVUnavailableNote.h"

// The menu system until it is built: no menu is opened, open or dragged (the game's tiles, which
// are built, are QVGameTiles, which hands the menu system's calls to this); its own tile calls
// make nothing and every text measures (0, 0, 0). The first call logs "Menus is not available
// yet". The scenes' per-frame menu steps find no menu open and say nothing: only what the
// scripts ask of the menus is noted.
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
    QVScriptVar OpenMenu(const QVScriptVar&, const QVScriptVar&) override { return NoTile(); }
    bool IsMenuOpen(const QVScriptVar&) override { return No(); }
    bool IsMenuMode() override { return No(); }
    bool IsMenuPauseMode() override { return No(); }
    bool IsMenuCursorMode() override { return No(); }
    bool IsMenuFreezePlayerMode() override { return No(); }
    void SetDefaultButtonPos() override { mNote.Note(); }
    QVScriptVar GetTileAtPos(const QVVector&, bool) override { return NoTile(); }
    bool IsDragging() override { return No(); }
    bool UpdateSceneMenuInput(QVScene&) override { return false; }
    void UpdateSceneMenus(QVScene&, float) override {}
    void RecreateSceneMenus(QVScene&) override {}

private:
    QVScriptVar NoTile()
    {
        mNote.Note();
        return QVScriptVar();
    }
    bool No()
    {
        mNote.Note();
        return false;
    }

    QVUnavailableNote mNote{"Menus"};
};
