#pragma once

#include "runtime/core/QVEnum.h"

class QVPalette;

// What an interior map's load needs to bring back the editor's modified lights and tilesets it
// carries: the records made (or reset) under their names, then given the stored values, with
// their script classes, entity types and tileset pieces. The interiors install it into the
// content manager before the contexts start; map loads run it on the gameplay thread.
class QVModifiedInteriorRecords
{
public:
    virtual ~QVModifiedInteriorRecords() = default;

    // A light record of the name exists afterwards, with the defaults of a new light.
    virtual void CreateModifiedInteriorLight(QVEnum inName) = 0;
    // The light's stored values, its class and its entity type.
    virtual void RegisterModifiedLightType(QVEnum inName, QVEnum inDisplayName, QVEnum inBaseItem, float inRed,
                                           float inGreen, float inBlue, float inRadius) = 0;
    // A new modified tileset record of the name.
    virtual void InitModifiedTileset(QVEnum inName) = 0;
    // The modified tileset's names and palette (none for null), then its pieces rebuilt.
    virtual void UpdateModifiedTilesetRecord(QVPalette* inPalette, QVEnum inName, QVEnum inDisplayName, QVEnum inWall,
                                             QVEnum inFloor, QVEnum inCeiling) = 0;
};
