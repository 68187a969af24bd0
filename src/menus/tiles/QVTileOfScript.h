#pragma once

class QVScriptVar;
class QVTile;

// The tile a script value holds: the bound tile itself (a QVSystemTile) or a tile instance's
// "SystemTile"; null for anything else (and for a class the state has not bound).
QVTile* QVTileOfScript(const QVScriptVar& inValue);
