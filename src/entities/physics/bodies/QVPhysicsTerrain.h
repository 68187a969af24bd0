#pragma once

#include "entities/physics/bodies/QVPhysicsBody.h"
#include "runtime/containers/QVVectorT.h"

#include <cstdint>
#include <vector>

class QVKitShape;

// What a terrain node hands the physics side to build its collision mesh from: the N x N
// height samples of its physics heightfield (row-major, row i along v, column j along u) with
// the cube-sphere unit direction of each sample's face point (the planets' cube mapping lies
// above the physics library, so the node works them out), its face rectangle, the planet's radius and friction, and the node's integer-rounded origin that
// the mesh is built around and the body is placed at (the render geometry of the node uses the
// same origin). The physics library knows nothing of terrain nodes; the node fills this record.
struct QVPhysicsTerrainSource
{
    int32_t mSize = 0;
    std::vector<float> mHeights;
    std::vector<QVPreciseVector> mDirections;
    double mU0 = 0.0;
    double mV0 = 0.0;
    double mU1 = 0.0;
    double mV1 = 0.0;
    int32_t mFace = 6;
    double mRadius = 0.0;
    float mFriction = 0.5f;
    QVPreciseVector mOrigin;
};

// The fixed body of one planet terrain patch: a triangle mesh made from the node's heights
// around the node's origin. Made on the generation thread and handed to the gameplay side,
// which attaches it under its planet. Terrains are kept apart from the other bodies: they
// stand in their world's terrain list only and enter the kit world only while their box lies
// inside the broadphase. Their triangles are one-sided (QVTerrainContactPointListener).
class QVPhysicsTerrain : public QVPhysicsBody
{
public:
    QVPhysicsTerrain();
    ~QVPhysicsTerrain() override;

    // Builds the mesh: N x N vertices (row i along v, column j along u, index i N + j) at the
    // cube-sphere direction of the face point times (radius + height), relative to the origin;
    // two triangles (k, k + 1, k + N) and (k + 1, k + N + 1, k + N) per cell with corner k. A
    // source with fewer than 2 samples a side, or fewer heights or directions than N x N, gives
    // no mesh. Then the kit side, once: the mesh shape, and on it a fixed kit body at the world
    // transform with layer 1, the source's friction, no restitution, and the one-sided contact
    // listener. A terrain without a mesh gets a body on an empty shape, which has no box and so
    // never enters a kit world.
    void BuildFromTerrainNode(const QVPhysicsTerrainSource& inSource);

    // The patch's box under its world transform made world-local (the owner's frame minus the
    // world's centre), in doubles; false with the outputs unchanged without kit body, world or
    // ancestor entity, and false with an error (once per terrain) when the kit body has no
    // shape to box.
    bool GetWorldAABB(QVPreciseVector& outMin, QVPreciseVector& outMax) const;

    // --- physics-object operations ---
    // The physics-object refresh (no body list, no gravity); then, in a world, the terrain is
    // filed in the world's terrain list, its kit body entering the kit world when inside.
    void Refresh(QVPhysicsWorld* inWorld) override;
    // Out of the world's terrain list (and the kit world), then the physics-object operation.
    void ReleasePhysics(QVPhysicsWorld* inWorld) override;
    // The node rule; in a world, the kit pose is written while the kit body waits outside the
    // kit world (kit worlds shift only the bodies they hold) or when a new world marked it.
    // The kit pose is never read back: the node's transform is the terrain's place.
    void UpdateWorldTransform() override;
    // Only the node's transform and bounds; the kit pose is not rewritten.
    void OnTeleported() override;

    void SetFace(int32_t inFace) { mFace = inFace; }
    int32_t GetFace() const { return mFace; }
    void SetFaceRect(const QVPreciseVector& inMin, const QVPreciseVector& inMax)
    {
        mFaceMin = inMin;
        mFaceMax = inMax;
    }
    const QVPreciseVector& GetFaceMin() const { return mFaceMin; }
    const QVPreciseVector& GetFaceMax() const { return mFaceMax; }
    const std::vector<QVVector>& GetMeshVertices() const { return mMeshVertices; }
    const std::vector<int32_t>& GetMeshIndices() const { return mMeshIndices; }
    float GetFriction() const { return mFriction; }

    QVPhysicsTerrain* AsPhysicsTerrain() override { return this; }
    bool IsPhysicsTerrain() const override { return true; }

private:
    // The mesh shape and the fixed kit body on it, with the one-sided listener; once.
    void BuildKitBody();

    QVPreciseVector mFaceMin;
    QVPreciseVector mFaceMax;
    int32_t mFace = 6;
    QVKitShape* mpKitShape = nullptr; // one reference; the kit body holds its own
    mutable bool mShapeErrorReported = false;
    std::vector<QVVector> mMeshVertices;
    std::vector<int32_t> mMeshIndices;
    float mFriction = 0.5f;
};
