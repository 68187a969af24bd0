#pragma once

#include "runtime/core/QVEnum.h"

class QVTable;

// A fog setting of the "Fog" data category: a colour, how quickly the fog thickens with
// distance (slope) and how dense it is. Held by value; the render context keeps one as the
// fog of its passes.
class QVDataFog
{
public:
    // Reads "Name", "Red", "Green", "Blue", "Slope" and "Density"; each key missing from the
    // table (or of another type) leaves its field as it was. Nothing happens for a null table.
    void Load(const QVTable* inTable);
    // Writes the six keys: the name as its text, the others as numbers.
    void Save(QVTable& ioTable) const;

    QVEnum mName;
    float mRed = 0.0f;
    float mGreen = 0.0f;
    float mBlue = 0.0f;
    float mSlope = 1.0f;
    float mDensity = 0.0f;
};
