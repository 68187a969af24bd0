#pragma once

#include "content/interiors/QVModifiedInteriorRecords.h"

#include <functional>

class QVModifiedLights;
class QVScript;
class QVTilesetRegistrar;

// The modified lights and tilesets an interior map brings back, made by the same registrars as
// the scripts' Interior namespace: a light's class is made in the script state that inScript
// answers (the calling context's); with none the light cannot get its class and entity type and
// is reported, not kept.
class QVModifiedInteriorRegistrar : public QVModifiedInteriorRecords
{
public:
    QVModifiedInteriorRegistrar(QVModifiedLights& ioLights, QVTilesetRegistrar& ioTilesets,
                                std::function<QVScript*()> inScript)
        : mrLights(ioLights), mrTilesets(ioTilesets), mScript(std::move(inScript))
    {
    }

    void CreateModifiedInteriorLight(QVEnum inName) override;
    void RegisterModifiedLightType(QVEnum inName, QVEnum inDisplayName, QVEnum inBaseItem, float inRed, float inGreen,
                                   float inBlue, float inRadius) override;
    void InitModifiedTileset(QVEnum inName) override;
    void UpdateModifiedTilesetRecord(QVPalette* inPalette, QVEnum inName, QVEnum inDisplayName, QVEnum inWall,
                                     QVEnum inFloor, QVEnum inCeiling) override;

private:
    QVScript* Script(QVEnum inLight) const;

    QVModifiedLights& mrLights;
    QVTilesetRegistrar& mrTilesets;
    std::function<QVScript*()> mScript;
};
