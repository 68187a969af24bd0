#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"

#include <cstdint>

class QVGeometry;

// The geometries one pass draws in a frame: the near ones (the depth-fix list, drawn first and
// with logarithmic depth where the pass has it), the others, and, for instancing passes,
// batches of up to 50 far geometries that share one mesh, material, planet and alpha, drawn
// with one call each.
//
// Filled by the collection of a frame and emptied by Clear before the next. Every array and
// table keeps its storage from frame to frame, so a frame that adds no more geometries than an
// earlier one allocates nothing. The lists hold plain pointers: the scene graph owns the
// geometries for the frame. Render thread only.
class QVRenderGeometries : public QVRefObject
{
public:
    // Most geometries in one batch: the instancing count of the shaders.
    static constexpr int32_t QV_MAX_INSTANCES = 50;
    // The option "ShaderDepthFixDistance" when it is not set.
    static constexpr double QV_DEFAULT_DEPTH_FIX_DISTANCE = 40.0;
    // A batch key that got no geometry in this many collections in a row gives its storage
    // back (the meshes behind such keys are mostly gone).
    static constexpr int32_t QV_IDLE_KEY_COLLECTIONS = 600;

    QVRenderGeometries();
    ~QVRenderGeometries() override;
    QVRenderGeometries(const QVRenderGeometries&) = delete;
    QVRenderGeometries& operator=(const QVRenderGeometries&) = delete;

    // Files a collected geometry once per collection (a second add only appears in GetAll):
    // into a batch when instancing and the geometry is farther than the depth-fix distance,
    // else into one of the two lists.
    void AddGeometry(QVGeometry* inGeometry);
    // Into the depth-fix list when the surface distance is below the depth-fix distance, else
    // into the standard list.
    void AddToList(QVGeometry* inGeometry, double inSurfaceDistance);
    // Moves to the next batch of two or more geometries, which GetCurrentBatch then gives;
    // false when the walk is over (the next call starts a new walk). The batch of the previous
    // call is emptied first; batches of one geometry met on the way go to the lists instead.
    bool NextInstanceBatch();
    // Empties the lists, the batches and the seen set; storage stays.
    void Clear();

    // The batch made current by NextInstanceBatch, or null.
    const QVArray<QVGeometry*>* GetCurrentBatch() const;
    const QVArray<QVGeometry*>& GetGeometries() const { return mGeometries; }
    const QVArray<QVGeometry*>& GetDepthFixGeometries() const { return mDepthFixGeometries; }
    // Every add since the last Clear, repeated adds included.
    const QVArray<QVGeometry*>& GetAll() const { return mAll; }

    // Set by the owner of the list when it resets its lists: the instancing flag of the pass
    // of the same index.
    void SetInstancing(bool inInstancing) { mInstancing = inInstancing; }
    bool IsInstancing() const { return mInstancing; }
    bool HasContent() const { return mHasContent; }
    // The owner passes the render context's "ShaderDepthFixDistance" on.
    void SetDepthFixDistance(double inDistance) { mDepthFixDistance = inDistance; }
    double GetDepthFixDistance() const { return mDepthFixDistance; }
    // Batch keys held (meshes met by instanced adds, idle ones included).
    int32_t GetBatchKeyCount() const { return mKeyLists.GetCount(); }

    // |centre of the geometry's bounding sphere| - its radius: render space has the camera at
    // its origin.
    static double GetSurfaceDistance(QVGeometry& inGeometry);

private:
    // The batches of one batch key (one shared mesh).
    struct KeyList
    {
        uint32_t mKey = 0;
        QVArray<QVArray<QVGeometry*>> mBatches;
        // Every batch before this index is full.
        int32_t mFirstOpen = 0;
        int32_t mIdleCollections = 0;
        bool mUsed = false;
    };

    // Whether the geometry was already added since Clear; marks it when not.
    bool MarkSeen(QVGeometry* inGeometry);
    void GrowSeen();
    void AddToBatch(QVGeometry* inGeometry);
    KeyList& FindOrAddKeyList(uint32_t inKey);
    void InsertKeySlot(int32_t inListIndex);
    void RebuildKeySlots();
    void DropIdleKeys();

    bool mInstancing = false;
    bool mHasContent = false;
    double mDepthFixDistance = QV_DEFAULT_DEPTH_FIX_DISTANCE;
    QVArray<QVGeometry*> mGeometries{1};
    QVArray<QVGeometry*> mDepthFixGeometries{1};
    QVArray<KeyList> mKeyLists;
    // Open addressing, key -> index into mKeyLists + 1 (0 = free); a power of two in size.
    QVArray<int32_t> mKeySlots;
    QVArray<QVGeometry*> mAll{1};
    // Open addressing set of the geometries seen since Clear (null = free); a power of two in
    // size, kept at most half full.
    QVArray<QVGeometry*> mSeenSlots;
    int32_t mSeenCount = 0;
    // The batch cursor: the next batch to look at, and the current batch (key -1: none).
    // Indices, not pointers, so adds during a walk cannot leave it dangling.
    int32_t mCursorKey = 0;
    int32_t mCursorBatch = 0;
    int32_t mCurrentKey = -1;
    int32_t mCurrentBatch = 0;
};
