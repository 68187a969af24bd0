/*
 * Keeps heightfields in pools by size, fills them from texture read-backs and works on their
 * cells. TakeFromPool hands one out, FillFromReadback writes its cells and marks it ready, and
 * OnLastRelease empties it and puts it back. ApplyFlattenLocations and SelectCellTerrain work on
 * cells already read back and skip or refuse those that are not there. The pool lock guards the
 * lists, while each heightfield's own lock guards its cells and ready flag. For a heightfield tied
 * to a location, the first cell's height is also posted to the generation context.
 */
#include "planets/QVHeightfieldRender.h"

#include "content/records/QVDataPlanetTerrains.h"
#include "planets/QVGenerationMessages.h"
#include "planets/QVTerrainUtil.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVEasing.h"
#include "runtime/math/QVScalarMath.h"
#include "runtime/text/QVString.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>

namespace
{
// The free heightfields by size, sizes ascending. The pool lock guards both.
struct Pool
{
    // At process exit, what came back after the clean-up (or without one) is freed too.
    ~Pool() { DeleteAll(); }

    // Deletes every pooled heightfield and forgets the sizes; call under the lock.
    void DeleteAll()
    {
        for (auto& [size, list] : mLists)
        {
            while (!list.IsEmpty())
                delete list.Pop();
        }
        mLists.clear();
    }

    QVMutex mLock;
    std::map<int32_t, QVArray<QVHeightfieldRender*>> mLists;
};

// A function-local static is built on first use, and the language makes that safe when several
// threads arrive at once.
Pool& GetPool()
{
    static Pool pool;
    return pool;
}

// These count constructions, not pooled heightfields: taking one from a pool leaves them
// unchanged. They are atomic because heightfields are made on more than one thread.
std::atomic<int32_t> sCreated17{0};
std::atomic<int32_t> sCreated33{0};

// The face coordinate of grid line inIndex of inCount - 1 steps from inA to inB (float).
float GridCoordinate(float inA, float inB, int32_t inIndex, int32_t inSize)
{
    // With 17 grid lines from 0 to 1, index 4 gives 4 / 16 = 0.25 and index 16 gives 1, so both
    // edges are included. The size must be at least 2.
    return inA + (inB - inA) * static_cast<float>(inIndex) / static_cast<float>(inSize - 1);
}
} // namespace

QVHeightfieldRender::QVHeightfieldRender(int32_t inSize) : QVHeightfield(inSize, inSize), mSize(inSize)
{
    if (inSize == 17)
        ++sCreated17;
    else if (inSize == 33)
        ++sCreated33;
    // The grid keeps its storage; the read-back appends the cells again.
    mCells.Reset();
}

QVHeightfieldRender::~QVHeightfieldRender() = default;

QVHeightfieldRender* QVHeightfieldRender::TakeFromPool(int32_t inLevel)
{
    // A level halves the node's side that many times, and the grid has one line more than it has
    // steps: level 4 gives 17, level 5 gives 33.
    const int32_t size = static_cast<int32_t>(std::pow(2.0f, static_cast<float>(inLevel))) + 1;
    Pool& pool = GetPool();
    {
        QVScopedLock lock(pool.mLock);
        QVArray<QVHeightfieldRender*>& list = pool.mLists[size];
        if (!list.IsEmpty())
            return list.Pop();
    }
    // Made after the pool lock is released, so the allocation does not hold up other threads.
    return new QVHeightfieldRender(size);
}

// Recycles the heightfield instead of deleting it. All state is reset before it joins the list,
// because from then on another thread may take it.
void QVHeightfieldRender::OnLastRelease()
{
    {
        QVScopedLock lock(mLock);
        mReady = false;
        mCells.Reset();
    }
    mLocationID = QVID::None();
    mPlanetID = QVID::None();
    mFlattened = false;
    // -1 means that flattening has not run; a run with an empty list stores 0.
    mFlattenCount = -1;
    Pool& pool = GetPool();
    QVScopedLock lock(pool.mLock);
    pool.mLists[mSize].Add(this);
}

// The lock is held for the whole fill, so a TakeFromPool on another thread waits until both lists
// are complete.
void QVHeightfieldRender::InitPools()
{
    Pool& pool = GetPool();
    QVScopedLock lock(pool.mLock);
    // Emptied by deleting: a pooled heightfield would otherwise be lost with the map.
    pool.DeleteAll();
    QVArray<QVHeightfieldRender*>& small = pool.mLists[17];
    small.SetCapacity(QV_PREFILL_17);
    for (int32_t i = 0; i < QV_PREFILL_17; ++i)
        small.Add(new QVHeightfieldRender(17));
    QVArray<QVHeightfieldRender*>& common = pool.mLists[33];
    common.SetCapacity(QV_PREFILL_33);
    for (int32_t i = 0; i < QV_PREFILL_33; ++i)
        common.Add(new QVHeightfieldRender(33));
}

void QVHeightfieldRender::CleanupPools()
{
    Pool& pool = GetPool();
    QVScopedLock lock(pool.mLock);
    // Every size, not only the two the start-up made: a pooled heightfield of another size
    // would otherwise be lost with the map.
    pool.DeleteAll();
}

int32_t QVHeightfieldRender::GetPooledCount(int32_t inSize)
{
    Pool& pool = GetPool();
    QVScopedLock lock(pool.mLock);
    // A find instead of the index operator, so that asking for an unknown size does not add an
    // empty list.
    const auto found = pool.mLists.find(inSize);
    return found == pool.mLists.end() ? 0 : found->second.GetCount();
}

int32_t QVHeightfieldRender::GetCreatedCount17()
{
    return sCreated17.load();
}

int32_t QVHeightfieldRender::GetCreatedCount33()
{
    return sCreated33.load();
}

// Inverts the size rule of TakeFromPool: size 33 gives log 32 / log 2 = 5.
int32_t QVHeightfieldRender::GetLevel() const
{
    return static_cast<int32_t>(std::log(static_cast<float>(mSize - 1)) / std::log(2.0f));
}

bool QVHeightfieldRender::IsReady() const
{
    QVScopedLock lock(mLock);
    return mReady;
}

// Both textures must have four floats per texel and share the row pitch, which is in bytes. If
// either pointer is null, the heightfield stays as it was.
void QVHeightfieldRender::FillFromReadback(const float* inHeights, uint32_t inRowPitch, int32_t inColumns,
                                           int32_t inRows, const float* inFeatures)
{
    if (!inHeights || !inFeatures)
        return;
    if (inColumns > mWidth || inRows > mHeight)
    {
        QV_REPORT_ERROR("Heightfield of size " + QVString(mSize) + " read back from a grid of " + QVString(inColumns) +
                        " x " + QVString(inRows) + ": cut to its size");
        inColumns = std::min(inColumns, mWidth);
        inRows = std::min(inRows, mHeight);
    }
    {
        QVScopedLock lock(mLock);
        mCells.Reset();
        float lowest = FLT_MAX;
        float highest = -FLT_MAX;
        const size_t rowFloats = inRowPitch / sizeof(float);
        for (int32_t r = 0; r < inRows; ++r)
        {
            for (int32_t c = 0; c < inColumns; ++c)
            {
                // Rows advance by the pitch, not by the column count, which skips padding at row
                // ends. A pitch of 512 bytes is 128 floats, so row 2, column 3 starts at 2 * 128 +
                // 4 * 3 = 268.
                const size_t texel = r * rowFloats + 4 * static_cast<size_t>(c);
                QVHeightfieldCell& cell = mCells.AddDefault();
                cell.mHeight = inHeights[texel];
                cell.mHeightNoise = inHeights[texel + 1];
                cell.mLatitudeNoise = inHeights[texel + 2];
                for (int32_t k = 0; k < 4; ++k)
                    cell.mFeatures[k] = inFeatures[texel + k];
                lowest = std::min(lowest, cell.mHeight);
                highest = std::max(highest, cell.mHeight);
            }
        }
        mMinimumHeight = lowest;
        mMaximumHeight = highest;
        // Set under the same lock as the cells and bounds, so whoever sees IsReady return true
        // finds them complete.
        mReady = true;
    }
    // Called once the lock is released, because it takes the same lock itself.
    SendLocationHeight();
}

// Does nothing without a valid location or a generation context. The height is copied under the
// lock and posted after it; a heightfield without cells sends 0.
void QVHeightfieldRender::SendLocationHeight() const
{
    if (!mLocationID.IsValid())
        return;
    QVContext* generation = QVContextBlock::GetForThread().mpGeneration;
    if (!generation)
        return;
    float height = 0.0f;
    {
        QVScopedLock lock(mLock);
        if (!mCells.IsEmpty())
            height = mCells[0].mHeight;
    }
    QVMessage* message = QVMessage::Acquire(QV_MSG_SET_PLANET_LOCATION_HEIGHT);
    message->AddArgument(mPlanetID);
    message->AddArgument(mLocationID);
    message->AddArgument(height);
    generation->PostMessage(message);
}

// Pulls heights near each location towards its target height. It takes effect once per use: later
// calls return at once until OnLastRelease clears the flag, even if the first list was empty.
void QVHeightfieldRender::ApplyFlattenLocations(float inU0, float inV0, float inU1, float inV1, int inFace,
                                                const QVArray<QVFlattenLocation>& inLocations, double inPlanetRadius)
{
    if (mFlattened)
        return;
    if (!inLocations.IsEmpty())
    {
        QVScopedLock lock(mLock);
        for (int32_t c = 0; c < mSize; ++c)
        {
            for (int32_t r = 0; r < mSize; ++r)
            {
                const int32_t index = c + r * mWidth;
                if (index >= mCells.GetCount())
                    continue;
                QVPreciseVector point;
                QVTerrainUtil::TransformFaceToUnitSpherePoint(GridCoordinate(inU0, inU1, c, mSize),
                                                              GridCoordinate(inV0, inV1, r, mSize), inFace, point);
                // Distances are measured on the sphere of the planet's radius, leaving the cell's
                // own height out.
                point = QVPreciseVector(point.x * inPlanetRadius, point.y * inPlanetRadius, point.z * inPlanetRadius);
                float& height = mCells[index].mHeight;
                for (const QVFlattenLocation& location : inLocations)
                {
                    const float distance = static_cast<float>(point.VectorFrom(location.mCentre).Length());
                    // Falls from 1 at the inner radius to 0 at the outer one: with radii 10 and
                    // 20, a distance of 15 gives 0.5.
                    const float t = QVRemapClamped(distance, location.mInnerRadius, location.mOuterRadius, 1.0f, 0.0f);
                    const float ease = QVCosineEase(t);
                    // An ease of 1 gives the target and 0 keeps the height; 0.25 with target 100
                    // and height 60 gives 70. Each location starts from the height the previous
                    // one left, so their order matters where they overlap.
                    height = QVRemapClamped(ease, 1.0f, 0.0f, location.mTargetHeight, height);
                }
            }
        }
    }
    mFlattened = true;
    mFlattenCount = inLocations.GetCount();
}

// Stores the terrain with the largest share in the cell and returns its index. The result is -1 if
// no terrain has a positive share, or if the cell is not filled, in which case nothing is stored.
int32_t QVHeightfieldRender::SelectCellTerrain(int32_t inColumn, int32_t inRow, float inU0, float inV0, float inU1,
                                               float inV1, int inFace, const QVDataPlanetTerrains& inTerrains,
                                               const QVVector& inDirection)
{
    QVScopedLock lock(mLock);
    const int32_t index = inColumn + inRow * mWidth;
    if (index < 0 || index >= mCells.GetCount())
        return -1;
    QVHeightfieldCell& cell = mCells[index];
    QVVector point;
    QVTerrainUtil::TransformFaceToUnitSpherePoint(inFace, point, GridCoordinate(inU0, inU1, inColumn, mSize),
                                                  GridCoordinate(inV0, inV1, inRow, mSize));
    // 0 at the equator and 1 at either pole, so both hemispheres are treated alike.
    const float polar = std::fabs(point.z);
    const float light = std::clamp(inDirection.x * point.x + inDirection.y * point.y + inDirection.z * point.z,
                                   0.0f, 1.0f);
    QVPlanetTerrainSample sample;
    sample.mHeightNoise = cell.mHeightNoise;
    sample.mLatitudeNoise = cell.mLatitudeNoise;
    for (int32_t k = 0; k < 4; ++k)
        sample.mFeatures[k] = cell.mFeatures[k];

    float remaining = 1.0f;
    float best = 0.0f;
    int32_t chosen = -1;
    for (int32_t i = 0; i < inTerrains.GetCount(); ++i)
    {
        // Each terrain takes its share of what earlier ones left. Raw weights 0.4, 0.5 and 1
        // become 0.4, 0.3 and 0.3, so the first wins although the last has the largest raw weight.
        const float weight = inTerrains.GetTerrain(i).GetWeight(sample, light, cell.mHeight, polar) * remaining;
        remaining -= weight;
        // The strict comparison gives ties to the earlier terrain and never picks a weight of 0.
        if (weight > best)
        {
            best = weight;
            chosen = i;
        }
    }
    cell.mTerrainIndex = chosen;
    return chosen;
}
