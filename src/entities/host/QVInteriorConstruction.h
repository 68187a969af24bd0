#pragma once

#include "runtime/containers/QVSmartReference.h"

#include <cstdint>

class QVObject;
class QVRefObject;

// What an interior entity has built from its interior maps: new empty maps to read saved ones
// into, the physics tree of a whole map and the render tree of one of its rooms. Maps travel as
// reference objects, as they do through the interiors service; anything but an interior map
// builds nothing. Gameplay thread only.
class QVInteriorConstruction
{
public:
    virtual ~QVInteriorConstruction() = default;

    // A new, empty interior map.
    virtual QVSmartReference<QVRefObject> CreateInteriorMap() = 0;
    // The physics of every room of the (processed) map under one new root; null for no map.
    virtual QVSmartReference<QVObject> BuildInteriorPhysics(QVRefObject& ioMap) = 0;
    // The render tree of the map's room with the seed; null when the map has no such room.
    virtual QVSmartReference<QVObject> BuildRoomGeometry(QVRefObject& ioMap, int32_t inRoomSeed) = 0;
};
