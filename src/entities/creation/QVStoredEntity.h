#pragma once

#include "rules/values/QVSLTable.h"
#include "runtime/containers/QVPooledRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"
#include "runtime/containers/QVVectorT.h"

// An entity put away while it is far from the player: its identifier, the owner that keeps it
// (a live entity, or another stored record), whether it comes back beside the owner instead of
// under it, its position in the owner's frame, its persistence profile and its whole encoding
// (the entity's own keys with "EncodeType"). The gameplay context's storage keeps the records;
// an owner restores them from the encoding when the player comes near again. Records are
// pooled: the last release resets one and returns it to the free list. Gameplay thread.
class QVStoredEntity : public QVPooledRefObject<QVStoredEntity>
{
public:
    static constexpr int32_t QV_POOL_CAPACITY = 1000;

    QVID mEntityID = QVID::None();
    QVID mParentID = QVID::None();
    bool mHasReset = false;
    bool mCreateAsSibling = false;
    QVPreciseVector mPosition;
    QVEnum mPersistenceData;
    QVSmartReference<QVSLTable> mEncodedData;

    // Back to the values of a new record (the pool calls it on the last release).
    void ResetForPool();

    // "EntityID", "ParentID", "CreateAsSibling", "HasReset", "Position", "PersistenceData",
    // then a copy of the encoding under "EncodedData", in this order.
    void Encode(QVSLTable& ioTable) const;
    // Reads the same keys (absent ones give the defaults); the encoding is replaced only by a
    // table value. Identifiers no entity can have are reported and read as invalid.
    void Decode(const QVSLTable& inTable);
    // The child's identifier appended to / every occurrence removed from this record's
    // "StoredChildren" list, and the child's owner set to this record / cleared. An emptied
    // list leaves no key.
    void AddStoredChild(QVStoredEntity& ioChild);
    void RemoveStoredChild(QVStoredEntity& ioChild);
};
