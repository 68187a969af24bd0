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

class QVSLAtom;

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

    QVSmartReference<QVGenAgent> mpAgent;
    QVSmartReference<QVRoomGenInfo> mpInfo;
    QVRoomPlacementParams mPlacement;
    // The rooms placement is attracted to; the primary one counts twice.
    QVArray<QVID> mLinkedRooms;
    QVSmartReference<QVRoomShape> mpShape;
    QVID mPrimaryLink = QVID::None();
    int32_t mUnused = INT_MIN;
};
