#include "content/interiors/QVInteriorLight.h"
#include "content/interiors/QVInteriorTileset.h"
#include "content/manager/QVContentManager.h"
#include "content/palettes/QVPalette.h"
#include "interiors/map/QVInteriorCellFlags.h"
#include "interiors/map/QVInteriorMap.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVCompassDir.h"
#include "runtime/math/QVRandom.h"

#include <climits>
#include <cmath>

using Flags = QVInteriorCellFlags;

namespace
{
// The farthest an origin cell may lie from the grid's corner, either way: far past any grid a
// map may have (QVInteriorMap::QV_MAX_GRID_CELLS), well inside what an integer holds.
constexpr int32_t QV_MAX_ORIGIN_COORD = 1 << 24;

QVSmartReference<QVSLTable> NewMapTable()
{
    return QVSmartReference<QVSLTable>(QVSLTable::TakeFromPool());
}

void SetIndexed(QVSLTable& ioTable, int32_t inIndex, QVSLTable* inElement)
{
    ioTable.SetAtom(QVSLAtom::MakeNumber(inIndex), QVSLAtom(inElement));
}

// A list as an array table ("Length", "Capacity", the elements under 0 ... Length - 1); an empty
// list writes nothing.
template <typename T, typename WriteElement>
void WriteArray(QVSLTable& ioTable, const char* inKey, const QVArray<T>& inList, WriteElement inWrite)
{
    if (inList.IsEmpty())
        return;
    QVSmartReference<QVSLTable> array = NewMapTable();
    array->SetInt("Length", inList.GetCount());
    array->SetInt("Capacity", inList.GetCapacity());
    for (int32_t i = 0; i < inList.GetCount(); ++i)
    {
        QVSmartReference<QVSLTable> element = NewMapTable();
        inWrite(*element, inList[i]);
        SetIndexed(*array, i, element.Get());
    }
    ioTable.SetTable(inKey, array.Get());
}

void WriteCell(QVSLTable& ioTable, const QVGridCoord3D& inCell)
{
    ioTable.SetInt("CoordX", inCell.x);
    ioTable.SetInt("CoordY", inCell.y);
    ioTable.SetInt("CoordZ", inCell.z);
}

QVGridCoord3D ReadCell(const QVSLTable& inTable, int32_t inDefault)
{
    return QVGridCoord3D(inTable.GetInt("CoordX", inDefault), inTable.GetInt("CoordY", inDefault),
                         inTable.GetInt("CoordZ", inDefault));
}

void WriteDecorations(QVSLTable& ioRoom, const char* inKey,
                      const std::map<QVGridCoord3D, QVWallDecorationEntry>& inEntries)
{
    QVSmartReference<QVSLTable> table = NewMapTable();
    int32_t index = 0;
    for (const auto& [cell, entry] : inEntries)
    {
        QVSmartReference<QVSLTable> element = NewMapTable();
        WriteCell(*element, cell);
        element->SetEnum("Tileset", entry.mTileset);
        element->SetEnum("Decoration", entry.mDecoration);
        element->SetInt("Direction", entry.mDirection);
        SetIndexed(*table, index++, element.Get());
    }
    table->SetInt("Count", index);
    ioRoom.SetTable(inKey, table.Get());
}

void WriteObject(QVSLTable& ioTable, const QVInteriorObject& inObject)
{
    ioTable.SetEnum("Type", inObject.mInfo.mType);
    ioTable.SetUInt("Seed", inObject.mInfo.mSeed);
    ioTable.SetPreciseVector("Position", inObject.mInfo.mPosition);
    ioTable.SetVector("Rotation", inObject.mInfo.mRotation);
    ioTable.SetBool("IsEntrance", inObject.mIsEntrance);
    const QVSLTable* data = inObject.mInfo.mCreationData.Get();
    if (data && data->GetCount() > 0)
    {
        QVSmartReference<QVSLTable> copy(data->Clone());
        ioTable.SetTable("Data", copy.Get());
    }
}

void WriteWall(QVSLTable& ioTable, const QVWallSegment& inWall)
{
    ioTable.SetInt("BeginX", inWall.mBegin.x);
    ioTable.SetInt("BeginY", inWall.mBegin.y);
    ioTable.SetInt("BeginZ", inWall.mBegin.z);
    ioTable.SetInt("EndX", inWall.mEnd.x);
    ioTable.SetInt("EndY", inWall.mEnd.y);
    ioTable.SetInt("EndZ", inWall.mEnd.z);
}
} // namespace

// The reader of one table form. Lists are read only as far as the table holds them: a
// "Length" or "Count" that is negative or larger than the entries its table has, or an element
// that is missing or not a table, makes the map damaged (reported once, with the source).
class QVInteriorMapTableReader
{
public:
    explicit QVInteriorMapTableReader(const QVString& inSource) : mSource(inSource) {}

    bool IsSound() const { return mSound; }
    void Damaged(const QVString& inWhat)
    {
        if (!mSound)
            return;
        mSound = false;
        QV_REPORT_ERROR(QVString("Interior map ") + mSource + " is damaged: " + inWhat + "; not loaded");
    }
    // The sub-table of the key when it is a native table; null otherwise.
    static const QVSLTable* Sub(const QVSLTable& inTable, const char* inKey)
    {
        const QVSLAtom* atom = inTable.Find(QVSLAtom::MakeString(inKey));
        return atom && atom->GetType() == QVSL_ATOM_TABLE ? atom->GetTable() : nullptr;
    }
    // Calls inRead for each element of the array table (or decoration table, by its count key).
    template <typename ReadElement>
    void ForEach(const QVSLTable& inParent, const char* inKey, const char* inCountKey, ReadElement inRead)
    {
        const QVSLTable* array = Sub(inParent, inKey);
        if (!array || !mSound)
            return;
        const int32_t length = array->GetInt(inCountKey, 0);
        // Every element needs an entry of its own besides the count (and "Capacity").
        if (length < 0 || length > array->GetCount())
        {
            Damaged(QVString("\"") + inKey + "\" " + inCountKey + " " + length + " for " + array->GetCount() +
                    " entries");
            return;
        }
        for (int32_t i = 0; i < length && mSound; ++i)
        {
            const QVSLTable* element = array->GetTable(i);
            if (!element)
            {
                Damaged(QVString("\"") + inKey + "\" element " + i + ": Not a table");
                return;
            }
            inRead(*element);
        }
    }

private:
    QVString mSource;
    bool mSound = true;
};

void QVInteriorMap::Encode(QVSLTable& ioTable)
{
    RemoveIsDoorObjects();
    RebuildUsedSeeds();
    ioTable.SetInt("GridWidth", GetGridWidth());
    ioTable.SetInt("GridDepth", GetGridDepth());
    ioTable.SetInt("GridHeight", GetGridHeight());
    ioTable.SetInt("GridCellWidth", mGridCellWidth);
    ioTable.SetInt("GridCellHeight", mGridCellHeight);
    ioTable.SetVector("OriginCoord", mOriginCoord.ToVector());
    ioTable.SetEnum("BoundsPath", mBoundsPath);
    WriteArray(ioTable, "Rooms", mRooms, [](QVSLTable& ioRoom, const QVInteriorRoom& inRoom) {
        ioRoom.SetUInt("Seed", static_cast<uint32_t>(inRoom.mSeed));
        ioRoom.SetEnum("DefaultTileset", inRoom.mDefaultTileset);
        ioRoom.SetBool("IsEntrance", inRoom.mIsEntrance);
        ioRoom.SetBool("LeftHanded", inRoom.mLeftHanded);
        ioRoom.SetEnum("FogType", inRoom.mFogType);
        ioRoom.SetEnum("WallPattern", inRoom.mWallPattern);
        WriteArray(ioRoom, "Coords", inRoom.mCoords, [&](QVSLTable& ioCell, const QVGridCoord3D& inCell) {
            WriteCell(ioCell, inCell);
            const auto tileset = inRoom.mTileset.find(inCell);
            if (tileset != inRoom.mTileset.end())
                ioCell.SetEnum("Tileset", tileset->second);
            ioCell.SetInt("Floor", inRoom.GetFloor(inCell));
            ioCell.SetInt("CoordPortion", inRoom.GetPortion(inCell));
        });
        WriteDecorations(ioRoom, "DecorationsNorth", inRoom.mDecorationsNorth);
        WriteDecorations(ioRoom, "DecorationsSouth", inRoom.mDecorationsSouth);
        WriteDecorations(ioRoom, "DecorationsEast", inRoom.mDecorationsEast);
        WriteDecorations(ioRoom, "DecorationsWest", inRoom.mDecorationsWest);
        WriteArray(ioRoom, "RoomInteriorWalls", inRoom.mRoomInteriorWalls, &WriteWall);
        WriteArray(ioRoom, "RoomDoors", inRoom.mRoomDoors, [](QVSLTable& ioLink, const QVRoomDoorLink& inLink) {
            ioLink.SetUInt("DoorLocalID", static_cast<uint32_t>(inLink.mDoorLocalID));
            ioLink.SetUInt("OtherRoomID", static_cast<uint32_t>(inLink.mOtherRoomID));
        });
        WriteArray(ioRoom, "OpenConnections", inRoom.mOpenConnections, [](QVSLTable& ioSeed, int32_t inSeed) {
            ioSeed.SetUInt("Seed", static_cast<uint32_t>(inSeed));
        });
    });
    ioTable.SetBool("Generated", mGenerated);
    WriteArray(ioTable, "Doors", mDoors, [](QVSLTable& ioDoor, const QVInteriorDoor& inDoor) {
        ioDoor.SetUInt("LocalID", static_cast<uint32_t>(inDoor.mLocalID));
        ioDoor.SetEnum("Type", inDoor.mType);
        ioDoor.SetInt("CoordX", inDoor.mCoordX);
        ioDoor.SetInt("CoordY", inDoor.mCoordY);
        ioDoor.SetInt("CoordZ", inDoor.mCoordZ);
        ioDoor.SetInt("Direction", inDoor.mDirection);
        ioDoor.SetBool("IsEntrance", inDoor.mIsEntrance);
    });
    // Every modified light of the content manager goes with the map, used or not.
    QVArray<QVInteriorLight> lights;
    mrContent.GetInteriorLights(lights);
    WriteArray(ioTable, "CustomLights", lights, [](QVSLTable& ioLight, const QVInteriorLight& inLight) {
        ioLight.SetEnum("Name", inLight.mName);
        ioLight.SetEnum("DisplayName", inLight.mDisplayName);
        ioLight.SetEnum("BaseItem", inLight.mBaseItem);
        ioLight.SetVector("Color", QVVector(inLight.mRed, inLight.mGreen, inLight.mBlue));
        ioLight.SetFloat("Radius", inLight.mRadius);
    });
    WriteArray(ioTable, "InteriorObject", mObjects, &WriteObject);
    WriteArray(ioTable, "Characters", mCharacters, &WriteObject);
    QVArray<QVInteriorTileset> tilesets;
    CollectModifiedTilesets(tilesets);
    WriteArray(ioTable, "CustomTilesets", tilesets, [](QVSLTable& ioTileset, const QVInteriorTileset& inTileset) {
        ioTileset.SetEnum("Name", inTileset.mName);
        ioTileset.SetEnum("DisplayName", inTileset.mDisplayName);
        ioTileset.SetEnum("BaseWall", inTileset.mBaseWall);
        ioTileset.SetEnum("BaseCeiling", inTileset.mBaseCeiling);
        ioTileset.SetEnum("BaseFloor", inTileset.mBaseFloor);
        if (inTileset.mpPalette)
        {
            QVSmartReference<QVSLTable> palette = NewMapTable();
            palette->SetEnum("Name", inTileset.mpPalette->GetName());
            inTileset.mpPalette->EncodeEntries(*palette);
            ioTileset.SetTable("Palette", palette.Get());
        }
    });
}

bool QVInteriorMap::Decode(const QVSLTable& inTable, const QVString& inSource)
{
    QVInteriorMapTableReader reader(inSource);
    const int32_t width = inTable.GetInt("GridWidth", 0);
    const int32_t depth = inTable.GetInt("GridDepth", 0);
    const int32_t height = inTable.GetInt("GridHeight", 0);
    const int32_t cellWidth = inTable.GetInt("GridCellWidth", 2);
    const int32_t cellHeight = inTable.GetInt("GridCellHeight", 3);
    if (!IsGridSizeAllowed(width, depth, height))
        reader.Damaged(QVString("a grid of ") + width + " x " + depth + " x " + height + " cells");
    if (cellWidth <= 0 || cellHeight <= 0)
        reader.Damaged(QVString("a cell size of ") + cellWidth + " x " + cellHeight);
    // The origin is a cell index kept as floats: a value no integer holds (-4.15e+34, a NaN)
    // is damage, not a cell.
    const QVVector origin = inTable.GetVector("OriginCoord", QVVector(), false);
    for (const float coordinate : {origin.x, origin.y, origin.z})
    {
        if (!(std::fabs(coordinate) <= static_cast<float>(QV_MAX_ORIGIN_COORD)))
        {
            reader.Damaged(QVString("an origin coordinate of ") + QVString(coordinate) + " (at most " + QV_MAX_ORIGIN_COORD +
                           " either way)");
            break;
        }
    }
    if (!reader.IsSound())
        return false;
    SetCellSize(cellWidth, cellHeight);
    InitGrid(Flags::QV_BLOCKED, width, depth, height);
    SetOriginCoord(static_cast<int32_t>(std::trunc(origin.x)), static_cast<int32_t>(std::trunc(origin.y)),
                   static_cast<int32_t>(std::trunc(origin.z)));
    mBoundsPath = inTable.GetEnum("BoundsPath", QVEnum());

    reader.ForEach(inTable, "Rooms", "Length", [&](const QVSLTable& inRoom) {
        QVInteriorRoom& room = mRooms.AddDefault();
        room.mSeed = static_cast<int32_t>(inRoom.GetUInt("Seed", 0));
        room.mDefaultTileset = inRoom.GetEnum("DefaultTileset", QVEnum());
        room.mIsEntrance = inRoom.GetBool("IsEntrance", false);
        room.mLeftHanded = inRoom.GetBool("LeftHanded", false);
        room.mFogType = inRoom.GetEnum("FogType", QVEnum());
        room.mWallPattern = inRoom.GetEnum("WallPattern", QVEnum());
        reader.ForEach(inRoom, "Coords", "Length", [&](const QVSLTable& inCell) {
            const QVGridCoord3D cell = ReadCell(inCell, INT_MAX);
            room.mCoords.Add(cell);
            const QVEnum tileset = inCell.GetEnum("Tileset", QVEnum());
            if (!tileset.IsEmpty())
                room.mTileset[cell] = tileset;
            const int32_t floor = inCell.GetInt("Floor", QVInteriorRoom::QV_WHOLE_CELL);
            if (floor != QVInteriorRoom::QV_WHOLE_CELL)
                room.mFloor[cell] = floor;
            const int32_t portion = inCell.GetInt("CoordPortion", QVInteriorRoom::QV_WHOLE_CELL);
            if (portion != QVInteriorRoom::QV_WHOLE_CELL)
                room.mCoordPortion[cell] = portion;
            if (mCells.Find(cell.x, cell.y, cell.z))
                SetCell(cell.x, cell.y, cell.z, 0);
        });
        const std::pair<const char*, std::map<QVGridCoord3D, QVWallDecorationEntry>*> sides[] = {
            {"DecorationsNorth", &room.mDecorationsNorth},
            {"DecorationsSouth", &room.mDecorationsSouth},
            {"DecorationsEast", &room.mDecorationsEast},
            {"DecorationsWest", &room.mDecorationsWest}};
        for (const auto& [key, entries] : sides)
            reader.ForEach(inRoom, key, "Count", [&, entries = entries](const QVSLTable& inEntry) {
                QVWallDecorationEntry entry;
                entry.mTileset = inEntry.GetEnum("Tileset", QVEnum());
                entry.mDecoration = inEntry.GetEnum("Decoration", QVEnum());
                entry.mDirection = inEntry.GetInt("Direction", 0);
                (*entries)[ReadCell(inEntry, INT_MIN)] = entry;
            });
        reader.ForEach(inRoom, "RoomInteriorWalls", "Length", [&](const QVSLTable& inWall) {
            QVWallSegment& wall = room.mRoomInteriorWalls.AddDefault();
            wall.mBegin = QVGridCoord3D(inWall.GetInt("BeginX", 0), inWall.GetInt("BeginY", 0),
                                        inWall.GetInt("BeginZ", 0));
            wall.mEnd = QVGridCoord3D(inWall.GetInt("EndX", 0), inWall.GetInt("EndY", 0), inWall.GetInt("EndZ", 0));
        });
        reader.ForEach(inRoom, "RoomDoors", "Length", [&](const QVSLTable& inLink) {
            room.mRoomDoors.Add(QVRoomDoorLink{static_cast<int32_t>(inLink.GetUInt("OtherRoomID", 0)),
                                               static_cast<int32_t>(inLink.GetUInt("DoorLocalID", 0)),
                                               QVCompassDir::NoDirection});
        });
        reader.ForEach(inRoom, "OpenConnections", "Length", [&](const QVSLTable& inSeed) {
            room.mOpenConnections.Add(static_cast<int32_t>(inSeed.GetUInt("Seed", 0)));
        });
    });

    mGenerated = inTable.GetBool("Generated", false);
    reader.ForEach(inTable, "Doors", "Length", [&](const QVSLTable& inDoor) {
        QVGridCoord3D cell(inDoor.GetInt("CoordX", 0), inDoor.GetInt("CoordY", 0), inDoor.GetInt("CoordZ", 0));
        AddDoor(inDoor.GetEnum("Type", QVEnum()).GetString(), static_cast<int32_t>(inDoor.GetUInt("LocalID", 0)),
                cell, static_cast<int32_t>(inDoor.GetUInt("Direction", QVCompassDir::NoDirection)),
                inDoor.GetBool("IsEntrance", false));
    });
    reader.ForEach(inTable, "CustomLights", "Length", [&](const QVSLTable& inLight) {
        const QVVector color = inLight.GetVector("Color", QVVector(1000.0f, 0.0f, 0.0f), false);
        BringBackModifiedLight(inLight.GetEnum("Name", QVEnum()), inLight.GetEnum("DisplayName", QVEnum()),
                               inLight.GetEnum("BaseItem", QVEnum()), color.x, color.y, color.z,
                               inLight.GetFloat("Radius", 10.0f), inSource);
    });
    reader.ForEach(inTable, "InteriorObject", "Length", [&](const QVSLTable& inObject) {
        const QVPreciseVector p = inObject.GetPreciseVector("Position", QVPreciseVector(), false);
        AddObject(inObject.GetEnum("Type", QVEnum()), static_cast<int32_t>(inObject.GetUInt("Seed", 0)),
                  QVVector(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)),
                  inObject.GetVector("Rotation", QVVector(), false), inObject.GetBool("IsEntrance", false));
    });
    reader.ForEach(inTable, "Characters", "Length", [&](const QVSLTable& inObject) {
        QVInteriorObject& character = mCharacters.AddDefault();
        character.mInfo.mSeed = static_cast<uint32_t>(
            QVAddUniqueSeed(mUsedSeeds, static_cast<int32_t>(inObject.GetUInt("Seed", 0))));
        character.mInfo.mType = inObject.GetEnum("Type", QVEnum());
        const QVPreciseVector p = inObject.GetPreciseVector("Position", QVPreciseVector(), false);
        // Each component rounded to single precision. Through memory the optimizer cannot skip:
        // g++ 12 at -O2 stored x and y of the plain double-float-double round trip unrounded.
        volatile float single[3] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
        character.mInfo.mPosition = QVPreciseVector(single[0], single[1], single[2]);
        character.mInfo.mRotation = inObject.GetVector("Rotation", QVVector(), false);
        character.mIsEntrance = inObject.GetBool("IsEntrance", false);
    });
    reader.ForEach(inTable, "CustomTilesets", "Length", [&](const QVSLTable& inTileset) {
        // A palette is read only from a production-rule table, as the decorations are.
        QVSmartReference<QVPalette> palette;
        const QVSmartReference<QVTable> stored = inTileset.GetTable("Palette");
        if (const QVSLTable* entries = stored ? stored->AsSLTable() : nullptr)
        {
            palette = QVPalette::Acquire();
            palette->SetName(entries->GetEnum("Name", QVEnum()));
            palette->DecodeEntries(*entries);
        }
        BringBackModifiedTileset(palette.Get(), inTileset.GetEnum("Name", QVEnum()),
                                 inTileset.GetEnum("DisplayName", QVEnum()), inTileset.GetEnum("BaseWall", QVEnum()),
                                 inTileset.GetEnum("BaseFloor", QVEnum()), inTileset.GetEnum("BaseCeiling", QVEnum()),
                                 inSource);
    });
    return reader.IsSound();
}
