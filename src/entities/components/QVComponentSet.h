#pragma once

#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "runtime/containers/QVArray.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVID.h"
#include "runtime/text/QVString.h"

#include <cstdint>

class QVTable;

// The header every component record begins with: whether the component has run its first
// update, and the entity that owns it.
struct QVComponentHeader
{
    bool mActive = false;
    QVID mOwner = QVID::None();
};

// One contiguous pool of component records of one type, so the scene updates every component
// of a type in one pass over an array. Records are appended for their owner, found and removed
// by the owner's identifier, and move when the pool grows: nothing may keep a pointer to a
// record across an update.
//
// What a component does each update is its type's body, installed process-wide by the
// component's own code (a type without one only gets its records activated). Gameplay thread
// only.
template <typename T>
class QVComponentSet
{
public:
    // The work of one record for its owner; inSeconds is the frame time or the step length.
    using Body = void (*)(T& ioRecord, QVEntity& ioOwner, float inSeconds);
    // Writes / reads one record's saved state into / from the owner's encoding.
    using EncodeBody = void (*)(const T& inRecord, QVTable& ioTable);
    using DecodeBody = void (*)(T& ioRecord, const QVTable& inTable);

    // The bodies of the type: the per-frame (or per-step) update and, for the types with them,
    // the physics update of the fixed step and the post-update; the save operations of the
    // saved types.
    static inline Body sUpdate = nullptr;
    static inline Body sPhysicsUpdate = nullptr;
    static inline Body sPostUpdate = nullptr;
    static inline EncodeBody sEncode = nullptr;
    static inline DecodeBody sDecode = nullptr;

    QVComponentSet() : mRecords(1) {}

    // Appends a record with the type's start values for the owner; clears the pool's flag.
    T& Create(QVID inOwner)
    {
        mFlag = false;
        T& record = mRecords.AddDefault();
        record.mOwner = inOwner;
        return record;
    }
    // Removes the owner's first record; false when it has none.
    bool Remove(QVID inOwner)
    {
        const int32_t index = FindIndex(inOwner);
        if (index < 0)
            return false;
        mRecords.RemoveAt(index);
        return true;
    }
    // The owner's first record, or null. Valid until the pool changes.
    T* Find(QVID inOwner)
    {
        const int32_t index = FindIndex(inOwner);
        return index < 0 ? nullptr : &mRecords[index];
    }

    // The ordinary update: every record whose owner is a registered entity is marked active and
    // runs the body; a record whose owner is gone is reported and skipped.
    void Update(float inSeconds) { Run(sUpdate, inSeconds, "Updating component with bad Entity ID: "); }
    // The post-update after the scene's transforms (the same owner checks).
    void PostUpdate() { Run(sPostUpdate, 0.0f, "Updating component with bad Entity ID: "); }
    // The physics update of the fixed step, with its own report for a missing owner.
    void UpdatePhysics(float inSeconds)
    {
        Run(sPhysicsUpdate, inSeconds, "Updating component physics with bad Entity ID: ");
    }

    void Encode(QVID inOwner, QVTable& ioTable)
    {
        if (const T* record = Find(inOwner); record && sEncode)
            sEncode(*record, ioTable);
    }
    void Decode(QVID inOwner, const QVTable& inTable)
    {
        if (T* record = Find(inOwner); record && sDecode)
            sDecode(*record, inTable);
    }

    // Cleared by every Create; the component code sets it when it has taken note of the pool.
    bool GetFlag() const { return mFlag; }
    void SetFlag(bool inFlag) { mFlag = inFlag; }
    QVArray<T>& GetRecords() { return mRecords; }
    const QVArray<T>& GetRecords() const { return mRecords; }
    int32_t GetCount() const { return mRecords.GetCount(); }
    int32_t GetCapacity() const { return mRecords.GetCapacity(); }

private:
    int32_t FindIndex(QVID inOwner) const
    {
        for (int32_t i = 0; i < mRecords.GetCount(); ++i)
        {
            if (mRecords[i].mOwner == inOwner)
                return i;
        }
        return -1;
    }

    void Run(Body inBody, float inSeconds, const char* inBadOwnerText)
    {
        // By index: a body may add or remove records (the pool may move), so each record is
        // looked up afresh and the count read again every time.
        for (int32_t i = 0; i < mRecords.GetCount(); ++i)
        {
            const QVID owner = mRecords[i].mOwner;
            QVEntity* entity = QVEntityHost::Get().FindEntity(owner);
            if (!entity)
            {
                QV_REPORT_ERROR(QVString(inBadOwnerText) + QVString(owner.GetValue()));
                continue;
            }
            mRecords[i].mActive = true;
            if (inBody)
                inBody(mRecords[i], *entity, inSeconds);
        }
    }

    bool mFlag = false;
    QVArray<T> mRecords;
};
