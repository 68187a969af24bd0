#pragma once

#include "runtime/core/QVID.h"
#include "runtime/script/QVScriptBoundPointer.h"

class QVTile;

// What scripts hold of a tile (a QVSystemTile, a tile instance's "SystemTile"): the tile's
// identifier, resolved on every call, so a script that keeps it after the tile is gone finds no
// tile instead of freed memory. A plain value, copied freely.
struct QVTileHandle
{
    QVID mID = QVID::None();

    // The tile now, or null; use at once, keep no pointer.
    QVTile* Resolve() const;
};

// Engine code that hands a tile to a script (QVScriptArg of a QVTile*) hands over its handle.
template <>
void QVScriptBoundPointer<QVTile>::Push(lua_State* inState, QVTile* inObject);
