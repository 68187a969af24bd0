#include "content/interiors/QVInteriorLight.h"
#include "content/interiors/QVInteriorTileset.h"
#include "content/interiors/QVModifiedInteriorRecords.h"
#include "content/manager/QVContentManager.h"
#include "interiors/map/QVInteriorMap.h"
#include "runtime/core/QVErrorReporter.h"

namespace
{
void AddModified(const QVContentManager& inContent, QVEnum inName, QVArray<QVEnum>& ioSeen,
                 QVArray<QVInteriorTileset>& ioTilesets)
{
    for (const QVEnum& seen : ioSeen)
        if (seen == inName)
            return;
    ioSeen.Add(inName);
    QVInteriorTileset tileset;
    if (inContent.FindInteriorTileset(inName, tileset) && tileset.IsModified())
        ioTilesets.Add(tileset);
}
} // namespace

void QVInteriorMap::CollectModifiedTilesets(QVArray<QVInteriorTileset>& ioTilesets) const
{
    QVArray<QVEnum> seen;
    for (const QVInteriorRoom& room : mRooms)
    {
        AddModified(mrContent, room.mDefaultTileset, seen, ioTilesets);
        for (const QVGridCoord3D& cell : room.mCoords)
        {
            const auto tileset = room.mTileset.find(cell);
            if (tileset != room.mTileset.end())
                AddModified(mrContent, tileset->second, seen, ioTilesets);
        }
    }
}

void QVInteriorMap::BringBackModifiedLight(QVEnum inName, QVEnum inDisplayName, QVEnum inBaseItem, float inRed,
                                           float inGreen, float inBlue, float inRadius, const QVString& inSource)
{
    QVInteriorLight kept;
    const bool isLight = mrContent.FindInteriorLight(inName, kept);
    QVModifiedInteriorRecords* records = mrContent.GetModifiedInteriorRecords();
    if (inName.IsEmpty() || (!isLight && mrContent.HasEntityType(inName)) || !records)
    {
        QV_REPORT_ERROR(QVString("Interior map ") + inSource + ": the modified interior light \"" +
                        inName.GetString() + "\" is not kept (" +
                        (!records ? "no registrar of modified lights here"
                                  : "its name is empty or names an entity type of the game") +
                        ")");
        return;
    }
    records->CreateModifiedInteriorLight(inName);
    records->RegisterModifiedLightType(inName, inDisplayName, inBaseItem, inRed, inGreen, inBlue, inRadius);
}

void QVInteriorMap::BringBackModifiedTileset(QVPalette* inPalette, QVEnum inName, QVEnum inDisplayName, QVEnum inWall,
                                             QVEnum inFloor, QVEnum inCeiling, const QVString& inSource)
{
    QVInteriorTileset kept;
    const bool registered = mrContent.FindInteriorTileset(inName, kept) && !kept.IsModified();
    QVModifiedInteriorRecords* records = mrContent.GetModifiedInteriorRecords();
    if (inName.IsEmpty() || registered || !records)
    {
        QV_REPORT_ERROR(QVString("Interior map ") + inSource + ": the modified interior tileset \"" +
                        inName.GetString() + "\" is not kept (" +
                        (!records ? "no registrar of modified tilesets here"
                                  : "its name is empty or names a tileset of the game") +
                        ")");
        return;
    }
    records->InitModifiedTileset(inName);
    records->UpdateModifiedTilesetRecord(inPalette, inName, inDisplayName, inWall, inFloor, inCeiling);
}
