#pragma once

#include "interiors/agents/QVDecorationGenAgent.h"
#include "interiors/agents/QVGenAgent.h"
#include "interiors/generator/QVDecorationCell.h"
#include "interiors/generator/QVDecorationWallSlot.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"
#include "runtime/math/QVGridCoord3D.h"

#include <cstdint>
#include <utility>
#include <vector>

class QVCreationBuffer;
class QVInteriorGen;
class QVRoomGenResult;

// Decorates one room of a generated interior: a grid of decoration cells over the room's box
// (walls, diagonal walls, cells kept clear in front of doors), the floor and ceiling positions
// at quarter-cell spacing, a wall distance field, the free wall faces, and one agent per
// decoration, placed group by group (ceiling items, floor items, furniture) by its placement
// rules and scores. Everything is in room-local cells: the room box's lowest cell is (0, 0, 0).
//
// All its working state is its own, so rooms of different interiors may be decorated on
// different threads at once; one object is used by one thread at a time.
class QVRoomDecorationGen : public QVRefObject
{
public:
    using AgentList = QVArray<QVSmartReference<QVDecorationGenAgent>>;

    // The groups placed one after the other; an agent tagged neither ceiling nor floor item is
    // furniture.
    static const QVEnum QV_TAG_CEILING_ITEM;
    static const QVEnum QV_TAG_FLOOR_ITEM;
    static const QVEnum QV_TAG_FURNITURE;

    QVRoomDecorationGen() = default;
    // Every member copied: the arrays and grids with their elements, the agents shared.
    QVRoomDecorationGen(const QVRoomDecorationGen& inOther) = default;
    QVRoomDecorationGen& operator=(const QVRoomDecorationGen&) = delete;
    ~QVRoomDecorationGen() override = default;

    // --- the room's grid ---
    // Cell size, wall depth, the cells with walls, doors and kept-clear cells, the wall slots.
    void SetupRoom(QVInteriorGen& ioGenerator, const QVRoomGenResult& inRoom);
    // The floor and ceiling positions and the wall distance field.
    void BuildWallDistances();
    bool IsRoomCell(const QVGridCoord3D& inCell) const;
    void CollectWallSlots(const QVGridCoord3D& inCell);
    // 0 free, 1 blocked (outside the room, or a wall), 2 kept clear.
    int32_t TestCell(const QVGridCoord3D& inCell, const QVOrientedBox& inBox) const;
    // Whether the agent's box, turned by inRotation and put at inPosition, hits no placed agent
    // of the group (but inIgnored), no wall and no cell outside the room.
    bool CheckFits(const QVDecorationGenAgent& inAgent, const QVVector& inPosition, float inRotation,
                   const AgentList& inGroup, const QVGenAgent* inIgnored) const;

    // --- the decorations ---
    QVDecorationGenAgent* AddDecorationAgent(QVEnum inEntityType, QVEnum inClass, uint32_t inSeed);
    // Clutter of one type, as much as the room's floor area asks for.
    void AddRandomDecorations(QVEnum inEntityType);
    void AddListedDecorations(const std::vector<QVEnum>& inEntityTypes);
    void AddCharacters(const std::vector<QVEnum>& inEntityTypes);
    void AssignInitialPositions();
    void PlaceAll();
    void PlaceGroup(AgentList& ioGroup);
    static int32_t ComparePriority(const QVDecorationGenAgent& inA, const QVDecorationGenAgent& inB);
    // Local search around the agent's position in steps of inStep cells.
    void PlaceOnFloor(QVDecorationGenAgent& ioAgent, const AgentList& inGroup, float inStep);
    bool PlaceOnWall(QVDecorationGenAgent& ioAgent, float inPush, float inLift, const AgentList& inGroup);
    bool PlaceAgentRandomly(QVDecorationGenAgent& ioAgent, const AgentList& inGroup, float inRotation);
    void PlaceOnParent(QVDecorationGenAgent& ioAgent, QVID inParent, const QVVector& inOffset, float inRotation,
                       const AgentList& inGroup);
    void SetPlaced(QVDecorationGenAgent& ioAgent, const QVVector& inPosition, float inRotation,
                   const AgentList& inGroup);
    QVDecorationGenAgent* FindAgent(QVID inGenAgentID) const;
    // One creation info per placed agent, in creation order, at the agent's interior cell.
    void WriteCreationInfos(QVCreationBuffer& ioBuffer) const;

    // --- reading ---
    int32_t GetRoomID() const { return mRoomID; }
    int32_t GetSizeX() const { return mSizeX; }
    int32_t GetSizeY() const { return mSizeY; }
    int32_t GetSizeZ() const { return mSizeZ; }
    const QVDecorationCell& GetCell(const QVGridCoord3D& inCell) const { return mCells[CellIndex(inCell)]; }
    QVDecorationCell& GetCell(const QVGridCoord3D& inCell) { return mCells[CellIndex(inCell)]; }
    // The field value of sub-cell (i, j, z); FLT_MAX outside the field.
    float GetWallDistance(int32_t inI, int32_t inJ, int32_t inZ) const;
    const QVArray<QVVector>& GetFloorPositions() const { return mFloorPositions; }
    const QVArray<QVVector>& GetCeilingPositions() const { return mCeilingPositions; }
    const QVArray<QVDecorationWallSlot>& GetFreeWallSlots() const { return mFreeWallSlots; }
    const QVVector& GetRoomOrigin() const { return mRoomOrigin; }
    const QVVector& GetCellSize() const { return mCellSize; }
    const AgentList& GetAgents() const { return mAgents; }
    const QVArray<QVSmartReference<QVGenAgent>>& GetDoorAgents() const { return mDoorAgents; }
    // The agents filed under the tag; empty for a tag never used.
    AgentList GetTagged(QVEnum inTag) const;

private:
    int32_t CellIndex(const QVGridCoord3D& inCell) const { return inCell.x + mSizeX * (inCell.y + mSizeY * inCell.z); }
    bool IsInBox(const QVGridCoord3D& inCell) const;
    void AddTagged(QVEnum inTag, QVDecorationGenAgent* inAgent);
    void SetUpCell(const QVGridCoord3D& inLocal, const QVRoomGenResult& inRoom, float inWallDepthRatio);
    void SortGroup(AgentList& ioGroup, int32_t inLow, int32_t inHigh);
    void ReportUnplaced(const AgentList& inGroup);
    const QVRoomGenResult* FindRoomResult() const;
    static bool IsCeilingItem(const QVDecorationGenAgent& inAgent);
    const QVArray<QVVector>& StartPositions(const QVDecorationGenAgent& inAgent) const;

    int32_t mRoomID = 0;
    // The interior generator that owns this object (not counted).
    QVInteriorGen* mpGenerator = nullptr;
    QVArray<QVDecorationCell> mCells{1};
    int32_t mSizeX = 0;
    int32_t mSizeY = 0;
    int32_t mSizeZ = 0;
    // Quarter-cell sub-cells: 4 x mSizeX by 4 x mSizeY by mSizeZ.
    QVArray<float> mWallDistances{1};
    int32_t mFieldX = 0;
    int32_t mFieldY = 0;
    int32_t mFieldZ = 0;
    QVArray<QVVector> mFloorPositions{1};
    QVArray<QVVector> mCeilingPositions{1};
    QVArray<QVDecorationWallSlot> mFreeWallSlots{1};
    // The room box's lowest interior grid cell.
    QVVector mRoomOrigin;
    // World units per cell.
    QVVector mCellSize = QVVector(2.0f, 2.0f, 3.0f);
    // By tag, in the order the tags were first used.
    std::vector<std::pair<QVEnum, AgentList>> mTagged;
    AgentList mAgents{1};
    QVArray<QVSmartReference<QVGenAgent>> mDoorAgents{1};
};
