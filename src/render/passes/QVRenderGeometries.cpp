/*
 * Sorts the geometries collected for a pass into two plain lists by distance, or into instance
 * batches grouped by the geometry's data identifier. AddGeometry first sends each pointer through
 * a hash set, so a repeat is filed once; far geometries of an instancing pass then reach their
 * key's batches through a second hash table. NextInstanceBatch walks the batches afterwards and
 * spills single geometries into the plain lists, so those lists are complete only once the walk
 * has returned false. Clear empties everything for the next collection and drops keys that stayed
 * unused for long.
 */
#include "render/passes/QVRenderGeometries.h"

#include "render/geometry/QVGeometry.h"

#include <cmath>
#include <cstdint>

namespace
{
// p / 8 + p: geometries are at least 8-byte aligned, so the low bits carry nothing.
uint32_t HashPointer(const QVGeometry* inGeometry)
{
    // Addresses 64 and 72 give 72 and 81, which a table of 64 slots masks to 8 and 17.
    const uintptr_t p = reinterpret_cast<uintptr_t>(inGeometry);
    return static_cast<uint32_t>(p / 8 + p);
}

// The product wraps at 32 bits. The multiplier is odd, so consecutive keys, up to the table's
// size, land on different slots.
uint32_t HashKey(uint32_t inKey)
{
    // Identifiers are consecutive: spread them over the table.
    return inKey * 2654435761u;
}

// Whether a geometry may join the batch: an empty batch takes any; otherwise the batch's first
// geometry must have the same material, planet view and alpha.
bool Matches(const QVArray<QVGeometry*>& inBatch, QVGeometry& inGeometry)
{
    // Emptied batches keep their place in the key's list, so they are met here and filled again.
    if (inBatch.IsEmpty())
        return true;
    // Comparing with the first is enough, since each later member had to match it too.
    QVGeometry& first = *inBatch[0];
    return first.GetMaterial() == inGeometry.GetMaterial() && first.GetPlanetView() == inGeometry.GetPlanetView() &&
           first.GetAlpha() == inGeometry.GetAlpha();
}
} // namespace

QVRenderGeometries::QVRenderGeometries() = default;

QVRenderGeometries::~QVRenderGeometries() = default;

double QVRenderGeometries::GetSurfaceDistance(QVGeometry& inGeometry)
{
    // Negative when the origin lies inside the sphere: centre length 30 and radius 50 give -20,
    // which counts as near.
    const QVBoundingSphere& sphere = inGeometry.GetBounds();
    return sphere.mCenter.Length() - sphere.mRadius;
}

void QVRenderGeometries::AddGeometry(QVGeometry* inGeometry)
{
    mAll.Add(inGeometry);
    if (!MarkSeen(inGeometry))
        return;
    mHasContent = true;
    const double distance = GetSurfaceDistance(*inGeometry);
    // Written as a negated "greater" so that a distance equal to the limit, or NaN, goes to the
    // lists. AddToList then puts both in the standard list.
    if (!mInstancing || !(distance > mDepthFixDistance))
    {
        AddToList(inGeometry, distance);
        return;
    }
    AddToBatch(inGeometry);
}

void QVRenderGeometries::AddToList(QVGeometry* inGeometry, double inSurfaceDistance)
{
    if (mDepthFixDistance > inSurfaceDistance)
        mDepthFixGeometries.Add(inGeometry);
    else
        mGeometries.Add(inGeometry);
}

void QVRenderGeometries::AddToBatch(QVGeometry* inGeometry)
{
    const QVID dataId = inGeometry->GetDataID();
    // Refers into mKeyLists, so no other key may be added while it is in use.
    KeyList& list = FindOrAddKeyList(dataId.GetValue());
    list.mUsed = true;
    QVArray<QVArray<QVGeometry*>>& batches = list.mBatches;
    // Starting at the first open batch skips the full ones: 120 matching geometries make batches
    // of 50, 50 and 20, and by then the search starts at index 2.
    for (int32_t i = list.mFirstOpen; i < batches.GetCount(); ++i)
    {
        QVArray<QVGeometry*>& batch = batches[i];
        if (batch.GetCount() < QV_MAX_INSTANCES && Matches(batch, *inGeometry))
        {
            batch.Add(inGeometry);
            // Keep the first-open index past the batches that are full now.
            while (list.mFirstOpen < batches.GetCount() && batches[list.mFirstOpen].GetCount() >= QV_MAX_INSTANCES)
                ++list.mFirstOpen;
            return;
        }
    }
    QVArray<QVGeometry*> batch(1);
    batch.Add(inGeometry);
    batches.Add(std::move(batch));
}

bool QVRenderGeometries::NextInstanceBatch()
{
    // The batch handed out last is emptied only now, so the caller can draw it between two calls.
    if (mCurrentKey >= 0)
    {
        mKeyLists[mCurrentKey].mBatches[mCurrentBatch].Reset();
        mCurrentKey = -1;
    }
    while (mCursorKey < mKeyLists.GetCount())
    {
        KeyList& list = mKeyLists[mCursorKey];
        // The walk empties batches: none before the end stays full.
        list.mFirstOpen = 0;
        while (mCursorBatch < list.mBatches.GetCount())
        {
            // Stepped before the return, so the next call resumes behind this batch. With sizes 3,
            // 1 and 2 the calls give the 3, then the 2 (the single goes to a list), then false.
            const int32_t index = mCursorBatch++;
            QVArray<QVGeometry*>& batch = list.mBatches[index];
            if (batch.GetCount() >= 2)
            {
                mCurrentKey = mCursorKey;
                mCurrentBatch = index;
                return true;
            }
            // One geometry is not worth an instanced draw: the plain lists draw it.
            for (QVGeometry* geometry : batch)
                AddToList(geometry, GetSurfaceDistance(*geometry));
            batch.Reset();
        }
        ++mCursorKey;
        mCursorBatch = 0;
    }
    mCursorKey = 0;
    mCursorBatch = 0;
    return false;
}

const QVArray<QVGeometry*>* QVRenderGeometries::GetCurrentBatch() const
{
    // Looked up from the indices on each call; ask again after an add, which may move the arrays.
    return mCurrentKey >= 0 ? &mKeyLists[mCurrentKey].mBatches[mCurrentBatch] : nullptr;
}

void QVRenderGeometries::Clear()
{
    // The indices are reset before DropIdleKeys moves key lists about, or they could point at
    // another key's batches.
    mCurrentKey = -1;
    mCursorKey = 0;
    mCursorBatch = 0;
    mGeometries.Reset();
    mDepthFixGeometries.Reset();
    mAll.Reset();
    if (mSeenCount > 0)
    {
        for (QVGeometry*& slot : mSeenSlots)
            slot = nullptr;
        mSeenCount = 0;
    }
    for (KeyList& list : mKeyLists)
    {
        // Without a first-time add since the last Clear no batch can hold anything, so the inner
        // loop is skipped.
        if (mHasContent)
        {
            for (QVArray<QVGeometry*>& batch : list.mBatches)
                batch.Reset();
        }
        list.mFirstOpen = 0;
        list.mIdleCollections = list.mUsed ? 0 : list.mIdleCollections + 1;
        list.mUsed = false;
    }
    DropIdleKeys();
    mHasContent = false;
}

bool QVRenderGeometries::MarkSeen(QVGeometry* inGeometry)
{
    // Growing ahead of the search keeps a free slot in the table, which the endless loop below
    // needs to stop. A table of 64 takes 32 entries; the next add doubles it.
    if ((mSeenCount + 1) * 2 > mSeenSlots.GetCount())
        GrowSeen();
    const uint32_t mask = static_cast<uint32_t>(mSeenSlots.GetCount() - 1);
    for (uint32_t slot = HashPointer(inGeometry) & mask;; slot = (slot + 1) & mask)
    {
        QVGeometry*& entry = mSeenSlots[static_cast<int32_t>(slot)];
        // A null pointer equals a free slot and so counts as seen, which makes AddGeometry return
        // before it dereferences it.
        if (entry == inGeometry)
            return false;
        if (!entry)
        {
            entry = inGeometry;
            ++mSeenCount;
            return true;
        }
    }
}

void QVRenderGeometries::GrowSeen()
{
    const int32_t size = mSeenSlots.GetCount() > 0 ? mSeenSlots.GetCount() * 2 : 64;
    QVArray<QVGeometry*> old(std::move(mSeenSlots));
    mSeenSlots = QVArray<QVGeometry*>(size);
    mSeenSlots.SetCount(size);
    const uint32_t mask = static_cast<uint32_t>(size - 1);
    for (QVGeometry* geometry : old)
    {
        if (!geometry)
            continue;
        // Slots must be worked out again because the mask changed: hash 72 sits in slot 8 of 64
        // but in slot 72 of 128.
        uint32_t slot = HashPointer(geometry) & mask;
        while (mSeenSlots[static_cast<int32_t>(slot)])
            slot = (slot + 1) & mask;
        mSeenSlots[static_cast<int32_t>(slot)] = geometry;
    }
}

QVRenderGeometries::KeyList& QVRenderGeometries::FindOrAddKeyList(uint32_t inKey)
{
    if (mKeySlots.GetCount() > 0)
    {
        const uint32_t mask = static_cast<uint32_t>(mKeySlots.GetCount() - 1);
        for (uint32_t slot = HashKey(inKey) & mask;; slot = (slot + 1) & mask)
        {
            const int32_t entry = mKeySlots[static_cast<int32_t>(slot)];
            // A free slot ends the probe chain, so the key is not in the table.
            if (entry == 0)
                break;
            if (mKeyLists[entry - 1].mKey == inKey)
                return mKeyLists[entry - 1];
        }
    }
    KeyList& list = mKeyLists.AddDefault();
    list.mKey = inKey;
    list.mBatches.SetCapacity(1);
    // The new list is already counted: the ninth key (18 > 16) grows 16 slots to 32. The rebuild
    // enters it as well, so only the other branch inserts it by itself.
    if (mKeyLists.GetCount() * 2 > mKeySlots.GetCount())
    {
        const int32_t size = mKeySlots.GetCount() > 0 ? mKeySlots.GetCount() * 2 : 16;
        mKeySlots = QVArray<int32_t>(size);
        mKeySlots.SetCount(size);
        RebuildKeySlots();
    }
    else
    {
        InsertKeySlot(mKeyLists.GetCount() - 1);
    }
    return mKeyLists[mKeyLists.GetCount() - 1];
}

// Expects a key that is not in the table yet and at least one free slot; it does not look for
// duplicates.
void QVRenderGeometries::InsertKeySlot(int32_t inListIndex)
{
    const uint32_t mask = static_cast<uint32_t>(mKeySlots.GetCount() - 1);
    uint32_t slot = HashKey(mKeyLists[inListIndex].mKey) & mask;
    while (mKeySlots[static_cast<int32_t>(slot)] != 0)
        slot = (slot + 1) & mask;
    mKeySlots[static_cast<int32_t>(slot)] = inListIndex + 1;
}

void QVRenderGeometries::RebuildKeySlots()
{
    for (int32_t& slot : mKeySlots)
        slot = 0;
    for (int32_t i = 0; i < mKeyLists.GetCount(); ++i)
        InsertKeySlot(i);
}

void QVRenderGeometries::DropIdleKeys()
{
    bool dropped = false;
    // Going downwards, the list moved into a freed place has already been checked.
    for (int32_t i = mKeyLists.GetCount() - 1; i >= 0; --i)
    {
        if (mKeyLists[i].mIdleCollections < QV_IDLE_KEY_COLLECTIONS)
            continue;
        // Order among keys carries no meaning: the last list takes the freed place.
        const int32_t last = mKeyLists.GetCount() - 1;
        if (i != last)
            mKeyLists[i] = std::move(mKeyLists[last]);
        mKeyLists.Pop();
        dropped = true;
    }
    // Moves change list indices, and freeing single slots would cut probe chains, so the whole
    // table is built again.
    if (dropped && mKeySlots.GetCount() > 0)
        RebuildKeySlots();
}
