#pragma once

#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"

#include <cstdint>

// One of the nine points of a tile's rectangle a tile is attached by: the point of the parent it
// hangs on (parent anchor) or its own point that hangs there (origin anchor). Stored as its index
// in the table below; y points up.
class QVTileAnchor
{
public:
    static constexpr int32_t QV_UPPER_LEFT = 0;
    static constexpr int32_t QV_COUNT = 9;

    QVTileAnchor() = default;
    // The anchor of the name ("UPPER_LEFT" .. "LOWER_RIGHT"); the null name gives UPPER_LEFT, and
    // any other name is reported ("Unrecognized anchor type: ") and gives UPPER_LEFT too.
    explicit QVTileAnchor(QVEnum inName);

    int32_t GetIndex() const { return mIndex; }
    // The anchor point relative to the rectangle's centre, in units of the size.
    QVVector GetOffset() const;
    // The lower-left corner relative to the anchor point, in units of the size.
    QVVector GetCornerOffset() const;

private:
    int32_t mIndex = QV_UPPER_LEFT;
};
