#pragma once

#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"

// A place on the owner's body that shows a held item (a hand, a tool mount): the node that
// carries it, the offset there, whether it is on the mirrored side, what should be held and
// what is shown now.
struct QVHoldingSlot
{
    QVEnum mSlotName;
    QVEnum mParent;
    QVVector mOffset = QVVector(0.0f, 0.0f, 0.0f);
    bool mMirrored = false;
    QVEnum mHeldType;
    QVID mHeldItemID = QVID::None();
    QVEnum mShownType;
    QVID mShownID = QVID::None();
};
