#pragma once

#include "interiors/drawing/QVDrawnDoor.h"
#include "interiors/map/QVInteriorRoom.h"
#include "interiors/map/QVWallSegment.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVID.h"
#include "runtime/math/QVGridCoord3D.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVString.h"

#include <cstdint>

class QVContentManager;
class QVContext;
class QVGeometry;
class QVInteriorGen;
class QVInteriorGenView;
class QVInteriorMap;
class QVMaterial;
class QVMessage;
class QVObject;

// The editor of one interior map that a build-mode script drives with the player's clicks (as
// positions in the interior's frame): paint, smear and delete cells of rooms, draw and erase
// interior walls between grid points, toggle doors on cell edges, pick the current room, and
// build the schematic displays of one storey that the render side shows under an identifier.
//
// Every edit changes the map directly, then processes it and writes the placeable drawn doors
// back into it, so the map is always ready to build or save. Runs on the editing script's
// thread; displays reach the render context only as messages.
class QVInteriorDrawing : public QVRefObject
{
public:
    // Door edges kept in the drawn list.
    static constexpr int32_t QV_DOOR_SOUTH = 2;
    static constexpr int32_t QV_DOOR_WEST = 3;
    static constexpr int32_t QV_DOOR_ANGLED = -1;

    // inRender takes the display messages; null (tools, tests without one) drops them.
    QVInteriorDrawing(QVContentManager& ioContent, QVContext* inRender);
    ~QVInteriorDrawing() override;

    // Binds the map (null unbinds) and appends its doors to the drawn list.
    void Init(QVInteriorMap* inMap);
    QVInteriorMap* GetMap() const { return mMap.Get(); }
    // Every colour and map fill value from the table (missing keys take their defaults);
    // nothing unless it is a table.
    void SetColors(const QVScriptVar& inTable);

    // --- rooms and cells ---
    int32_t AddNewRoomTile(const QVVector& inPosition, const QVString& inTileset, bool inFloor);
    bool SmearTile(const QVVector& inPosition, int32_t inRoom, const QVString& inTileset, bool inFloor);
    bool DeleteTile(const QVVector& inPosition);
    void SetCurrentRoom(int32_t inRoom);
    int32_t GetCurrentRoom() const { return mCurrentRoom; }
    void DeleteCurrentRoom(int32_t inLevel);
    void SetHoverRoom(int32_t inRoom) { mHoverRoom = inRoom > 0 ? inRoom : 0; }
    int32_t GetHoverRoom() const { return mHoverRoom; }
    void SetDefaultTileset(const QVString& inName) { mDefaultTileset = inName; }
    void SetDefaultFloorOption(bool inFloor) { mDefaultFloor = inFloor; }
    void SetDrawingWallsMode(bool inWalls) { mDrawingWalls = inWalls; }
    bool IsDrawingWallsMode() const { return mDrawingWalls; }
    int32_t GetLastCompletedRoomID() const { return mLastCompletedRoom; }
    bool IsDrawingRoom() const;

    // --- walls and room outlines ---
    bool CheckStartDrawnWallOrBeginRoom(const QVVector& inPosition) const;
    bool CheckAddDrawnWall(const QVVector& inFirst, const QVVector& inSecond);
    bool CheckEraseDrawnWall(const QVVector& inFirst, const QVVector& inSecond);
    // Adds the grid point of the position to the outline of a new room. The first point must
    // be one a room may begin at (CheckStartDrawnWallOrBeginRoom); each next one is one compass
    // step from the last on its storey, on the grid, and neither visits a point again nor
    // crosses a diagonal of the outline; the first point again closes it. A step back along the
    // last segment takes that segment out, and the first point again while no segment is drawn
    // drops the outline. True when the outline changed.
    bool CheckAddDrawnRoomVertex(const QVVector& inPosition);
    // A closed outline of at least three segments whose enclosed cells are free (inside the
    // bounds, no room's) becomes a room of those cells with the default tileset and floor
    // option under a new id; the outline is then reset and the map processed with its doors
    // committed. True when a room was made; a refused outline stays as it is.
    bool CheckCompleteDrawnRoom();
    const QVArray<QVWallSegment>& GetDrawnOutline() const { return mDrawnOutline; }
    const QVGridCoord3D& GetOutlineStart() const { return mOutlineStart; }
    const QVGridCoord3D& GetOutlineEnd() const { return mOutlineEnd; }

    // --- doors ---
    void CheckAddDoor(const QVVector& inPosition, const QVScriptVar& inType);
    bool IsDoorPlaceable(const QVDrawnDoor& inDoor) const;
    void CommitDoors();
    const QVArray<QVDrawnDoor>& GetDrawnDoors() const { return mDrawnDoors; }

    // --- grid ---
    QVVector GetWorldPosSnappedToGrid(const QVVector& inPosition) const;
    bool IsOnGridPos(const QVVector& inPosition, float inTolerance) const;
    bool IsVertexOnGrid(const QVGridCoord3D& inVertex) const;
    bool VertexTouchesRoom(const QVGridCoord3D& inVertex) const;
    int32_t GetRoomOnLeft(const QVGridCoord3D& inFrom, const QVGridCoord3D& inTo) const;
    int32_t GetRoomOnRight(const QVGridCoord3D& inFrom, const QVGridCoord3D& inTo) const;
    int32_t GetRoomOnBothSides(const QVGridCoord3D& inFrom, const QVGridCoord3D& inTo) const;

    // --- displays (each replaces the previous one of its kind; the result is its id) ---
    int32_t ConstructMapDisplay(int32_t inLevel);
    QVSmartReference<QVObject> ConstructRoomMapDisplay(int32_t inRoom, int32_t inLevel);
    int32_t ConstructDoorDisplay(int32_t inLevel);
    int32_t ConstructMapGridDisplay(int32_t inLevel);
    int32_t ConstructMapCurrentWallDisplay();
    // The first call stores a board of the generator's cells; later calls send its colours.
    int32_t ConstructGeneratorDisplayID(const QVInteriorGen& inGenerator);
    QVSmartReference<QVObject> BuildSegmentDisplay(const QVArray<QVWallSegment>& inSegments, bool inCurrent,
                                                   int32_t inLevel) const;
    QVSmartReference<QVObject> BuildBoundsDisplay(int32_t inLevel) const;

private:
    struct Colors
    {
        QVVector mRoomOutlineCurrent{1.0f, 1.0f, 1.0f};
        QVVector mRoomOutlineOther{0.5f, 0.5f, 0.5f};
        QVVector mDoor{1.0f, 1.0f, 0.0f};
        QVVector mGridActive{1.0f, 1.0f, 1.0f};
        QVVector mGridBlocked{0.15f, 0.15f, 0.15f};
        QVVector mGridRoomStart{1.0f, 0.0f, 0.0f};
        QVVector mGridRoomEnd{0.0f, 1.0f, 0.0f};
        QVVector mBounds{1.0f, 0.0f, 0.0f};
    };
    struct MapFill
    {
        float mHueLow = 0.0f, mHueHigh = 0.0f, mSatLow = 0.5f, mSatHigh = 0.5f, mValLow = 0.75f,
              mValHigh = 0.75f, mValSelect = 0.1f, mAlphaSelect = 1.0f, mAlpha = 1.0f;
    };

    QVGridCoord3D VertexOf(const QVVector& inPosition) const;
    QVGridCoord3D CellOf(const QVVector& inPosition) const;
    QVVector GridPosOf(const QVVector& inPosition) const;
    uint32_t GetGridFlags(int32_t inX, int32_t inY, int32_t inZ) const;
    // The room owning the cell's quarter on that compass side; 0 outside or when free.
    int32_t GetEdgeRoom(int32_t inX, int32_t inY, int32_t inZ, int32_t inDirection) const;
    int32_t RoomOfQuarter(int32_t inX, int32_t inY, int32_t inZ, int32_t inQuarter) const;
    bool IsEntranceAt(const QVVector& inPosition) const;
    bool CanAddWall(const QVVector& inFirst, const QVVector& inSecond) const;
    bool CanExtendOutline(const QVGridCoord3D& inVertex) const;
    // Whether that part of the cell (a half code or the whole cell) may go to a new room.
    bool IsFreeForNewRoom(const QVGridCoord3D& inCell, int32_t inPart) const;
    int32_t FindOutlineSegment(const QVGridCoord3D& inA, const QVGridCoord3D& inB) const;
    static int32_t FindInteriorWall(const QVInteriorRoom& inRoom, const QVGridCoord3D& inA, const QVGridCoord3D& inB);
    void ResetOutline();
    void ProcessAndCommit();
    bool ContainsDoor(const QVDrawnDoor& inDoor) const;
    void RemoveDoors(const QVDrawnDoor& inDoor);

    int32_t StoreInSlot(QVID& ioSlot, const QVSmartReference<QVObject>& inObject);
    void Post(QVMessage* inMessage) const;
    QVSmartReference<QVMaterial> MakeMaterial(const QVVector& inColor) const;
    QVSmartReference<QVGeometry> MakeRod(int32_t inSegments, float inRadius, float inHeight, int32_t inRows,
                                         const QVVector& inColor) const;
    QVVector VertexPosition(int32_t inX, int32_t inY, int32_t inZ) const;
    static void PlaceMarker(QVObject& ioRoot, const QVGeometry& inShape, const QVVector& inPosition, float inYaw,
                            bool inDiagonal);
    int32_t StoreyOf(int32_t inLevel) const;

    QVContentManager& mrContent;
    QVContext* mpRender;
    QVSmartReference<QVInteriorMap> mMap;
    bool mDrawingWalls = true;
    QVGridCoord3D mOutlineStart = QVGridCoord3D::None();
    QVGridCoord3D mOutlineEnd = QVGridCoord3D::None();
    QVArray<QVWallSegment> mDrawnOutline{1};
    QVArray<QVDrawnDoor> mDrawnDoors{1};
    QVString mDefaultTileset;
    bool mDefaultFloor = true;
    int32_t mCurrentRoom = 0;
    int32_t mHoverRoom = 0;
    int32_t mLastCompletedRoom = 0;
    Colors mColors;
    MapFill mMapFill;
    QVInteriorRoom mPendingRoom;
    QVID mGeneratorViewID = QVID::None();
    QVID mMapDisplayID = QVID::None();
    QVID mGridDisplayID = QVID::None();
    QVID mDoorDisplayID = QVID::None();
    QVID mCurrentWallDisplayID = QVID::None();
};
