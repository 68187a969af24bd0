#pragma once

#include <cstdint>

#include "runtime/containers/QVVectorT.h"
#include "runtime/math/QVTransform.h"

class QVEntity;
class QVInteriorCells;
class QVRefObject;

// What an interior entity that holds an interior map answers about its map and rooms, and
// what its owner asks of it. Reached through QVEntity::GetInteriorMapOwner, which is null for
// an entity without a map. Positions are in the interior's frame.
class QVInteriorMapOwner
{
public:
    virtual ~QVInteriorMapOwner() = default;

    // Whether a map is held now.
    virtual bool HasInteriorMap() const = 0;
    // The map rejects the position.
    virtual bool InteriorRejectsPosition(const QVPreciseVector& inPosition) const = 0;
    // The inIndex-th open position near the position.
    virtual QVPreciseVector GetOpenPositionNear(const QVPreciseVector& inPosition, int32_t inIndex) const = 0;
    // The room entity at the position, or null.
    virtual QVEntity* GetRoomAtPosition(const QVPreciseVector& inPosition) = 0;
    // Objects outside every room hang under no render parent.
    virtual bool OutsideRoomsHaveNoParent() const = 0;
    // Takes the map (null: none) and, with a map, its owner; then its stored interior children.
    virtual void SetInteriorMapForOwner(QVRefObject* inMap, QVEntity* inOwner) = 0;
    virtual QVRefObject* GetOwnInteriorMap() const = 0;
    // The cells and rooms of the held (processed) map that the air and fire read; null without
    // a map.
    virtual const QVInteriorCells* GetInteriorCells() const = 0;
    virtual QVTransform GetOwnDefaultPlayerOrientation() const = 0;
    // The entities the map lists that are not made yet.
    virtual void ProcessCreationList() = 0;
    // The interior's own physics (walls, floors) is let go, to be built again on entering.
    virtual void DropInteriorPhysics() = 0;
    // After a new map: stored children made from the old creation list are reset to the new
    // list's entries, or deleted when it has none for them.
    virtual void ResetStoredInteriorChildren() = 0;
};
