#pragma once

#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"

#include <cstdint>

// A queued request for a generated interior (QV_MSG_GENERATE_INTERIOR).
struct QVInteriorRequest
{
    QVID mEntityID = QVID::None();      // the interior entity that asked, answered by its QVID
    QVEnum mGeneratorName;  // the global script table describing the interior generator
    int32_t mSeed = 0;
    QVEnum mBoundsPath;
    QVEnum mEntrancePath;
};
