#pragma once

class QVScriptVar;
class QVTile;

// The tile a script value holds: a tile handle (a QVSystemTile) or a tile instance's "SystemTile";
// null for anything else, for a tile that is gone and for a class the state has not bound.
QVTile* QVTileOfScript(const QVScriptVar& inValue);
