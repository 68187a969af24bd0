#pragma once

#include "physics/QVPhysicsBody.h"
#include "runtime/containers/QVVectorT.h"

#include <cstdint>
#include <vector>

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
// which attaches it under its planet.
class QVPhysicsTerrain : public QVPhysicsBody
{
public:
    QVPhysicsTerrain();
    ~QVPhysicsTerrain() override;

    // Builds the mesh: N x N vertices (row i along v, column j along u, index i N + j) at the
    // cube-sphere direction of the face point times (radius + height), relative to the origin;
    // two triangles (k, k + 1, k + N) and (k + 1, k + N + 1, k + N) per cell with corner k. A
    // source with fewer than 2 samples a side, or fewer heights or directions than N x N, gives
    // no mesh. Takes the source's friction.
    void BuildFromTerrainNode(const QVPhysicsTerrainSource& inSource);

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
    QVPreciseVector mFaceMin;
    QVPreciseVector mFaceMax;
    int32_t mFace = 6;
    std::vector<QVVector> mMeshVertices;
    std::vector<int32_t> mMeshIndices;
    float mFriction = 0.5f;
};
