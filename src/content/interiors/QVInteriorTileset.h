#pragma once

#include "runtime/containers/QVArray.h"
#include "content/palettes/QVPalette.h"
#include "runtime/core/QVEnum.h"
#include "runtime/containers/QVTable.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/text/QVString.h"

#include <cstdint>

// The record of an interior tileset, kept by name in the content manager: the art kit of an
// interior (its file prefix, grid cell size, wall height, decoration resolution, the styles of
// its stored pieces) and, for a tileset derived in the editor ("modified"), the tilesets whose
// walls, floors and ceilings it borrows. The interiors fill it; the manager stores copies.
//
// Copies are cheap and touch no Lua state: the registration table (a script table, as
// QVScriptVar::GetTable makes one) is held through a counted reference, and the manager keeps
// every table it was given alive until it is cleaned up, so a copy taken on another thread never
// drops the last reference to a Lua value. The table itself is read on the gameplay thread only.
struct QVInteriorTileset
{
    QVEnum mName;
    QVEnum mDisplayName;
    QVString mFilePrefix;
    float mGridWidth = 0.0f;
    float mGridHeight = 0.0f;
    float mWallHeight = 0.0f;
    // How far the plain wall piece reaches into a cell from its face (0 without a wall piece):
    // the room decoration grid keeps this much of a cell clear along its walls.
    float mWallDepth = 0.0f;
    int32_t mDecorationResolution = 1;
    // The styles of the pieces stored for the tileset (QVTilesetPieceKey::mStyle), each once.
    QVArray<QVEnum> mStyles{1};
    bool mHasTallWalls = false;
    // The registration table (a QVScriptVar); null for a modified tileset.
    QVSmartReference<QVTable> mpScriptTable;
    // Names of the tilesets a modified tileset borrows from; empty when unset.
    QVEnum mBaseWall;
    QVEnum mBaseFloor;
    QVEnum mBaseCeiling;
    // The palette the tileset's render pieces are recoloured with; null for none.
    QVSmartReference<QVPalette> mpPalette;

    // A tileset is modified exactly when it borrows its walls.
    bool IsModified() const { return !mBaseWall.IsEmpty(); }
};
