#pragma once

#include "entities/capabilities/QVInteriorCells.h"
#include "interiors/map/QVCellOwners.h"
#include "interiors/map/QVCornerDoors.h"
#include "interiors/map/QVGridArray3D.h"
#include "interiors/map/QVInteriorDoor.h"
#include "interiors/map/QVInteriorObject.h"
#include "interiors/map/QVInteriorRoom.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/math/QVGridCoord3D.h"
#include "runtime/math/QVTransform.h"
#include "runtime/script/QVScriptVar.h"

#include <cstdint>
#include <map>

class QVContentManager;
class QVInteriorBounds;
class QVInteriorGen;
class QVInteriorMapTextReader;
class QVPalette;
struct QVInteriorTileset;
class QVSLTable;
class QVStream;
class QVRandom;
class QVString;
class QVTable;

// One interior (a building, a mine, a ship): a grid of cells with their flags, the rooms that own
// the cells, the doors between rooms, the objects and characters inside, and the names of the
// bounds that limit the grid. Rooms, doors and objects are the persistent content; processing
// (ProcessMerge) derives the cell flags, the owner and corner grids, the rooms' doors, outlines
// and open connections, the door objects and the entrance opening from them.
//
// The content manager answers the entity types of doors and objects and the interior bounds.
// A map is built on one thread and then used by one thread at a time; it has no lock.
class QVInteriorMap : public QVRefObject, public QVInteriorCells
{
public:
    // Parts of a cell: the triangles the two diagonals cut it into, its halves, the whole cell.
    enum : int32_t
    {
        QV_PART_NONE = -1,
        QV_TRI_N = 0,
        QV_TRI_E = 1,
        QV_TRI_S = 2,
        QV_TRI_W = 3,
        QV_HALF_NE = 4,
        QV_HALF_SE = 5,
        QV_HALF_SW = 6,
        QV_HALF_NW = 7,
        QV_WHOLE = 8,
    };
    // Cell shapes: empty, outside or blocked, square room cell, cut NW-SE, cut SW-NE.
    enum : int32_t
    {
        QV_SHAPE_EMPTY = 0,
        QV_SHAPE_BLOCKED = 1,
        QV_SHAPE_SQUARE = 2,
        QV_SHAPE_NWSE = 3,
        QV_SHAPE_SWNE = 4,
    };

    // The most corners a grid may have (its cells are fewer): far beyond any interior's bounds.
    static constexpr int64_t QV_MAX_GRID_CELLS = 1 << 24;

    explicit QVInteriorMap(QVContentManager& ioContent);
    // The content, grids, origin and bounds name of inOther; the used seeds start empty and
    // the entrance extents at 0 until processing rebuilds them.
    QVInteriorMap(const QVInteriorMap& inOther);
    QVInteriorMap& operator=(const QVInteriorMap&) = delete;
    ~QVInteriorMap() override;

    QVEnum GetSaveTag() const;

    // --- grid set-up ---
    // Cell grid of the sizes filled with inFill, owner and corner grids zeroed, origin at the
    // middle of the south edge. Sizes that are negative, overflow or pass QV_MAX_GRID_CELLS are
    // refused with a report (an empty grid).
    void InitGrid(uint32_t inFill, int32_t inWidth, int32_t inDepth, int32_t inHeight);
    // Every cell back to empty (inside the bounds) or blocked (outside); owners and doors cleared.
    void ResetGrid();
    void SetOriginCoord(int32_t inX, int32_t inY, int32_t inZ);
    // Set before the origin: the cached origin offsets are not recomputed.
    void SetCellSize(int32_t inWidth, int32_t inHeight);
    // A hand-made grid file's cell kind and rotation turned into flags; blocked and outside
    // cells stay. Answers the value written (the cell's value when nothing was written).
    uint32_t SetGridValue(int32_t inX, int32_t inY, int32_t inZ, int32_t inKind, int32_t inRotation);

    // --- coordinates ---
    QVVector GridToWorld(int32_t inX, int32_t inY, int32_t inZ) const;
    QVVector GridToWorld(const QVVector& inGrid) const;
    QVVector GetGridPosForPosition(const QVVector& inPosition) const override;
    QVGridCoord3D GetGridPosForPosition(const QVVector& inPosition, bool inFloor) const;
    QVGridCoord3D GetGridDelta(const QVVector& inVector, bool inFloor) const;
    const QVVector& GetGridSize() const override { return mCellSize; }
    QVVector GetOriginPos() const override { return mOriginOffset; }
    QVVector GetGridExtents() const override;
    int32_t GetDefaultFloor() const override { return mOriginCoord.z; }
    // The floors as the scripts count them from the origin's floor: minus the origin's floor to
    // the cell count along z minus it. A map without cells (a new one, whose origin is unset)
    // answers the empty range 0 to 0; a far origin clamps to the int range.
    int32_t GetFloorMin() const;
    int32_t GetFloorMax() const;
    QVTransform GetOriginTransform() const;
    QVTransform GetDefaultPlayerOrientation() const;

    // --- cells ---
    uint32_t GetCellFlags(int32_t inX, int32_t inY, int32_t inZ) const override;
    bool IsRoomCell(int32_t inX, int32_t inY, int32_t inZ) const;
    bool IsValidFireCoord(int32_t inX, int32_t inY, int32_t inZ) const;
    bool IsOpenToward(int32_t inX, int32_t inY, int32_t inZ, int32_t inSide) const;
    int32_t GetCellShape(int32_t inX, int32_t inY, int32_t inZ) const;
    int32_t GetCellOwner(int32_t inX, int32_t inY, int32_t inZ, int32_t inPart) const;
    // 4 all four triangles, 0 NE, 1 SE, 2 SW, 3 NW, -1 anything else or outside.
    int32_t GetOwnedHalf(int32_t inX, int32_t inY, int32_t inZ, int32_t inSeed) const;
    int32_t GetPresentHalf(int32_t inX, int32_t inY, int32_t inZ) const;
    void SetCellOwner(int32_t inX, int32_t inY, int32_t inZ, const QVInteriorRoom& inRoom, int32_t inPart);
    // The cell as one of the rooms that share it sees it: the other half open.
    uint32_t GetCellFlagsForRoom(int32_t inSeed, int32_t inX, int32_t inY, int32_t inZ) const;
    // The cell as seen from the cell below: only the present half's walls and floor count.
    uint32_t GetCellFlagsWithOpenings(int32_t inX, int32_t inY, int32_t inZ) const;
    // Adds bits to an inside cell (an empty cell is cleared first); outside cells are skipped.
    void AddCellBits(int32_t inX, int32_t inY, int32_t inZ, uint32_t inBits);
    // The triangle of a cell that a float grid position's fractions fall in.
    static int32_t GetTriangleAt(const QVVector& inGrid);
    // Whether an angle (radians) is within 0.05 pi of a multiple of pi, or of an odd multiple of
    // pi / 2: how a hand-made grid file's object turns are sorted into door directions.
    static bool IsAngleMultipleOfPi(float inAngle);
    static bool IsAngleOddHalfPi(float inAngle);

    // --- import ---
    // Fills a new map from a finished generator: its bounds name and cell size, its grid (every
    // cell empty), its entrance cell as the origin, one room per room or hallway result (angled
    // corners as half cells, open floors over cells of the same room, wall decorations, fog and
    // wall pattern), the objects and characters its decoration step placed, and its doors under
    // new identifiers.
    void Initialize(const QVInteriorGen& inGenerator);
    // Appends a room of the seed holding the cells with their half codes (8 a whole cell);
    // without floors every cell is open to the floor below. An empty tileset keeps the default.
    void AddRoomFromCells(int32_t inSeed, const std::map<QVGridCoord3D, int32_t>& inCells, QVEnum inTileset,
                          bool inFloors);

    // --- bounds and entrance ---
    // A new bounds name; the grid grows to hold the bounds of that name (when the content has
    // them at the map's cell size). The current name changes nothing.
    void SetBoundsPath(QVEnum inPath);
    // The smallest grid holding both the old grid and the bounds' box with their origins on top
    // of each other; cells re-marked inside or outside by the bounds. Rooms, doors and walls move
    // with the grid; object positions stay (the origin moves with them).
    void ResizeToBounds(const QVInteriorBounds& inBounds);
    // The entrance map named by the table's "EntrancePath" (or its "EntrancePathBackupSize"
    // when the first is missing or of another cell size) merged in front of the origin; the
    // previous entrance content goes. The current name changes nothing.
    void SetEntrancePath(const QVTable& inTable);
    // The entrance map's rooms, doors and objects copied in, moved so that its origin falls on
    // this map's origin.
    void MergeEntranceMap();
    void RemoveEntranceContent();
    // The source room's cells, per-cell maps, walls, doors and connections moved by the offset
    // into the target; the target's wall pattern and entrance flags stay.
    static void CopyRoomShifted(const QVInteriorRoom& inSource, QVInteriorRoom& ioTarget, const QVGridCoord3D& inOffset);
    // Whether a position of the interior lies in the entrance opening, or in the space in front of it.
    bool IsInEntranceDoorway(const QVVector& inPosition) const;
    bool IsBeforeEntrance(const QVVector& inPosition) const;

    // The map of a hand-made map file that is not generated loses its old airlock: the
    // four-cell room west of and at the origin, the airlock object and its light, the airlock
    // doors. A generated map keeps them.
    void RemoveLegacyAirlock();

    // --- text form ---
    // Writes the newest layout (GetTextVersion) after removing the door objects.
    void Save(QVStream& ioStream);
    // Fills a new map from the layout of the stream's data version (below 6: a grid file).
    // A damaged stream (a missing section word, a negative count or one that runs past the
    // end, a grid that cannot be held) is reported with its name and line and answers false;
    // the map is then not to be used.
    bool Load(QVStream& ioStream);
    // Fills a new map from a hand-made grid file (one floor of cell characters and its
    // optional tileset, decoration, door and entity blocks) and builds its rooms. False, with a
    // report, for a damaged file.
    bool LoadGrid(QVStream& ioStream);
    static int32_t GetTextVersion();

    // --- table form ---
    // Writes the persistent content as a key/value table after removing the door objects.
    void Encode(QVSLTable& ioTable);
    // Fills a new map from a table. Lists are read only as far as their tables hold entries; a
    // damaged table (a length beyond its entries, an element that is not a table, a grid that
    // cannot be held) is reported with inSource and answers false: the map is not to be used.
    bool Decode(const QVSLTable& inTable, const QVString& inSource);
    // Whether a grid of the sizes (with its corner grid) can be held.
    static bool IsGridSizeAllowed(int32_t inWidth, int32_t inDepth, int32_t inHeight);

    // --- room editing (the drawing editor paints rooms cell by cell) ---
    // The half of a cell (4 to 7) a float grid position's fractions fall in.
    static int32_t GetQuadrantAt(const QVVector& inGrid);
    // A room's part of a cell, or a cell's floor (8 whole, -1 none, 4 to 7 a half), after
    // adding or removing the part under the pointer (its quadrant and triangle).
    static int32_t UpdatePortion(bool inAdd, int32_t inCurrent, int32_t inQuadrant, int32_t inTriangle);
    // Whether the quadrant of the cell touches the room (always for no room or an empty one).
    bool IsAdjacentToRoom(const QVInteriorRoom* inRoom, const QVGridCoord3D& inCell, int32_t inQuadrant) const;
    // Takes the part under the position away from every room but inRoom; rooms left without
    // cells are removed. True when a room changed.
    bool RemoveCellFromOtherRooms(const QVVector& inPosition, const QVInteriorRoom* inRoom);
    // Paints the part of the cell under the position into the room of the seed with the tileset
    // and floor; nothing outside the bounds or for an entrance room. True when the map changed.
    bool SetCoordData(const QVVector& inPosition, int32_t inSeed, const QVString& inTileset, bool inFloor);
    void ToggleFloor(const QVVector& inPosition, bool inAdd);
    // True when the room's floor of the cell is whole, or no room has the seed.
    bool GetRoomFloorAtPos(int32_t inSeed, const QVVector& inPosition) const;
    // The room's tileset of the cell (empty when it lists none); false when no room has the seed.
    bool GetRoomTilesetAtPos(int32_t inSeed, const QVVector& inPosition, QVEnum& outTileset) const;
    void AddRoom(const QVInteriorRoom& inRoom);
    void RemoveRoom(int32_t inSeed);
    // A room of the cells a closed loop of walls encloses (the halves its diagonals cut).
    void AddRoomFromWalls(int32_t inSeed, const QVArray<QVWallSegment>& inLoop, QVEnum inTileset, bool inFloors);
    // Reverses a counter-clockwise loop so that it runs clockwise seen from above.
    static void NormalizeWallLoop(QVArray<QVWallSegment>& ioLoop);
    // The cells a clockwise loop encloses with their codes. A loop that does not close fills no
    // further than the grid.
    std::map<QVGridCoord3D, int32_t> RasterizeWallLoop(const QVArray<QVWallSegment>& inLoop) const;

    // --- rooms and seeds ---
    QVInteriorRoom* FindRoom(int32_t inSeed);
    const QVInteriorRoom* FindRoom(int32_t inSeed) const;
    int32_t FindRoomIndex(int32_t inSeed) const;
    bool IsRoomIDEntrance(int32_t inSeed) const;
    int32_t GetRoomIDAtGridPos(const QVVector& inPosition) const;
    const QVInteriorRoom* GetRoomAtGridPos(const QVVector& inPosition) const;
    QVInteriorRoom* GetRoomAtCell(int32_t inX, int32_t inY, int32_t inZ, int32_t inPart);
    void RebuildUsedSeeds();
    // Grid reset; rooms, objects, doors and seeds emptied; characters stay.
    void ClearMap();
    void SetDisableCeiling() { mDisableCeiling = true; }

    // --- doors ---
    // Normalises N and E doors to the S and W edges of the neighbour (ioCell changes in place);
    // adds nothing for an entity type the content does not know.
    void AddDoor(const QVString& inType, int32_t inSeed, QVGridCoord3D& ioCell, int32_t inDirection,
                 bool inIsEntrance);
    QVInteriorDoor* FindDoor(int32_t inLocalID);
    int32_t GetCellDoorID(int32_t inX, int32_t inY, int32_t inZ, int32_t inSide) const;
    bool IsDoorInWall(int32_t inX, int32_t inY, int32_t inZ, int32_t inSide) const;
    void ProcessDoorsToGrid();
    void MarkWideDoorWalls();
    void LinkRoomDoors();
    void CreateDoorObjects();
    void ClearDoors();
    void RemoveDoorObjects();

    // --- processing ---
    void Process() { ProcessMerge(false); }
    void ProcessMerge(bool inMerge);
    // For a hand-made grid file: rooms built from the cell flags, then the grid reset.
    void ProcessGridFile(const QVGridArray3D<QVEnum>& inTilesets);
    static void MergeRooms(const QVInteriorRoom& inSource, QVInteriorRoom& ioTarget);
    // Every room that carries the seed of an entrance room is merged into that entrance room:
    // the generator's entrance room (without cells) shares its seed with the entrance map's room,
    // and a seed must name one room for the room entities, their records and drawn pieces.
    void MergeEntranceSeedTwins();
    void MergeOpenConnectedRooms();
    void RasterizeRooms();
    void ApplyInteriorWalls();
    void BuildFloorOpenings();
    void BuildCellFlags();
    void BuildRoomOutlines();
    void OpenEntrance();
    void CreateRoomsFromGrid(const QVGridArray3D<QVEnum>& inTilesets);
    void FloodFillRoom(int32_t inX, int32_t inY, int32_t inZ, QVInteriorRoom& ioRoom,
                       const QVGridArray3D<QVEnum>& inTilesets);
    void ClaimGridCell(int32_t inX, int32_t inY, int32_t inZ, QVInteriorRoom& ioRoom, int32_t inPart,
                       const QVGridArray3D<QVEnum>& inTilesets);

    // --- objects and positions ---
    bool AddObject(QVEnum inType, int32_t inSeed, const QVVector& inPosition, const QVVector& inRotation,
                   bool inIsEntrance);
    int32_t AddEntity(const QVString& inType, const QVVector& inPosition, const QVVector& inRotation);
    void MoveEntity(int32_t inSeed, const QVVector& inPosition, const QVVector& inRotation);
    void RemoveEntity(int32_t inSeed);
    int32_t GetEntityID(int32_t inIndex) const;
    int32_t GetObjectCount() const { return mObjects.GetCount(); }
    QVScriptVar CreateNewObject(int32_t inIndex);
    QVScriptVar CreateNewObjectForFloor(int32_t inIndex, int32_t inFloor);
    QVVector FindOpenPosition(int32_t inIndex) const;
    QVVector GetRandomOpenGridPos(int32_t inFloor, QVRandom& ioRandom) const override;
    bool IsRoomCellNear(const QVVector& inPosition) const;
    bool IsEntranceRoomNear(const QVVector& inPosition) const;

    // --- what the interior's air and fire read (QVInteriorCells) ---
    int32_t GetMapRoomCount() const override { return mRooms.GetCount(); }
    int32_t GetMapRoomID(int32_t inIndex) const override;
    QVEnum GetMapRoomFog(int32_t inIndex) const override;
    bool HasOutsideDoor(int32_t inIndex) const override;
    bool GetBoundsDimensions(QVGridCoord3D& outDimensions) const override;
    bool IsInsideBounds(int32_t inX, int32_t inY, int32_t inZ) const override;
    int32_t GetWholeCellRoom(int32_t inX, int32_t inY, int32_t inZ) const override;

    // --- records ---
    QVArray<QVInteriorRoom>& GetRooms() { return mRooms; }
    const QVArray<QVInteriorRoom>& GetRooms() const { return mRooms; }
    QVArray<QVInteriorDoor>& GetDoors() { return mDoors; }
    const QVArray<QVInteriorDoor>& GetDoors() const { return mDoors; }
    QVArray<QVInteriorObject>& GetObjects() { return mObjects; }
    const QVArray<QVInteriorObject>& GetObjects() const { return mObjects; }
    QVArray<QVInteriorObject>& GetCharacters() { return mCharacters; }
    const QVArray<QVInteriorObject>& GetCharacters() const { return mCharacters; }
    const QVArray<int32_t>& GetUsedSeeds() const { return mUsedSeeds; }
    const QVGridArray3D<uint32_t>& GetCellGrid() const { return mCells; }
    const QVGridArray3D<QVCellOwners>& GetOwnerGrid() const { return mOwners; }
    const QVGridArray3D<QVCornerDoors>& GetCornerGrid() const { return mCorners; }
    int32_t GetGridWidth() const { return mCells.GetWidth(); }
    int32_t GetGridDepth() const { return mCells.GetDepth(); }
    int32_t GetGridHeight() const { return mCells.GetHeight(); }
    int32_t GetGridCellWidth() const { return mGridCellWidth; }
    int32_t GetGridCellHeight() const { return mGridCellHeight; }
    const QVGridCoord3D& GetOriginCoord() const { return mOriginCoord; }
    const QVVector& GetOriginOffset() const { return mOriginOffset; }
    // The origin cell as a float grid position (zero until an origin is set).
    const QVVector& GetOriginVector() const { return mOriginVector; }
    float GetEntranceHalfWidth() const { return mEntranceHalfWidth; }
    float GetEntranceHeight() const { return mEntranceHeight; }
    QVEnum GetDefaultTileset() const { return mDefaultTileset; }
    bool IsGenerated() const { return mGenerated; }
    void SetGenerated(bool inGenerated) { mGenerated = inGenerated; }
    QVEnum GetBoundsPath() const { return mBoundsPath; }
    QVEnum GetEntrancePath() const { return mEntrancePath; }
    // Only the name: for the readers of the saved forms, which carry the entrance content.
    void SetEntrancePath(QVEnum inPath) { mEntrancePath = inPath; }
    const QVInteriorMap* GetEntranceMap() const { return mpEntranceMap.Get(); }
    bool IsCeilingDisabled() const { return mDisableCeiling; }

private:
    // The generator's placed objects (of known entity types) and characters (of any type), their
    // grid positions turned into the interior's frame.
    void ImportPlacedObjects(const QVInteriorGen& inGenerator);
    // The bounds that limit the grid, or null without a bounds name (every cell inside).
    QVSmartReference<QVRefObject> FindBounds() const;
    void SetCell(int32_t inX, int32_t inY, int32_t inZ, uint32_t inFlags) { mCells.Set(inX, inY, inZ, inFlags); }
    QVCellOwners GetOwners(int32_t inX, int32_t inY, int32_t inZ) const { return mOwners.Get(inX, inY, inZ, {}); }
    void RemoveIsDoorObjects();
    void LoadRoomText(QVInteriorMapTextReader& ioReader, int32_t inVersion);
    // --- the modified lights and tilesets both forms carry ---
    // The modified tilesets the rooms use, in order of first use: each room's default tileset,
    // then its cells' tilesets; names without a modified record are left out.
    void CollectModifiedTilesets(QVArray<QVInteriorTileset>& ioTilesets) const;
    // Makes the carried light or tileset again through the content manager's registrar. A name
    // that is empty, or that names an entity type or tileset the game registered itself, is
    // refused with a report naming inSource (a map file never replaces the game's content).
    void BringBackModifiedLight(QVEnum inName, QVEnum inDisplayName, QVEnum inBaseItem, float inRed, float inGreen,
                                float inBlue, float inRadius, const QVString& inSource);
    void BringBackModifiedTileset(QVPalette* inPalette, QVEnum inName, QVEnum inDisplayName, QVEnum inWall,
                                  QVEnum inFloor, QVEnum inCeiling, const QVString& inSource);
    void FillEnclosedCells(const std::map<QVGridCoord3D, uint32_t>& inWalls, const QVGridCoord3D& inStart,
                           int32_t inEntered, bool inForced, std::map<QVGridCoord3D, int32_t>& ioResult) const;
    void ConnectRooms(QVInteriorRoom& ioRoom, QVInteriorRoom& ioOther);
    uint32_t ResolveDiagonalMarker(int32_t inX, int32_t inY, int32_t inZ, uint32_t inFlags) const;
    void AddOutline(int32_t inSeed, const QVGridCoord3D& inBegin, const QVGridCoord3D& inEnd);

    QVContentManager& mrContent;
    QVArray<int32_t> mUsedSeeds{1};
    QVArray<QVInteriorRoom> mRooms{1};
    QVGridArray3D<uint32_t> mCells;
    QVGridArray3D<QVCellOwners> mOwners;
    QVGridArray3D<QVCornerDoors> mCorners;
    QVArray<QVInteriorObject> mObjects{1};
    QVArray<QVInteriorObject> mCharacters{1};
    QVArray<QVInteriorDoor> mDoors{1};
    QVVector mCellSize{2.0f, 2.0f, 3.0f};
    int32_t mGridCellWidth = 2;
    int32_t mGridCellHeight = 3;
    QVEnum mDefaultTileset;
    bool mGenerated = false;
    QVGridCoord3D mOriginCoord = QVGridCoord3D::None();
    QVVector mOriginVector;
    QVVector mOriginOffset;
    QVVector mDefaultPlayerOffset;
    float mEntranceHalfWidth = 0.0f;
    float mEntranceHeight = 0.0f;
    QVEnum mBoundsPath;
    QVEnum mEntrancePath;
    QVSmartReference<QVInteriorMap> mpEntranceMap;
    bool mDisableCeiling = false;
};
