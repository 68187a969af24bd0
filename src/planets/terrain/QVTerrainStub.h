#pragma once

#include "planets/terrain/QVTerrainNode.h"

// Stands in for the half of a coarser node that touches a finer leaf, so that every leaf has
// four neighbours of at most its own size: the seam code treats all sides alike. A stub owns no
// geometry, heightfield or physics and answers queries from the node it stands in for, mapping
// its quadrant into that node's frame. It hangs under that node, is linked as the leaf's
// neighbour, never registers with the terrain manager, and lives from the end of one detail
// update to the start of the next. Generation thread only.
class QVTerrainStub : public QVTerrainNode
{
public:
    // Stands for aligned quadrant inQuadrant of inNode (turned by inRotation) beside inOwner.
    QVTerrainStub(int32_t inQuadrant, QVTerrainNode* inOwner, QVTerrainNode* inNode, int32_t inRotation);
    ~QVTerrainStub() override;

    void UpdateTransformsAndBounds() override {}
    const QVTransform& GetOrientation() const override;
    void Init() override;
    bool UpdateLOD(int32_t inPass) override;
    void RemoveStubs() override;
    int32_t GetLODLevel() const override;
    void RemoveNeighbor(QVTerrainNode* inNeighbor) override;
    bool NeedsPhysics() override { return false; }
    int32_t GetPriority() override;
    float GetHeightAt(float inA, float inB) override;
    float GetGridHeight(int32_t inX, int32_t inY) override;
    QVTerrainSample GetSurfaceSample(float inA, float inB) override;
    QVTerrainSample GetGridSample(int32_t inX, int32_t inY) override;

    QVTerrainNode* GetStoodInNode() const { return mpNode; }
    QVTerrainNode* GetOwner() const { return mpOwner; }

private:
    // A point of the stub's frame in the stood-in node's frame.
    void MapToNode(float& ioA, float& ioB) const;

    QVTerrainNode* mpNode = nullptr;
    QVTerrainNode* mpOwner = nullptr;
};
