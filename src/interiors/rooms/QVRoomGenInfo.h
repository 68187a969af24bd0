#pragma once

#include "runtime/containers/QVRefObject.h"
#include "runtime/core/QVEnum.h"

#include <cstdint>

class QVSLAtom;

// A room's tileset and fog from its rule table, and the door-type flag the generator sets.
class QVRoomGenInfo : public QVRefObject
{
public:
    // "Tileset" and "Fog" (the empty name when missing); an atom that is not a table is
    // reported ("Not a table") and read as an empty one.
    void Init(const QVSLAtom& inTable);

    QVEnum mTileset;
    int32_t mDoorType = 0;
    // The door entity type the rules name for the room ("IsNodeDoorType"); empty: the default.
    QVEnum mDoorTypeName;
    QVEnum mFog;
};
