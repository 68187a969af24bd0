#pragma once

#include "interiors/agents/QVGenAgent.h"
#include "interiors/rooms/QVRoomGenInfo.h"
#include "interiors/rooms/QVRoomShape.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/math/QVGridCoord3D.h"

#include <cstdint>
#include <set>
#include <vector>

class QVInteriorGen;
class QVSLAtom;
struct QVInteriorGenRoom;

// One hallway (a path between two room nodes) of an interior being generated: its agent, info
// and cross-section shape from the corridor's rule table, the two rooms it joins, the route the
// generator found between them and the corridor cells stamped around that route.
struct QVInteriorGenConnection
{
    // The route's cost parts at one cell.
    struct RouteCost
    {
        float mTotal = 0.0f;
        float mDistance = 0.0f;
        float mPenalty = 0.0f;
    };

    // New agent, info and shape, loaded from the table in that order (the shape with the
    // agent's seed, radius and rotation).
    void Init(const QVSLAtom& inTable);
    // The room becomes end A, else end B when those are unset; it is always listed as linked.
    void AddRoom(int32_t inRoomID);
    // One end drawn from (agent seed, 938002), the other when the drawn one is inExcluded.
    int32_t ChooseEnd(int32_t inExcluded) const;
    // The two rooms' outline cells facing each other; the connection's agent is placed at the
    // coordinate passed in first before both are overwritten. False when an end room is missing.
    bool PlaceEnds(const QVInteriorGen& inGenerator, QVGridCoord3D& ioFirst, QVGridCoord3D& outSecond);
    // End B's outline cell nearest inTarget (its position rounded down without a shape). False
    // when end B is missing.
    bool PlaceEndTowards(const QVInteriorGen& inGenerator, const QVGridCoord3D& inTarget, QVGridCoord3D& outEnd);
    // Manhattan distance to the target plus 20 per unrelated room cell beside inCell and per cell
    // this hallway would share with another hallway there.
    RouteCost GetRouteCost(const QVGridCoord3D& inCell, const QVGridCoord3D& inTarget,
                           const std::vector<QVInteriorGenRoom>& inRooms,
                           const std::vector<QVInteriorGenConnection>& inConnections) const;
    // The hallway's cells: its shape stamped around every route cell, relative to its agent.
    void FillPath();
    // Whether the cross-section holds the offset from a route cell. The answer depends on the
    // seed and the offset alone; offsets found outside are remembered (the shape keeps only the
    // cells inside), so no offset is drawn twice.
    bool IsInCrossSection(const QVGridCoord3D& inOffset);

    int32_t GetID() const { return mpAgent ? static_cast<int32_t>(mpAgent->GetID().GetValue()) : 0; }

    QVSmartReference<QVGenAgent> mpAgent;
    QVSmartReference<QVRoomGenInfo> mpInfo;
    QVSmartReference<QVRoomShape> mpShape;
    // The routed cells from the start to the reached end.
    std::vector<QVGridCoord3D> mPath;
    int32_t mEndA = 0;
    int32_t mEndB = 0;
    std::vector<int32_t> mLinkedRooms;
    // The room the corridor merges into (0: none).
    int32_t mMergeTarget = 0;
    QVGridCoord3D mEndACell = QVGridCoord3D::None();
    QVGridCoord3D mEndBCell = QVGridCoord3D::None();
    QVGridCoord3D mStart = QVGridCoord3D::None();
    QVGridCoord3D mTarget = QVGridCoord3D::None();
    std::set<QVGridCoord3D> mOutsideOffsets;
};
