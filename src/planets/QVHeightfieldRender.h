#pragma once

#include "planets/QVFlattenLocation.h"
#include "planets/QVHeightfield.h"
#include "runtime/containers/QVArray.h"
#include "runtime/core/QVID.h"
#include "runtime/core/QVMutex.h"

#include <cstdint>

class QVDataPlanetTerrains;

// A heightfield that the render side fills from the read-back of a planet height texture: the
// generation side hands an empty one over with its heightmap request, the render thread fills
// it and sets the ready flag, and the terrain node reads it once ready. With a location ID it
// is a one-cell probe whose first height goes back to the generation context.
//
// Heightfields are pooled by size (2^L + 1 cells a side) process-wide: the last release puts
// one back into the pool of its size instead of deleting it. The pool lock guards the pool; the
// heightfield's own lock guards its cells and ready flag between the render and generation
// threads.
class QVHeightfieldRender : public QVHeightfield
{
public:
    // How many heightfields of the two common sizes the start-up makes.
    static constexpr int32_t QV_PREFILL_17 = 250;
    static constexpr int32_t QV_PREFILL_33 = 1500;

    explicit QVHeightfieldRender(int32_t inSize);
    ~QVHeightfieldRender() override;

    // A heightfield of (int)(2^L in float) + 1 cells a side, from the pool or new. No
    // reference is taken: the caller stores it in a counted reference. Any thread.
    static QVHeightfieldRender* TakeFromPool(int32_t inLevel);
    // Empties the pool map (deleting what it held), then makes the common sizes (Static Inits).
    static void InitPools();
    // Deletes every pooled heightfield and empties the map (Static Cleanups).
    static void CleanupPools();
    // Heightfields waiting in the pool of a size.
    static int32_t GetPooledCount(int32_t inSize);
    // Heightfields of size 17 (33) made since the process started.
    static int32_t GetCreatedCount17();
    static int32_t GetCreatedCount33();

    // (int)(log(size - 1) / log 2) in float arithmetic.
    int32_t GetLevel() const;
    int32_t GetSize() const { return mSize; }
    bool IsReady() const;
    // The ready flag for a caller that holds the lock.
    bool IsReadyLocked() const { return mReady; }
    bool IsFlattened() const { return mFlattened; }
    int32_t GetFlattenCount() const { return mFlattenCount; }

    // Makes the heightfield a location probe of the planet (render side).
    void SetLocation(QVID inPlanetID, QVID inLocationID)
    {
        mPlanetID = inPlanetID;
        mLocationID = inLocationID;
    }
    QVID GetLocationID() const { return mLocationID; }
    QVID GetPlanetID() const { return mPlanetID; }

    // Render thread, under the heightfield's lock: one cell per texel (c, r) of the images
    // (four floats a texel, inRowPitch bytes a row): height and its two channels from the
    // height image, the four features from the features image. Then the minimum and maximum,
    // the ready flag, and the location height. A grid larger than the heightfield is cut to
    // its size.
    void FillFromReadback(const float* inHeights, uint32_t inRowPitch, int32_t inColumns, int32_t inRows,
                          const float* inFeatures);
    // Fills the cells not read back, up to the whole grid, with zero cells: the render side let
    // go of a request and the reader goes on with what it has. The caller holds the lock.
    void CompleteWithEmptyCells()
    {
        while (mCells.GetCount() < mWidth * mHeight)
            mCells.AddDefault();
    }
    // Posts the first cell's height to the generation context when this is a location probe.
    void SendLocationHeight() const;

    // Blends the cells of the node's face rectangle (u0, v0)-(u1, v1) towards the target
    // heights of the flatten locations, once; a second call changes nothing.
    void ApplyFlattenLocations(float inU0, float inV0, float inU1, float inV1, int inFace,
                               const QVArray<QVFlattenLocation>& inLocations, double inPlanetRadius);
    // Weighs every terrain of the set at cell (column, row) and stores the index of the one
    // with the largest share (-1 when none has a positive weight); returns it.
    int32_t SelectCellTerrain(int32_t inColumn, int32_t inRow, float inU0, float inV0, float inU1, float inV1,
                              int inFace, const QVDataPlanetTerrains& inTerrains, const QVVector& inDirection);

    // The lock of the cells and the ready flag, for readers on the generation thread.
    QVMutex& GetLock() const { return mLock; }

protected:
    // Resets the heightfield and returns it to the pool of its size.
    void OnLastRelease() override;

private:
    bool mReady = false;
    int32_t mSize;
    bool mFlattened = false;
    int32_t mFlattenCount = -1;
    QVID mLocationID = QVID::None();
    QVID mPlanetID = QVID::None();
    mutable QVMutex mLock;
};
