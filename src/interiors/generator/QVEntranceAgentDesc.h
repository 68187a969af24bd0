#pragma once

#include "runtime/containers/QVVectorT.h"

#include <vector>

class QVScriptVar;

// The entrance room as a generator's script table gives it ("EntranceAgent": "Coord", a vector
// in world cell coordinates, and "SoftEntranceCoords", a table of vectors), read once when the
// generator is initialised: the generator keeps no script value, so it may be handed between
// threads and released on any of them.
struct QVEntranceAgentDesc
{
    // Reads the table's "EntranceAgent" (nothing when the table or the value is not a table).
    void Read(const QVScriptVar& inScript);

    bool mPresent = false;
    QVVector mCoord;
    std::vector<QVVector> mSoftCoords;
};
