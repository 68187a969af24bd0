#pragma once

#include "render/geometry/QVGeometry.h"
#include "runtime/core/QVID.h"

#include <mutex>

// A line or sphere that a script draws on an entity for debugging. The entity keeps it (by
// name) and hands it to the render context in an attach message; the render context stores it
// under its object identifier and draws it until its life runs out, then detaches and unstores
// it by messages to itself.
//
// The entity may set a new geometry scale while the render thread draws: the scale is kept
// under a lock and taken over by the render thread's transform update.
class QVDebugGeometry : public QVGeometry
{
public:
    // The life its creators give it, in seconds.
    static constexpr float QV_DEBUG_GEOMETRY_LIFE = 5.0f;

    QVDebugGeometry(QVID inObjectID, float inLife);
    ~QVDebugGeometry() override;

    QVID GetObjectID() const { return mObjectID; }
    float GetRemainingLife() const { return mRemainingLife; }
    // Any thread: the scale the next transform update takes over.
    void SetGeometryScale(float inX, float inY, float inZ) override;
    // The geometry's update, then its life runs down by the frame time of the scene view above
    // it (none without one); once below zero it asks the render context, on every update until
    // it is detached, to detach it from that scene view and to unstore its identifier.
    void UpdateTransformsAndBounds() override;

    // Live debug geometries in the process.
    static int32_t GetLiveCount();

private:
    QVID mObjectID;
    float mRemainingLife;
    std::mutex mScaleLock;
    QVVector mPendingScale{1.0f, 1.0f, 1.0f};
    bool mScalePending = false;
};
