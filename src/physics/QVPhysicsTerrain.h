#pragma once

#include "physics/QVPhysicsBody.h"
#include "runtime/containers/QVVectorT.h"

#include <cstdint>
#include <vector>

// What a terrain node hands the physics side to build its collision mesh from: the N x N
// height samples of its physics heightfield (row-major, row i along v, column j along u), its
// face rectangle, the planet's radius and friction, and the node's centre the mesh is built
// around. The physics library knows nothing of terrain nodes; the node fills this record.
struct QVPhysicsTerrainSource
{
    int32_t mSize = 0;
    std::vector<float> mHeights;
    double mU0 = 0.0;
    double mV0 = 0.0;
    double mU1 = 0.0;
    double mV1 = 0.0;
    int32_t mFace = 6;
    double mRadius = 0.0;
    float mFriction = 0.5f;
    QVPreciseVector mCentre;
};

// The fixed body of one planet terrain patch: a triangle mesh made from the node's heights
// around the node's centre. Made on the generation thread and handed to the gameplay side,
// which attaches it under its planet.
class QVPhysicsTerrain : public QVPhysicsBody
{
public:
    QVPhysicsTerrain();
    ~QVPhysicsTerrain() override;

    // Builds the mesh (N x N vertices relative to the centre, two triangles per cell).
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
