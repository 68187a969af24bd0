#pragma once

#include "entities/QVEncodeContext.h"
#include "entities/components/QVComponentTraits.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVTable.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVID.h"
#include "runtime/text/QVString.h"

#include <cstdint>

// The header every component record begins with: whether the type's initialisation has
// succeeded (its update operations run only then), the owning entity and its host (where the
// owner and the entities the record names are found, not owned), and whether a missing owner
// was already reported for this record (so a record left behind by its owner is reported once,
// not on every walk of its set).
struct QVComponentHeader
{
    bool mInitialised = false;
    QVID mEntityID = QVID::None();
    QVEntityHost* mpHost = nullptr;
    bool mMissingOwnerReported = false;

    // The owner's host; the detached host for a record made outside a set.
    QVEntityHost& GetHost() const;
};

// All records of one component type, by value, in creation order, so a phase of the scene's
// frame walks one contiguous array. Lookups by owner are linear scans. The record type's own
// operations (QVComponentTraits.h) are bound at compile time: a type without one of them simply
// has no such step.
//
// Records move when the array grows or a record is removed: a pointer from Get is valid only
// until the set next changes. Scripts hold QVComponentHandle values instead. Gameplay thread
// only.
template <typename T>
class QVComponentSet
{
public:
    QVComponentSet() : mRecords(1) {}

    // The entity's record, created when it has none: default values, the owner, then the type's
    // initialisation (a type without one counts as initialised at once). An existing record is
    // kept as it is, so an entity never holds two records of one type.
    T& Create(QVEntity& ioEntity)
    {
        const int32_t index = Find(ioEntity.GetID());
        if (index >= 0)
            return mRecords[index];
        mRecords.AddDefault();
        // Read back by position: the initialisation may add records to this very set.
        const int32_t added = mRecords.GetCount() - 1;
        mRecords[added].mEntityID = ioEntity.GetID();
        mRecords[added].mpHost = &ioEntity.GetHost();
        const bool initialised = RunInit(mRecords[added], ioEntity);
        mRecords[added].mInitialised = initialised;
        return mRecords[added];
    }

    // Removes the entity's record after the type's destroy step; nothing without a record.
    void Destroy(QVEntity& ioEntity) { Destroy(ioEntity.GetID()); }
    void Destroy(QVID inEntityID)
    {
        const int32_t index = Find(inEntityID);
        if (index < 0)
            return;
        T& record = mRecords[index];
        if constexpr (QVComponentHasOnDestroy<T>)
            record.OnDestroy();
        if constexpr (QVComponentHasLinkedEntity<T>)
        {
            // An entity the component spawned goes with it.
            const QVID linked = record.GetLinkedEntity();
            if (linked.IsValid())
            {
                if (QVEntity* entity = record.GetHost().FindEntity(linked))
                    entity->MarkForDestruction();
            }
            record.ClearLinkedEntity();
        }
        // Later records move down in order, the vacated slot gets a default record; the array
        // keeps its capacity.
        mRecords.RemoveAt(index);
    }

    // Index of the entity's first record, or -1.
    int32_t Find(QVID inEntityID) const
    {
        for (int32_t i = 0; i < mRecords.GetCount(); ++i)
        {
            if (mRecords[i].mEntityID == inEntityID)
                return i;
        }
        return -1;
    }
    // The entity's record, or null; valid until the set changes (engine code only).
    T* Get(QVID inEntityID)
    {
        const int32_t index = Find(inEntityID);
        return index < 0 ? nullptr : &mRecords[index];
    }
    const T* Get(QVID inEntityID) const
    {
        const int32_t index = Find(inEntityID);
        return index < 0 ? nullptr : &mRecords[index];
    }

    // The per-frame form: initialises records that are not yet, then runs the type's update.
    void Update(float inSeconds)
    {
        for (int32_t i = 0; i < mRecords.GetCount(); ++i)
        {
            QVEntity* owner = FindOwner(i, "Updating component with bad Entity ID: ");
            if (!owner || !InitIfNeeded(i, *owner))
                continue;
            if constexpr (QVComponentHasUpdate<T>)
                mRecords[i].Update(*owner, inSeconds);
        }
    }
    // After the scene's transforms: initialised records only, no initialisation.
    void PostUpdate(float inSeconds)
    {
        for (int32_t i = 0; i < mRecords.GetCount(); ++i)
        {
            QVEntity* owner = FindOwner(i, "Updating component with bad Entity ID: ");
            if constexpr (QVComponentHasPostUpdate<T>)
            {
                if (owner && mRecords[i].mInitialised)
                    mRecords[i].PostUpdate(*owner, inSeconds);
            }
        }
    }
    // The fixed step: initialised records only, no initialisation.
    void UpdatePhysics(float inStepSeconds)
    {
        for (int32_t i = 0; i < mRecords.GetCount(); ++i)
        {
            QVEntity* owner = FindOwner(i, "Updating component physics with bad Entity ID: ");
            if constexpr (QVComponentHasUpdatePhysics<T>)
            {
                if (owner && mRecords[i].mInitialised)
                    mRecords[i].UpdatePhysics(*owner, inStepSeconds);
            }
        }
    }
    // The form of the records an interior owns: the owner must be an interior; the type's
    // update runs once initialised and only while the interior is ready.
    void UpdateInterior(float inSeconds)
    {
        for (int32_t i = 0; i < mRecords.GetCount(); ++i)
        {
            QVEntity* owner = FindOwner(i, "Updating component with bad Entity ID: ");
            if (owner && !owner->IsInteriorEntity())
            {
                ReportMissingOwner(i, "Updating component with bad Entity ID: ");
                continue;
            }
            if (!owner || !InitIfNeeded(i, *owner))
                continue;
            const QVWorldspaceEntity* interior = owner->AsWorldspaceEntity();
            if (!interior || !interior->IsReady())
                continue;
            if constexpr (QVComponentHasUpdateInterior<T>)
                mRecords[i].UpdateInterior(*owner, inSeconds);
        }
    }

    // Writes the entity's record into its sub-table of "Components"; nothing without a record,
    // and for the types kept only in save games, nothing outside one.
    void Encode(QVEntity& ioEntity, QVTable& ioTable, const QVEncodeContext& inContext) const
    {
        const T* record = Get(ioEntity.GetID());
        if (!record)
            return;
        if constexpr (QVComponentSavedOnlyInSaveGames<T>)
        {
            if (!inContext.mSaveGame)
                return;
        }
        if constexpr (QVComponentHasEncode<T>)
            record->Encode(ioEntity, ioTable, inContext);
    }
    // Reads the entity's record from its sub-table, creating the record (initialisation
    // included) when it has none, whatever the entity's stage.
    void Decode(QVEntity& ioEntity, const QVTable& inTable)
    {
        T& record = Create(ioEntity);
        if constexpr (QVComponentHasDecode<T>)
            record.Decode(ioEntity, inTable);
        else
            (void)record;
    }

    QVArray<T>& GetRecords() { return mRecords; }
    const QVArray<T>& GetRecords() const { return mRecords; }
    int32_t GetCount() const { return mRecords.GetCount(); }
    int32_t GetCapacity() const { return mRecords.GetCapacity(); }

private:
    static bool RunInit(T& ioRecord, QVEntity& ioEntity)
    {
        if constexpr (QVComponentHasInit<T>)
            return ioRecord.Init(ioEntity);
        else
            return true;
    }

    // Initialises the record at index when it is not yet; whether it is (now) initialised.
    bool InitIfNeeded(int32_t inIndex, QVEntity& ioOwner)
    {
        if (mRecords[inIndex].mInitialised)
            return true;
        const bool initialised = RunInit(mRecords[inIndex], ioOwner);
        // The initialisation may have added records (the array may have moved): index again.
        mRecords[inIndex].mInitialised = initialised;
        return initialised;
    }

    QVEntity* FindOwner(int32_t inIndex, const char* inReportText)
    {
        const T& record = mRecords[inIndex];
        QVEntity* owner = record.GetHost().FindEntity(record.mEntityID);
        if (!owner)
            ReportMissingOwner(inIndex, inReportText);
        return owner;
    }

    void ReportMissingOwner(int32_t inIndex, const char* inReportText)
    {
        T& record = mRecords[inIndex];
        if (record.mMissingOwnerReported)
            return;
        record.mMissingOwnerReported = true;
        QV_REPORT_ERROR(QVString(inReportText) + QVString(record.mEntityID.GetValue()));
    }

    QVArray<T> mRecords;
};
