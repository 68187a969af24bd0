#pragma once

#include "render/geometry/QVGeometry.h"
#include "render/particles/QVParticle.h"
#include "render/particles/QVParticleEmitter.h"
#include "runtime/core/QVID.h"

class QVMaterialParticles;
class QVRandom;

// What one simulation step of a particle system reads of its frame.
struct QVParticleStepInputs
{
    // Seconds since the last frame; 0 or less freezes the system.
    float mDelta = 0.0f;
    // Draws for the emission.
    QVRandom* mpRandom = nullptr;
    // The frame's "GlobalParticleRateMult".
    float mGlobalRate = 1.0f;
    // Whether the view the system started in still exists (true when it has none).
    bool mOwnerExists = true;
};

// One running particle system: a geometry node the render context hangs under an entity's view
// when the entity asks for a particle effect. It owns up to 1024 particles in fixed storage,
// simulates them on the CPU once a frame with its emitter, keeps the live ones packed at the
// front (so one draw of live x 6 indices of the shared quad mesh covers exactly them), decides
// when emission stops and when it is finished, and then asks the render context to detach it.
//
// Render thread only.
class QVParticleGeometry : public QVGeometry
{
public:
    QVParticleGeometry();

    void SetEmitter(QVParticleEmitter* inEmitter) { mpEmitter = inEmitter; }
    QVParticleEmitter* GetEmitter() const { return mpEmitter.Get(); }
    // inStrength in [0, 1]; restarts the decay clock.
    void SetStrength(float inStrength);
    float GetStrength() const { return mStrength; }
    void SetStopped(bool inStopped) { mStopped = inStopped; }
    bool IsStopped() const { return mStopped; }

    // Adds a particle that has already lived inAge seconds; dropped when the system is full.
    void AddParticle(float inAge, int32_t inStyleIndex, const QVVector& inPosition, const QVVector& inVelocity,
                     const QVVector& inAcceleration);
    // Whether AddParticle would keep a particle now (a full system drops them).
    bool HasRoom() const;
    // The emitter's last movement times the fraction.
    QVVector GetSpawnOffset(float inFraction) const;
    const QVVector& GetFrameGravity() const { return mFrameGravity; }
    const QVTransform& GetEmissionTransform() const { return mEmissionTransform; }

    // Owner, gravity, bounding radius and capacity, once a material and an emitter are there.
    // False while either is missing.
    bool Initialise(float inGlobalRate);
    // One frame of the system after its transforms: decay, simulation, emission, sorting, owner
    // loss. Returns true when the system is finished and should be detached.
    bool Step(const QVParticleStepInputs& inInputs);
    // Ages and moves the particles, counts the live and expired ones and packs the live ones.
    void Simulate(float inDelta);
    // Sorts the live particles farthest first from the camera's origin in this node's space.
    void Sort();

    // --- queries ---
    const QVParticle& GetParticle(int32_t inSlot) const { return mParticles[inSlot]; }
    int32_t GetLiveCount() const { return mLiveCount; }
    int32_t GetExpiredCount() const { return mExpiredCount; }
    int32_t GetCapacity() const { return mCapacity; }
    float GetRunningTime() const { return mRunningTime; }
    float GetSizeFactor() const { return mSizeFactor; }
    bool IsInitialised() const { return mInitialised; }
    float GetBoundingRadius() const { return mBoundingRadius; }
    const QVVector& GetBoxMin() const { return mBoxMin; }
    const QVVector& GetBoxMax() const { return mBoxMax; }
    QVMaterialParticles* GetParticleMaterial();

    // --- node overrides ---
    void UpdateTransformsAndBounds() override;
    void UpdateWorldTransform() override;
    void UpdateBounds() override;
    // Takes the render context's shared quad mesh, then the geometry's attach.
    void OnAddedToSceneView(QVSceneView* inSceneView) override;
    // Notes whether the system was in the frustum; collects it when it has live particles.
    void Collect(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum) override;
    QVParticleGeometry* FindParticleGeometry(QVEnum inName) override;
    bool IsParticleGeometry() const override { return true; }
    QVParticleGeometry* AsParticleGeometry() override { return this; }
    int32_t GetIndexCount() const override { return mLiveCount * 6; }
    void SetVisible(bool inVisible) { mVisible = inVisible; }
    bool IsVisibleFlag() const { return mVisible; }

    // The 4096 vertices and 6144 indices of the quads every particle system draws with.
    static void MakeQuadMesh(QVArray<QVVertex>& outVertices, QVArray<int32_t>& outIndices);

private:
    void FindOwner();
    void SortRange(int32_t inLow, int32_t inHigh);

    QVParticle mParticles[MAX_PARTICLE_COUNT];
    int32_t mLiveCount = 0;
    int32_t mExpiredCount = 0;
    int32_t mCapacity = MAX_PARTICLE_COUNT;
    float mRunningTime = 0.0f;
    float mSizeFactor = 1.0f;
    QVVector mGravity;
    QVVector mFrameGravity;
    QVTransform mEmissionTransform;
    QVTransform mPreviousEmissionTransform;
    QVPreciseVector mEmitterMovement;
    QVPreciseVector mStartOffset;
    QVID mOwnerID = QVID::None();
    QVObject* mpOwner = nullptr;
    QVVector mBoxMin;
    QVVector mBoxMax;
    QVSmartReference<QVParticleEmitter> mpEmitter;
    float mStrength = 1.0f;
    bool mStopped = false;
    bool mInitialised = false;
    bool mVisible = true;
    bool mDetachRequested = false;
    float mTimeSinceStart = 0.0f;
    float mBoundingRadius = 0.0f;
};
