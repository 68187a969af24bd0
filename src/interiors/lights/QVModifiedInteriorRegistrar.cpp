/*
 * Passes an interior map's modified lights and tilesets on to the registrars that keep them. The
 * light calls need a script state, asked for through mScript on each call, while the tileset calls
 * go straight through. A light has to be created before its type is registered, because only the
 * create step reports a lacking script state and the register step then skips the light silently.
 */
#include "interiors/lights/QVModifiedInteriorRegistrar.h"

#include "interiors/lights/QVModifiedLights.h"
#include "interiors/tilesets/QVTilesetRegistrar.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScript.h"

QVScript* QVModifiedInteriorRegistrar::Script(QVEnum inLight) const
{
    // An empty std::function throws when called, so it is tested first; no function and a null
    // answer both end in the report.
    QVScript* script = mScript ? mScript() : nullptr;
    if (!script)
        QV_REPORT_ERROR(QVString("The modified interior light ") + inLight.GetString() +
                        " is not kept: no script state to make its class in");
    return script;
}

void QVModifiedInteriorRegistrar::CreateModifiedInteriorLight(QVEnum inName)
{
    if (QVScript* script = Script(inName))
        mrLights.CreateModifiedInteriorLight(inName, *script);
}

void QVModifiedInteriorRegistrar::RegisterModifiedLightType(QVEnum inName, QVEnum inDisplayName, QVEnum inBaseItem,
                                                            float inRed, float inGreen, float inBlue, float inRadius)
{
    // A light without a script state was reported when it was created.
    if (QVScript* script = mScript ? mScript() : nullptr)
        mrLights.RegisterModifiedLightType(inName, inDisplayName, inBaseItem, inRed, inGreen, inBlue, inRadius,
                                           *script);
}

void QVModifiedInteriorRegistrar::InitModifiedTileset(QVEnum inName)
{
    mrTilesets.InitModifiedTileset(inName);
}

void QVModifiedInteriorRegistrar::UpdateModifiedTilesetRecord(QVPalette* inPalette, QVEnum inName,
                                                              QVEnum inDisplayName, QVEnum inWall, QVEnum inFloor,
                                                              QVEnum inCeiling)
{
    mrTilesets.UpdateModifiedTilesetRecord(inPalette, inName, inDisplayName, inWall, inFloor, inCeiling);
}
