#pragma once

#include "interiors/agents/QVGenAgent.h"
#include "interiors/rooms/QVRoomGenInfo.h"
#include "interiors/rooms/QVRoomPlacementParams.h"
#include "interiors/rooms/QVRoomShape.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVID.h"
#include "runtime/math/QVGridCoord3D.h"

#include <climits>
#include <cstdint>
#include <vector>

class QVInteriorGen;
class QVSLAtom;
struct QVInteriorGenCell;
struct QVInteriorGenConnection;
struct QVPlacementScore;

// One room of an interior being generated, as the generator's room pool holds it by value: its
// agent, tileset and fog, placement factors and shape, all loaded from the room's rule table.
struct QVInteriorGenRoom
{
    // From a rule table entry (the key names the room type): a new agent, info and shape replace
    // the old ones, then the agent, the info, the placement factors and last the shape (with the
    // agent's seed, radius and rotation) load from the table.
    void Init(const QVSLAtom& inKey, const QVSLAtom& inTable);
    // An outline cell chosen by (agent seed, inNumber + 85690); the "no coordinate" when the
    // outline is empty (no draw then).
    QVGridCoord3D PickRandomOutlineCell(int32_t inNumber) const;
    // Whether the interior grid cell is a cell of the room's shape.
    bool ContainsCell(const QVGridCoord3D& inCoord) const;
    // Whether the room, placed at its agent's cell, takes the interior grid cell (its shape's
    // in-room cells; the agent's own cell when the shape has none).
    bool AcceptsCell(const QVGridCoord3D& inCoord) const;
    // The score of the room at candidate cell inCandidate (whose generator cell is inCell) among
    // the other rooms and the hallways: exclusion for closed cells under the shape and overlaps,
    // attraction to linked rooms, repulsion from the others, and the wall term.
    void ScorePosition(const QVGridCoord3D& inCandidate, const QVInteriorGenCell& inCell,
                       const std::vector<QVInteriorGenRoom>& inRooms,
                       const std::vector<QVInteriorGenConnection>& inConnections, const QVInteriorGen& inGenerator,
                       QVPlacementScore& ioScore) const;
    int32_t GetID() const { return mpAgent ? static_cast<int32_t>(mpAgent->GetID().GetValue()) : 0; }

    QVSmartReference<QVGenAgent> mpAgent;
    QVSmartReference<QVRoomGenInfo> mpInfo;
    QVRoomPlacementParams mPlacement;
    // The rooms placement is attracted to; the primary one counts twice.
    QVArray<QVID> mLinkedRooms;
    QVSmartReference<QVRoomShape> mpShape;
    QVID mPrimaryLink = QVID::None();
    int32_t mUnused = INT_MIN;
    // The node one step nearer the entrance, and the number of path links from the entrance.
    int32_t mParentID = 0;
    int32_t mDepth = INT_MIN;
};
