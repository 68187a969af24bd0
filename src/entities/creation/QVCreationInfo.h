#pragma once

#include "runtime/containers/QVPooledRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"
#include "runtime/math/QVTransform.h"

#include <cstdint>

class QVSLTable;

// How an entity was, or is to be, created: under which parent, from which seed, of which type,
// where and how turned relative to the parent, with which extra data, and whether it goes
// beside the parent or was made by an interior's creation list. Entities keep the one they were
// made from and write it into their encoding; interiors keep lists of them.
//
// Creation infos are pooled: the last release resets the object and returns it to the
// process-wide pool (taken and returned on the gameplay and generation threads; the pool is
// locked). Copying copies every field and shares the creation data.
class QVCreationInfo : public QVPooledRefObject<QVCreationInfo>
{
public:
    static constexpr int32_t QV_POOL_CAPACITY = 8;

    QVID mParentID = QVID::None();
    uint32_t mSeed = 0;
    QVEnum mType;
    QVPreciseVector mPosition;                // relative to the parent
    QVVector mRotation;                       // yaw, pitch, roll in radians
    QVSmartReference<QVSLTable> mCreationData;
    bool mIsInteriorCreated = false;
    bool mCreateAsSibling = false;

    QVCreationInfo();
    QVCreationInfo(const QVCreationInfo& inOther);
    QVCreationInfo& operator=(const QVCreationInfo& inOther);
    ~QVCreationInfo() override;

    // Back to the values of a new object (the pool calls it on the last release).
    void ResetForPool();

    // Writes the creation keys into the table, in their fixed order; "CreationData" (a deep copy)
    // only when there is creation data.
    void Encode(QVSLTable& ioTable) const;
    // Reads the keys back (absent keys give the defaults). "CreationData" replaces the creation
    // data with a copy only when it holds a native table; otherwise the data is kept.
    void Decode(const QVSLTable& inTable);
    // "CreationParentID" alone; invalid when absent. A valid answer tells that an encoding
    // carries creation data at all.
    static QVID DecodeParentID(const QVSLTable& inTable);
    // "CreationType" alone; empty when absent.
    static QVEnum GetCreationType(const QVSLTable& inTable);

    // Identity scale, translation = position, rotation from the yaw, pitch and roll.
    QVTransform GetTransform() const;
};
