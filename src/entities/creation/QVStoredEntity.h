#pragma once

#include "rules/values/QVSLTable.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"
#include "runtime/containers/QVVectorT.h"

// An entity put away while it is far from the player: its identifier, the owner that keeps it
// (a live entity, or another stored record), whether it comes back beside the owner instead of
// under it, its position in the owner's frame, its persistence profile and its whole encoding
// (the entity's own keys with "EncodeType"). The gameplay context's storage keeps the records;
// an owner restores them from the encoding when the player comes near again. Gameplay thread.
class QVStoredEntity : public QVRefObject
{
public:
    QVID mEntityID = QVID::None();
    QVID mParentID = QVID::None();
    bool mHasReset = false;
    bool mCreateAsSibling = false;
    QVPreciseVector mPosition;
    QVEnum mPersistenceData;
    QVSmartReference<QVSLTable> mEncodedData;
};
