/*
 * Turns an interior map into a flat sequence of text values and rebuilds the map from such a
 * sequence. The values carry no field names, so writer and reader must agree on order and type; a
 * new field needs a new version number and a version test on the reading side. Save walks grid,
 * rooms, generator, doors, lights, objects and tilesets, and Load takes them in the same order,
 * handing the rooms to LoadRoomText. The three loading parts share one QVInteriorMapTextReader,
 * whose soundness flag, once lost, makes the remaining sections fall through until Load returns
 * false.
 */
#include "content/interiors/QVInteriorLight.h"
#include "content/interiors/QVInteriorTileset.h"
#include "content/manager/QVContentManager.h"
#include "content/palettes/QVPalette.h"
#include "interiors/map/QVInteriorCellFlags.h"
#include "interiors/map/QVInteriorMap.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVFileStream.h"
#include "runtime/io/QVStream.h"
#include "runtime/math/QVCompassDir.h"
#include "runtime/math/QVGridCoord3D.h"

using Flags = QVInteriorCellFlags;

namespace
{
// The text form's version: Save writes this layout; Load reads it and every older one.
constexpr int32_t QV_TEXT_VERSION = 19;
// A text value that stands for "no name given" in place of a room's names.
constexpr const char* QV_NULL_STRING = "NULL STRING";

// Writes the section word, the entry count and then six values per entry, in the map's key order.
// LoadRoomText reads the same six, so a change here needs a matching one there.
void WriteDecorationsText(QVStream& ioStream, const char* inWord,
                      const std::map<QVGridCoord3D, QVWallDecorationEntry>& inEntries)
{
    ioStream.WriteString(inWord);
    ioStream.WriteInt(static_cast<int32_t>(inEntries.size()));
    for (const auto& [cell, entry] : inEntries)
    {
        ioStream.WriteInt(cell.x);
        ioStream.WriteInt(cell.y);
        ioStream.WriteInt(cell.z);
        ioStream.WriteEnum(entry.mTileset);
        ioStream.WriteEnum(entry.mDecoration);
        ioStream.WriteInt(entry.mDirection);
    }
}

// The three reads are separate statements on purpose: as arguments of one constructor call their
// order would be unspecified, and x, y and z could be swapped.
QVGridCoord3D ReadCellText(QVStream& ioStream)
{
    QVGridCoord3D cell;
    cell.x = ioStream.ReadInt();
    cell.y = ioStream.ReadInt();
    cell.z = ioStream.ReadInt();
    return cell;
}

void WriteCellText(QVStream& ioStream, const QVGridCoord3D& inCell)
{
    ioStream.WriteInt(inCell.x);
    ioStream.WriteInt(inCell.y);
    ioStream.WriteInt(inCell.z);
}

// Before version 12 a floor was a code of its own: 0 to 3 a half (SW, NW, NE, SE), 4 none.
bool OldFloorCode(int32_t inCode, int32_t& outFloor)
{
    // The position in this table is the old code, so code 2 gives QV_HALF_NE and code 4 gives
    // QV_NO_FLOOR.
    static constexpr int32_t kHalves[] = {QVInteriorMap::QV_HALF_SW, QVInteriorMap::QV_HALF_NW,
                                          QVInteriorMap::QV_HALF_NE, QVInteriorMap::QV_HALF_SE,
                                          QVInteriorRoom::QV_NO_FLOOR};
    // For a code outside the table outFloor is left untouched, so the caller must test the result
    // before using it.
    if (inCode < 0 || inCode > 4)
        return false;
    outFloor = kHalves[inCode];
    return true;
}

// Before version 11 a room's cut cells were given by its outline's diagonal segments.
void OutlineToPortion(const QVWallSegment& inSegment, QVInteriorRoom& ioRoom)
{
    // A cell is keyed by its lowest x and y corner, while a segment may start at any corner of the
    // cell it crosses; hence the subtraction of 1 on an axis that runs backwards. A segment from
    // (5, 3) to (6, 2) has dx 1 and dy -1, so it cuts cell (5, 2) and leaves the SW half. Straight
    // segments, and diagonals longer than one cell, match no case and change nothing.
    const QVGridCoord3D& b = inSegment.mBegin;
    const int32_t dx = inSegment.mEnd.x - b.x;
    const int32_t dy = inSegment.mEnd.y - b.y;
    if (dx == 1 && dy == 1)
        ioRoom.mCoordPortion[b] = QVInteriorMap::QV_HALF_SE;
    else if (dx == 1 && dy == -1)
        ioRoom.mCoordPortion[QVGridCoord3D(b.x, b.y - 1, b.z)] = QVInteriorMap::QV_HALF_SW;
    else if (dx == -1 && dy == -1)
        ioRoom.mCoordPortion[QVGridCoord3D(b.x - 1, b.y - 1, b.z)] = QVInteriorMap::QV_HALF_NW;
    else if (dx == -1 && dy == 1)
        ioRoom.mCoordPortion[QVGridCoord3D(b.x - 1, b.y, b.z)] = QVInteriorMap::QV_HALF_NE;
}
} // namespace

// The reader of one text form: the stream, its version and whether it is still sound. A count
// that is negative or runs past the end of the stream, a missing section word or a grid that
// cannot be held makes the map damaged: reported once, with the stream's name and line.
class QVInteriorMapTextReader
{
public:
    explicit QVInteriorMapTextReader(QVStream& ioStream) : mrStream(ioStream) {}

    bool IsSound() const { return mSound; }
    QVStream& Stream() { return mrStream; }

    void Damaged(const QVString& inWhat)
    {
        // Only the first problem is reported, since whatever is read after it is probably out of
        // step too. With both a bad grid size and a bad cell size, just the grid is named.
        if (!mSound)
            return;
        mSound = false;
        const auto* file = dynamic_cast<const QVFileStream*>(&mrStream);
        QV_REPORT_ERROR(QVString("Interior map ") + mrStream.GetName() + " is damaged at line " +
                        QVString(file ? file->GetLineCounter() : 0) + ": " + inWhat + "; not loaded");
    }
    bool Expect(const char* inWord)
    {
        // Once the map is damaged the stream is not touched again here, and the false result makes
        // the caller skip the section.
        if (mSound && !mrStream.CheckNextString(inWord))
            Damaged(QVString("expected \"") + inWord + "\"");
        return mSound;
    }
    // A count of records that follow; each needs at least one line of the stream.
    int32_t Count(const char* inWhat)
    {
        // A damaged map yields 0, so the loop that uses the count does not run. The count has no
        // upper limit here; a value that is too large is caught by More as the records run out.
        const int32_t count = mrStream.ReadInt();
        if (count < 0)
            Damaged(QVString("negative count of ") + inWhat);
        return mSound ? count : 0;
    }
    // Before each record: the stream must still hold lines.
    bool More(const char* inWhat)
    {
        // Belongs in the loop condition, after the index test, so that the end of the stream is
        // not an error once the last record has been read. It also stops an outer loop when a
        // nested record has found damage.
        if (mSound && mrStream.IsEOF())
            Damaged(QVString("the file ends inside the ") + inWhat);
        return mSound;
    }

private:
    // Not owned: the stream must outlive the reader.
    QVStream& mrStream;
    // Goes from true to false in Damaged and is never set back.
    bool mSound = true;
};

void QVInteriorMap::Save(QVStream& ioStream)
{
    // Both calls come before the first write, so the counts and records below describe the map as
    // these calls leave it.
    RemoveIsDoorObjects();
    RebuildUsedSeeds();
    // The version number is not among the values written here, though Load depends on it through
    // the stream's GetDataVersion.
    ioStream.WriteInt(GetGridWidth());
    ioStream.WriteInt(GetGridDepth());
    ioStream.WriteInt(GetGridHeight());
    ioStream.WriteInt(mGridCellWidth);
    ioStream.WriteInt(mGridCellHeight);
    WriteCellText(ioStream, mOriginCoord);

    ioStream.WriteString("ROOMS");
    ioStream.WriteInt(mRooms.GetCount());
    for (const QVInteriorRoom& room : mRooms)
    {
        ioStream.WriteString("BEGIN ROOM");
        // Seeds and ids are signed in memory and unsigned in the text. The casts undo each other:
        // -1 is written as 4294967295 and Load turns it back into -1.
        ioStream.WriteUInt(static_cast<uint32_t>(room.mSeed));
        ioStream.WriteEnum(room.mDefaultTileset);
        ioStream.WriteBool(room.mIsEntrance);
        ioStream.WriteBool(room.mLeftHanded);
        ioStream.WriteEnum(room.mFogType);
        ioStream.WriteEnum(room.mWallPattern);
        ioStream.WriteString("BEGIN ROOM COORDS");
        ioStream.WriteInt(room.mCoords.GetCount());
        for (const QVGridCoord3D& cell : room.mCoords)
        {
            WriteCellText(ioStream, cell);
            // A cell without a tileset of its own still gets a value, the word "None", because the
            // reader expects a string at this place for each cell.
            const auto tileset = room.mTileset.find(cell);
            if (tileset != room.mTileset.end())
                ioStream.WriteEnum(tileset->second);
            else
                ioStream.WriteString("None");
            // Floor and portion are written for whole cells as well; LoadRoomText drops those
            // values again, so its maps hold only the exceptions.
            ioStream.WriteInt(room.GetFloor(cell));
            ioStream.WriteInt(room.GetPortion(cell));
        }
        // The order N, S, E, W is fixed by the reader, which expects the four words in this
        // sequence.
        WriteDecorationsText(ioStream, "WALL DECORATIONS N", room.mDecorationsNorth);
        WriteDecorationsText(ioStream, "WALL DECORATIONS S", room.mDecorationsSouth);
        WriteDecorationsText(ioStream, "WALL DECORATIONS E", room.mDecorationsEast);
        WriteDecorationsText(ioStream, "WALL DECORATIONS W", room.mDecorationsWest);
        // Outlines are derived by processing and never written.
        ioStream.WriteString("BEGIN ROOM WALLS OUTLINE");
        // The section itself has to stay, with a count of zero, because the reader asks for its
        // word and count in all versions it handles.
        ioStream.WriteInt(0);
        ioStream.WriteString("BEGIN ROOM WALLS INTERIOR");
        ioStream.WriteInt(room.mRoomInteriorWalls.GetCount());
        for (const QVWallSegment& wall : room.mRoomInteriorWalls)
        {
            WriteCellText(ioStream, wall.mBegin);
            WriteCellText(ioStream, wall.mEnd);
        }
        ioStream.WriteString("BEGIN ROOM DOORS");
        ioStream.WriteInt(room.mRoomDoors.GetCount());
        for (const QVRoomDoorLink& link : room.mRoomDoors)
        {
            // Only the two ids are stored. The link's direction is not part of the text and comes
            // back as NoDirection.
            ioStream.WriteUInt(static_cast<uint32_t>(link.mDoorLocalID));
            ioStream.WriteUInt(static_cast<uint32_t>(link.mOtherRoomID));
        }
        ioStream.WriteString("BEGIN OPEN CONNECTIONS");
        ioStream.WriteInt(room.mOpenConnections.GetCount());
        for (int32_t seed : room.mOpenConnections)
            ioStream.WriteUInt(static_cast<uint32_t>(seed));
    }

    ioStream.WriteString("GENERATOR");
    ioStream.WriteBool(mGenerated);
    // This string and the number after it only hold their places: Load reads both and drops them.
    ioStream.WriteString("");
    ioStream.WriteUInt(0);

    ioStream.WriteString("DOORS");
    ioStream.WriteInt(mDoors.GetCount());
    for (const QVInteriorDoor& door : mDoors)
    {
        ioStream.WriteUInt(static_cast<uint32_t>(door.mLocalID));
        // Two placeholders again, which Load skips between the door's id and its type.
        ioStream.WriteUInt(0);
        ioStream.WriteUInt(0);
        ioStream.WriteEnum(door.mType);
        ioStream.WriteInt(door.mCoordX);
        ioStream.WriteInt(door.mCoordY);
        ioStream.WriteInt(door.mCoordZ);
        ioStream.WriteInt(door.mDirection);
        ioStream.WriteBool(door.mIsEntrance);
    }

    // Every modified light of the content manager goes with the map, used or not.
    QVArray<QVInteriorLight> lights;
    mrContent.GetInteriorLights(lights);
    ioStream.WriteString("CUSTOM LIGHTS");
    ioStream.WriteInt(lights.GetCount());
    for (const QVInteriorLight& light : lights)
    {
        ioStream.WriteEnum(light.mName);
        ioStream.WriteEnum(light.mDisplayName);
        ioStream.WriteEnum(light.mBaseItem);
        ioStream.WriteFloat(light.mRed);
        ioStream.WriteFloat(light.mGreen);
        ioStream.WriteFloat(light.mBlue);
        ioStream.WriteFloat(light.mRadius);
    }

    ioStream.WriteString("ENTITIES");
    ioStream.WriteInt(mObjects.GetCount());
    for (const QVInteriorObject& object : mObjects)
    {
        ioStream.WriteEnum(object.mInfo.mType);
        ioStream.WriteUInt(object.mInfo.mSeed);
        const QVPreciseVector& p = object.mInfo.mPosition;
        // The position is narrowed to float, so about seven significant digits survive a save.
        ioStream.WriteVector(QVVector(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)));
        ioStream.WriteVector(object.mInfo.mRotation);
        ioStream.WriteBool(object.mIsEntrance);
    }

    QVArray<QVInteriorTileset> tilesets;
    CollectModifiedTilesets(tilesets);
    ioStream.WriteString("TILESETS");
    ioStream.WriteInt(tilesets.GetCount());
    for (const QVInteriorTileset& tileset : tilesets)
    {
        ioStream.WriteEnum(tileset.mName);
        ioStream.WriteEnum(tileset.mDisplayName);
        ioStream.WriteEnum(tileset.mBaseWall);
        ioStream.WriteEnum(tileset.mBaseCeiling);
        ioStream.WriteEnum(tileset.mBaseFloor);
        // Tells the reader whether palette data follows; without this flag it could not tell a
        // palette from the next tileset's name.
        ioStream.WriteBool(tileset.mpPalette.Get() != nullptr);
        if (tileset.mpPalette)
            tileset.mpPalette->Save(ioStream);
    }
}

// QV_TEXT_VERSION is private to this source file, so this is how other code learns which layout
// Save produces.
int32_t QVInteriorMap::GetTextVersion()
{
    return QV_TEXT_VERSION;
}

bool QVInteriorMap::Load(QVStream& ioStream)
{
    // Forms before version 6 go to LoadGrid before anything has been read from the stream here.
    const int32_t v = ioStream.GetDataVersion();
    if (v < 6)
        return LoadGrid(ioStream);
    QVInteriorMapTextReader reader(ioStream);

    const int32_t width = ioStream.ReadInt();
    const int32_t depth = ioStream.ReadInt();
    const int32_t height = ioStream.ReadInt();
    // Versions before 15 do not store a cell size; these values apply to them.
    int32_t cellWidth = 2;
    int32_t cellHeight = 3;
    if (v >= 15)
    {
        cellWidth = ioStream.ReadInt();
        cellHeight = ioStream.ReadInt();
    }
    // Both size checks come before the grid is set up, so no grid is built from refused numbers.
    if (!IsGridSizeAllowed(width, depth, height))
        reader.Damaged(QVString("a grid of ") + width + " x " + depth + " x " + height + " cells");
    if (cellWidth <= 0 || cellHeight <= 0)
        reader.Damaged(QVString("a cell size of ") + cellWidth + " x " + cellHeight);
    if (!reader.IsSound())
        return false;
    SetCellSize(cellWidth, cellHeight);
    // The grid starts fully blocked and LoadRoomText then clears the cells that belong to rooms,
    // so this has to come before the rooms are read.
    InitGrid(Flags::QV_BLOCKED, width, depth, height);
    if (v >= 8)
    {
        const QVGridCoord3D origin = ReadCellText(ioStream);
        SetOriginCoord(origin.x, origin.y, origin.z);
    }

    // A missing word marks the map as damaged, after which the later Expect calls fail without
    // reading. That is why the sections need no early return.
    if (reader.Expect("ROOMS"))
    {
        const int32_t rooms = reader.Count("rooms");
        for (int32_t r = 0; r < rooms && reader.More("rooms"); ++r)
            LoadRoomText(reader, v);
    }

    if (reader.Expect("GENERATOR"))
    {
        mGenerated = ioStream.ReadBool();
        (void)ioStream.ReadString();
        (void)ioStream.ReadUInt();
    }

    if (reader.Expect("DOORS"))
    {
        const int32_t doors = reader.Count("doors");
        for (int32_t d = 0; d < doors && reader.More("doors"); ++d)
        {
            // Values go into locals one by one because the order of reading must be the order in
            // the text; reads placed directly in the argument list could run in any order.
            const int32_t localID = static_cast<int32_t>(ioStream.ReadUInt());
            (void)ioStream.ReadUInt();
            (void)ioStream.ReadUInt();
            const QVString type = ioStream.ReadString();
            QVGridCoord3D cell = ReadCellText(ioStream);
            const int32_t direction = static_cast<int32_t>(ioStream.ReadUInt());
            // The flag is absent from the text before version 14, so reading it there would
            // swallow the start of the next record.
            const bool isEntrance = v >= 14 ? ioStream.ReadBool() : false;
            AddDoor(type, localID, cell, direction, isEntrance);
        }
    }

    if (v >= 10 && reader.Expect("CUSTOM LIGHTS"))
    {
        const int32_t lights = reader.Count("custom lights");
        for (int32_t l = 0; l < lights && reader.More("custom lights"); ++l)
        {
            const QVEnum name(ioStream.ReadString());
            const QVEnum displayName(ioStream.ReadString());
            const QVEnum baseItem(ioStream.ReadString());
            const float red = ioStream.ReadFloat();
            const float green = ioStream.ReadFloat();
            const float blue = ioStream.ReadFloat();
            const float radius = ioStream.ReadFloat();
            BringBackModifiedLight(name, displayName, baseItem, red, green, blue, radius, ioStream.GetName());
        }
    }

    if (reader.Expect("ENTITIES"))
    {
        const int32_t objects = reader.Count("entities");
        for (int32_t o = 0; o < objects && reader.More("entities"); ++o)
        {
            const QVEnum type(ioStream.ReadString());
            const int32_t seed = static_cast<int32_t>(ioStream.ReadUInt());
            const QVVector position = ioStream.ReadVector();
            const QVVector rotation = ioStream.ReadVector();
            const bool isEntrance = v >= 14 ? ioStream.ReadBool() : false;
            AddObject(type, seed, position, rotation, isEntrance);
        }
    }

    // At this point the version is at least 6, so the save version matters only for version 6:
    // with save version 15 the section is read, with 14 it is skipped.
    if ((v >= 7 || ioStream.GetSaveVersion() >= 15) && reader.Expect("TILESETS"))
    {
        const int32_t tilesets = reader.Count("tilesets");
        for (int32_t t = 0; t < tilesets && reader.More("tilesets"); ++t)
        {
            const QVEnum name(ioStream.ReadString());
            const QVEnum displayName(ioStream.ReadString());
            const QVEnum wall(ioStream.ReadString());
            const QVEnum ceiling(ioStream.ReadString());
            const QVEnum floor(ioStream.ReadString());
            // Stays null when the flag is false, and the tileset is then brought back without a
            // palette.
            QVSmartReference<QVPalette> palette;
            if (ioStream.ReadBool())
            {
                palette = QVPalette::Acquire();
                palette->Load(ioStream);
            }
            // The text holds wall, ceiling, floor, but this call takes wall, floor, ceiling; keep
            // the swap when editing either side.
            BringBackModifiedTileset(palette.Get(), name, displayName, wall, floor, ceiling, ioStream.GetName());
        }
    }

    // Rooms, doors and other records read before the damage was found are not removed here, so a
    // caller that gets false must not treat the map as loaded.
    if (!reader.IsSound())
        return false;
    // Runs last, when rooms, doors and objects are all in place, and only for a sound map of
    // version 12 or older.
    if (v <= 12)
        RemoveLegacyAirlock();
    return true;
}

// Reads one room and adds it to mRooms before its first word is checked, so a damaged room still
// leaves an entry. There is no return value: failure is kept in the reader, where the caller's
// next More call sees it.
void QVInteriorMap::LoadRoomText(QVInteriorMapTextReader& ioReader, int32_t inVersion)
{
    QVStream& stream = ioReader.Stream();
    const int32_t v = inVersion;
    QVInteriorRoom& room = mRooms.AddDefault();
    if (!ioReader.Expect("BEGIN ROOM"))
        return;
    room.mSeed = static_cast<int32_t>(stream.ReadUInt());
    const QVString tileset = stream.ReadString();
    room.mIsEntrance = stream.ReadBool();
    room.mLeftHanded = stream.ReadBool();
    // The map's default tileset applies unless the text names one; the placeholder string leaves
    // it in place.
    room.mDefaultTileset = mDefaultTileset;
    // The older text has a value here too, so it must be read to stay in step, but it is not used
    // before version 14.
    if (v < 14)
        room.mIsEntrance = false;
    if (tileset != QV_NULL_STRING)
        room.mDefaultTileset = QVEnum(tileset);
    // In versions without this field, or with the placeholder, the fog type keeps the value the
    // new room was created with; the wall pattern below works the same way.
    if (v >= 17)
    {
        const QVString fog = stream.ReadString();
        if (fog != QV_NULL_STRING)
            room.mFogType = QVEnum(fog);
    }
    if (v >= 19)
    {
        const QVString pattern = stream.ReadString();
        if (pattern != QV_NULL_STRING)
            room.mWallPattern = QVEnum(pattern);
    }

    if (!ioReader.Expect("BEGIN ROOM COORDS"))
        return;
    const int32_t cells = ioReader.Count("room cells");
    for (int32_t c = 0; c < cells && ioReader.More("room cells"); ++c)
    {
        const QVGridCoord3D cell = ReadCellText(stream);
        room.mCoords.Add(cell);
        // Older versions have one more string per cell, which has to be consumed or the tileset
        // would be read from the wrong place.
        if (v < 18)
            (void)stream.ReadString();
        const QVString cellTileset = stream.ReadString();
        if (cellTileset != "None")
            room.mTileset[cell] = QVEnum(cellTileset);
        // The floor has three forms: a direct value from version 12, a small code in versions 9 to
        // 11, and before that a yes or no for a missing floor. Code 4 in version 10 and true in
        // version 8 both end as QV_NO_FLOOR.
        if (v >= 12)
        {
            const int32_t floor = stream.ReadInt();
            // Whole cells get no entry, so a missing key in mFloor means a whole floor;
            // mCoordPortion follows the same rule.
            if (floor != QVInteriorRoom::QV_WHOLE_CELL)
                room.mFloor[cell] = floor;
        }
        else if (v >= 9)
        {
            int32_t floor = 0;
            // An unknown code, such as 7, adds no entry, and the cell counts as having a whole
            // floor.
            if (OldFloorCode(stream.ReadInt(), floor))
                room.mFloor[cell] = floor;
        }
        else if (stream.ReadBool())
            room.mFloor[cell] = QVInteriorRoom::QV_NO_FLOOR;
        // Before version 11 there is no portion here; OutlineToPortion works it out from the
        // outline walls further down.
        if (v >= 11)
        {
            const int32_t portion = stream.ReadInt();
            if (portion != QVInteriorRoom::QV_WHOLE_CELL)
                room.mCoordPortion[cell] = portion;
        }
        // Clears the blocked value set by InitGrid. A cell that the grid does not find stays in
        // the room's list but sets nothing in the grid.
        if (mCells.Find(cell.x, cell.y, cell.z))
            SetCell(cell.x, cell.y, cell.z, 0);
    }

    if (v >= 18)
    {
        static constexpr const char* kWords[] = {"WALL DECORATIONS N", "WALL DECORATIONS S", "WALL DECORATIONS E",
                                                 "WALL DECORATIONS W"};
        // Runs parallel to kWords: the same index must mean the same side in both arrays, or
        // decorations would land on the wrong wall.
        std::map<QVGridCoord3D, QVWallDecorationEntry>* maps[] = {&room.mDecorationsNorth, &room.mDecorationsSouth,
                                                                  &room.mDecorationsEast, &room.mDecorationsWest};
        for (int32_t side = 0; side < 4; ++side)
        {
            if (!ioReader.Expect(kWords[side]))
                return;
            const int32_t entries = ioReader.Count("wall decorations");
            for (int32_t e = 0; e < entries && ioReader.More("wall decorations"); ++e)
            {
                const QVGridCoord3D cell = ReadCellText(stream);
                QVWallDecorationEntry entry;
                entry.mTileset = QVEnum(stream.ReadString());
                entry.mDecoration = QVEnum(stream.ReadString());
                // Version 18 has decorations without a direction, so those entries get 0 and no
                // value is read.
                entry.mDirection = v >= 19 ? stream.ReadInt() : 0;
                (*maps[side])[cell] = entry;
            }
        }
    }

    if (!ioReader.Expect("BEGIN ROOM WALLS OUTLINE"))
        return;
    const int32_t outline = ioReader.Count("outline walls");
    // The segments are read in all versions, even where they are not used, because the next
    // section word comes after them.
    for (int32_t w = 0; w < outline && ioReader.More("outline walls"); ++w)
    {
        QVWallSegment wall;
        wall.mBegin = ReadCellText(stream);
        wall.mEnd = ReadCellText(stream);
        if (v < 11)
            OutlineToPortion(wall, room);
    }
    // Outlines are derived by processing: whatever a file holds is not kept.
    room.mOutlineWalls.SetCount(0);

    if (!ioReader.Expect("BEGIN ROOM WALLS INTERIOR"))
        return;
    const int32_t walls = ioReader.Count("interior walls");
    for (int32_t w = 0; w < walls && ioReader.More("interior walls"); ++w)
    {
        QVWallSegment& wall = room.mRoomInteriorWalls.AddDefault();
        wall.mBegin = ReadCellText(stream);
        wall.mEnd = ReadCellText(stream);
    }

    if (!ioReader.Expect("BEGIN ROOM DOORS"))
        return;
    const int32_t links = ioReader.Count("room doors");
    for (int32_t l = 0; l < links && ioReader.More("room doors"); ++l)
    {
        QVRoomDoorLink& link = room.mRoomDoors.AddDefault();
        // Sets all three values first, since the text supplies only the ids and the direction
        // would otherwise depend on how AddDefault leaves the entry.
        link = QVRoomDoorLink{0, 0, QVCompassDir::NoDirection};
        link.mDoorLocalID = static_cast<int32_t>(stream.ReadUInt());
        link.mOtherRoomID = static_cast<int32_t>(stream.ReadUInt());
    }

    if (!ioReader.Expect("BEGIN OPEN CONNECTIONS"))
        return;
    // The last part of a room; the stream now stands at the next BEGIN ROOM or, after the last
    // room, at GENERATOR.
    const int32_t connections = ioReader.Count("open connections");
    for (int32_t c = 0; c < connections && ioReader.More("open connections"); ++c)
        room.mOpenConnections.Add(static_cast<int32_t>(stream.ReadUInt()));
}
