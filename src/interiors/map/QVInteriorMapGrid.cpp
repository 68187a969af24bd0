/*
 * Reads the old character-grid form of an interior map: rows of characters for the cells, then
 * optional blocks for tilesets, decorations, doors and entities. The stream has no markers between
 * single values, so values that are not wanted are still read, to keep the rest in step. Cells
 * come first because the later blocks look at them to decide whether a light or a door belongs
 * there. Damage to the structure ends the load with a report and false, while an unknown character
 * is only skipped.
 */
#include "content/manager/QVContentManager.h"
#include "interiors/map/QVInteriorCellFlags.h"
#include "interiors/map/QVInteriorMap.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVID.h"
#include "runtime/io/QVFileStream.h"
#include "runtime/io/QVStream.h"
#include "runtime/math/QVCompassDir.h"

#include <algorithm>
#include <utility>
#include <vector>

using Flags = QVInteriorCellFlags;

namespace
{
// The unrecognised characters of a grid file reported one by one; the rest are counted.
constexpr int32_t QV_REPORTED_UNKNOWN_VALUES = 3;

int32_t NewID()
{
    return static_cast<int32_t>(QVID().GetValue());
}

// A damaged grid file: reported with its name and line, and the map is not to be used.
bool Damaged(QVStream& ioStream, const QVString& inWhat)
{
    const auto* file = dynamic_cast<const QVFileStream*>(&ioStream);
    QV_REPORT_ERROR(QVString("Interior grid file ") + ioStream.GetName() + " is damaged at line " +
                    QVString(file ? file->GetLineCounter() : 0) + ": " + inWhat + "; not loaded");
    return false;
}

// The cell a grid file's character gives; false for a character without a meaning. Kind is
// set instead for the characters that go through SetGridValue (kind 6 W wall, kind 2 room).
bool CellOfCharacter(char inCharacter, uint32_t& outValue, int32_t& outKind, bool& outKeep)
{
    outKind = -1;
    outKeep = false;
    switch (inCharacter)
    {
    case ' ':
    case '.': outValue = Flags::QV_EMPTY; return true;
    case 'X':
    case 'x': outValue = Flags::QV_BLOCKED; return true;
    case 'o': outValue = 0; return true;
    case '/': outValue = Flags::QV_MARK_SWNE; return true;
    case '\\': outValue = Flags::QV_MARK_NWSE; return true;
    // The digits close the walls on the sides where they lie on a numeric keypad.
    case '1': outValue = 0x6; return true;
    case '2': outValue = 0x2; return true;
    case '3': outValue = 0xA; return true;
    case '4': outKind = 6; return true;
    case '6': outValue = 0x8; return true;
    case '7': outValue = 0x5; return true;
    case '8': outValue = 0x1; return true;
    case '9': outValue = 0x9; return true;
    case 'P':
    case '*': outKind = 2; return true;
    // The cell keeps the value it already has.
    case 'O': outKeep = true; return true;
    default: return false;
    }
}
} // namespace

// The order of the reads is the file format itself; a read left out or moved would shift
// everything after it.
bool QVInteriorMap::LoadGrid(QVStream& ioStream)
{
    const int32_t v = ioStream.GetDataVersion();
    const int32_t s = ioStream.GetSaveVersion();
    SetCellSize(2, 3);

    const int32_t rows = ioStream.ReadInt();
    // Checked before the loop, which would otherwise treat a negative count as an empty grid.
    if (rows < 0)
        return Damaged(ioStream, QVString("a negative row count ") + rows);
    std::vector<QVString> lines;
    size_t width = 0;
    for (int32_t r = 0; r < rows; ++r)
    {
        if (ioStream.IsEOF())
            return Damaged(ioStream, QVString("the file ends after ") + r + " of its " + rows + " rows");
        lines.push_back(ioStream.ReadString());
        // The file does not give the width: the longest row sets it, and cells beyond the end of a
        // shorter row stay empty.
        width = std::max(width, static_cast<size_t>(lines.back().Length()));
    }
    const int32_t w = static_cast<int32_t>(width);
    // The size is tested before InitGrid and the tileset array allocate memory for it.
    if (!IsGridSizeAllowed(w, rows, 1))
        return Damaged(ioStream, QVString("a grid of ") + w + " x " + rows + " cells");

    InitGrid(Flags::QV_EMPTY, w, rows, 1);
    QVGridArray3D<QVEnum> tilesets;
    tilesets.Resize(QVEnum(), w, rows, 1);

    // A character without a meaning is skipped; the first few are reported each, the rest only
    // counted (a file of nothing but such characters made one costly report per cell).
    int32_t unknown = 0;
    for (int32_t n = 0; n < rows; ++n)
    {
        const QVString& line = lines[static_cast<size_t>(n)];
        // The file lists the northernmost row first while y grows to the north: with 5 rows, the
        // first line is y = 4 and the last is y = 0.
        const int32_t y = rows - 1 - n;
        for (int32_t x = 0; x < line.Length(); ++x)
        {
            const char c = line.c_str()[x];
            uint32_t value = 0;
            int32_t kind = -1;
            bool keep = false;
            if (!CellOfCharacter(c, value, kind, keep))
            {
                if (++unknown <= QV_REPORTED_UNKNOWN_VALUES)
                    QV_REPORT_ERROR(QVString("Unrecognized interior grid value [") + QVString(&c, 1) + "] in file [" +
                                    ioStream.GetName() + "] at position [" + x + "," + y + "]");
                continue;
            }
            if (keep)
                continue;
            if (kind >= 0)
            {
                SetGridValue(x, y, 0, kind, 0);
                // Both 'P' and '*' make a room cell; '*' also hangs a light at its centre, hence
                // the 0.5 added to x and y.
                if (c == '*')
                    AddObject(QVEnum("Items.CeilingLight1"), NewID(),
                              GridToWorld(QVVector(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0.0f)),
                              QVVector(), false);
                continue;
            }
            uint32_t* cell = mCells.Find(x, y, 0);
            // A blocked cell stays blocked, whatever character follows for it.
            if (cell && *cell != Flags::QV_BLOCKED)
                *cell = value;
        }
    }

    if (unknown > QV_REPORTED_UNKNOWN_VALUES)
        QV_REPORT_ERROR(QVString("Unrecognized interior grid values: ") + (unknown - QV_REPORTED_UNKNOWN_VALUES) +
                        " more in file [" + ioStream.GetName() + "] (" + unknown + " in all), each read as no cell");

    // The old airlock's four cells around the origin are never part of a room.
    const int32_t ox = mOriginCoord.x;
    const int32_t oy = mOriginCoord.y;
    for (const auto& [x, y] : {std::pair{ox, oy}, std::pair{ox, oy + 1}, std::pair{ox - 1, oy}, std::pair{ox - 1, oy + 1}})
        SetGridValue(x, y, 0, QV_SHAPE_BLOCKED, 0);

    // Files of these versions hold three more values here; they are read only to reach what
    // follows.
    if (s >= 7 || v >= 4)
    {
        (void)ioStream.ReadBool();
        (void)ioStream.ReadString();
        (void)ioStream.ReadUInt();
    }
    // Must precede the decorations, which ask GetCellFlags whether a cell belongs to a room.
    BuildCellFlags();

    // The four blocks are optional together: the file may end here.
    const QVString word = ioStream.ReadString();
    // Nothing read at the end of the file is a valid ending. An empty word with more to come falls
    // through to the error below.
    if (!(word.IsEmpty() && ioStream.IsEOF()))
    {
        if (word != "TILESETS")
            return Damaged(ioStream, QVString("expected \"TILESETS\" but found \"") + word + "\"");
        for (int32_t y = rows - 1; y >= 0; --y)
            for (int32_t x = 0; x < w; ++x)
            {
                const QVString name = ioStream.ReadString();
                // Both spellings of "no tileset" leave the cell's entry empty.
                if (!name.IsEmpty() && name != "NULL STRING")
                    tilesets.Set(x, y, 0, QVEnum(name));
            }

        if (!ioStream.CheckNextString("DECORATIONS"))
            return Damaged(ioStream, "expected \"DECORATIONS\"");
        for (int32_t y = rows - 1; y >= 0; --y)
            for (int32_t x = 0; x < w; ++x)
            {
                const QVString decoration = ioStream.ReadString();
                const char* light = decoration == "LIGHT_1"   ? "CeilingLight1"
                                    : decoration == "LIGHT_2" ? "CeilingLight2"
                                    : decoration == "LIGHT_3" ? "CeilingLight3"
                                                              : nullptr;
                // The word is read for every cell, but a light is added only for the three known
                // names and only in a room cell.
                if (light && Flags::IsRoomCell(GetCellFlags(x, y, 0)) && mCells.Find(x, y, 0))
                    AddObject(QVEnum(light), NewID(),
                              GridToWorld(QVVector(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0.0f)),
                              QVVector(), true);
            }

        if (!ioStream.CheckNextString("DOORS"))
            return Damaged(ioStream, "expected \"DOORS\"");
        // This block has one row and one column more than the grid, so that outer edges have
        // entries too: a grid of 4 x 3 cells has 5 x 4 = 20 entries of three numbers.
        for (int32_t y = rows; y >= 0; --y)
            for (int32_t x = 0; x <= w; ++x)
            {
                // Identifiers are never kept: each door gets a new one.
                const uint32_t a = ioStream.ReadUInt();
                const uint32_t b = ioStream.ReadUInt();
                const uint32_t c = ioStream.ReadUInt();
                const uint32_t* cell = mCells.Find(x, y, 0);
                // Without a cell, f is 0 and none of the three doors is made, though their numbers
                // have been read.
                const uint32_t f = cell ? (*cell & 0xFFu) : 0u;
                QVGridCoord3D at(x, y, 0);
                // A number only says that there is a door; the cell must also have the matching
                // wall. Bit 0x4 is the west wall, 0x2 the south wall, and a value above 15 means
                // that one of the diagonal bits is set.
                if (a != 0 && (f & 0x4u) != 0)
                    AddDoor("Door", NewID(), at, QVCompassDir::West, false);
                // The position is set anew before the next door, so a change made to it by AddDoor
                // would not carry over.
                at = QVGridCoord3D(x, y, 0);
                if (b != 0 && (f & 0x2u) != 0)
                    AddDoor("Door", NewID(), at, QVCompassDir::South, false);
                at = QVGridCoord3D(x, y, 0);
                if (c != 0 && f > 15u)
                    AddDoor("DoorAngled", NewID(), at, QVInteriorDoor::QV_DIAGONAL, false);
            }

        if (!ioStream.CheckNextString("ENTITIES"))
            return Damaged(ioStream, "expected \"ENTITIES\"");
        const int32_t entities = ioStream.ReadInt();
        // As with the rows, a negative count is refused and the end of the file is tested before
        // each entity, so a count that is too high cannot keep the loop running on nothing.
        if (entities < 0)
            return Damaged(ioStream, QVString("a negative entity count ") + entities);
        for (int32_t e = 0; e < entities; ++e)
        {
            if (ioStream.IsEOF())
                return Damaged(ioStream, QVString("the file ends after ") + e + " of its " + entities + " entities");
            const QVString type = ioStream.ReadString();
            const QVVector position = ioStream.ReadVector();
            const QVVector rotation = ioStream.ReadVector();
            (void)ioStream.ReadVector();
            // Later versions add one number per entity; it is dropped, like the vector before it.
            if (s >= 3 || v >= 3)
                (void)ioStream.ReadUInt();
            const int32_t id = NewID();
            if (mrContent.IsDoorEntityType(QVEnum(type)))
            {
                // The door's turn gives its wall: 0 or pi is a south wall, pi / 2 a west wall, and
                // other angles such as pi / 4 a diagonal.
                const int32_t direction = IsAngleMultipleOfPi(rotation.x) ? QVCompassDir::South
                                          : IsAngleOddHalfPi(rotation.x)  ? QVCompassDir::West
                                                                          : QVInteriorDoor::QV_DIAGONAL;
                QVGridCoord3D at = GetGridPosForPosition(position, false);
                AddDoor(type, id, at, direction, false);
            }
            else
                AddObject(QVEnum(type), id, position, rotation, false);
        }
    }

    RemoveLegacyAirlock();
    // The tilesets were only collected while reading and are handed over here, once cells, doors
    // and objects are in place.
    ProcessGridFile(tilesets);
    return true;
}
