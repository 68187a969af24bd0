#include "planets/terrain/QVTerrainNode.h"

#include "planets/QVGenerationContext.h"
#include "planets/QVPlanetGen.h"
#include "planets/terrain/QVTerrainCheck.h"
#include "planets/terrain/QVTerrainLODOptions.h"
#include "planets/terrain/QVTerrainStub.h"

#include <algorithm>
#include <cfloat>

namespace
{
// The coarsest level: every level above it halves the distance and height limits once more.
constexpr int32_t QV_COARSEST_LEVEL = 5;

// An outer side of a child (one it shares with its parent) and the quadrant of the neighbour
// across it, seen in the neighbour's frame without rotation.
struct QVOuterSide
{
    int32_t mSide;
    int32_t mAlignedQuadrant;
};

// Per quadrant, its two outer sides (the other two face its siblings).
constexpr QVOuterSide QV_OUTER_SIDES[4][2] = {
    {{NEIGHBOR_BOTTOM, 2}, {NEIGHBOR_LEFT, 1}},
    {{NEIGHBOR_BOTTOM, 3}, {NEIGHBOR_RIGHT, 0}},
    {{NEIGHBOR_TOP, 0}, {NEIGHBOR_LEFT, 3}},
    {{NEIGHBOR_TOP, 1}, {NEIGHBOR_RIGHT, 2}},
};

// Per quadrant, its two inner sides and the sibling across each.
constexpr QVOuterSide QV_INNER_SIDES[4][2] = {
    {{NEIGHBOR_TOP, 2}, {NEIGHBOR_RIGHT, 1}},
    {{NEIGHBOR_TOP, 3}, {NEIGHBOR_LEFT, 0}},
    {{NEIGHBOR_BOTTOM, 0}, {NEIGHBOR_RIGHT, 3}},
    {{NEIGHBOR_BOTTOM, 1}, {NEIGHBOR_LEFT, 2}},
};

// Per side, the two children of an unrotated neighbour across it that touch the side.
constexpr int32_t QV_EDGE_CHILDREN[QV_TERRAIN_SIDE_COUNT][2] = {
    {0, 1}, // TOP: the neighbour's bottom row
    {2, 3}, // BOTTOM: its top row
    {1, 3}, // LEFT: its right column
    {0, 2}, // RIGHT: its left column
};

bool IsValidQuadrant(int32_t inQuadrant)
{
    return inQuadrant >= 0 && inQuadrant < 4;
}
} // namespace

int32_t QVTerrainNode::ComputeLODLevel() const
{
    const QVPlanetDef* def = mrPlanetDef.Get();
    if (!def)
        return QV_COARSEST_LEVEL;
    const QVTerrainLODOptions& options = QVTerrainLODOptions::Get();
    const double distance = mpPlanetGen ? GetViewerDistance(mpPlanetGen->GetPredictedPlayerPosition()) : FLT_MAX;
    const double altitude = mpPlanetGen ? mpPlanetGen->GetAltitude() : DBL_MAX;
    const double cell = def->GetLeafCellSize();

    int32_t level = def->GetLODDepth() + QV_COARSEST_LEVEL;
    double distanceLimit = cell * options.mCellDistanceLimit;
    double heightLimit = cell * options.mCellHeightLimit;
    while (level > QV_COARSEST_LEVEL)
    {
        if (distance < distanceLimit + cell * options.mCellDistanceMin &&
            altitude < heightLimit + cell * options.mCellHeightMin)
            break;
        --level;
        distanceLimit *= options.mCellDistanceMult;
        heightLimit *= options.mCellHeightMult;
    }
    return level;
}

bool QVTerrainNode::IsTerrainActive() const
{
    if (!mpPlanetGen || !mrPlanetDef)
        return false;
    const QVGenerationContext* generation = GetGeneration();
    if (!generation || generation->GetCurrentPlanet() != mpPlanetGen)
        return false;
    if (mrPlanetDef->IsStar())
        return true;
    return static_cast<double>(mrPlanetDef->GetHiDetailAltitude()) > mpPlanetGen->GetAltitude();
}

bool QVTerrainNode::ShouldHaveChildren() const
{
    if (!IsTerrainActive())
        return false;
    if (mDepth == 0)
        return true;
    if (mDepth >= mrPlanetDef->GetLODDepth())
        return false;
    // 64 bits: a node whose level was never set holds the lowest integer.
    return mDepth < static_cast<int64_t>(GetLODLevel()) - QV_COARSEST_LEVEL;
}

bool QVTerrainNode::UpdateLOD(int32_t inPass)
{
    switch (inPass)
    {
    case 0: return SplitOrMerge();
    case 1: LinkChildren(); return false;
    case 2: return PropagateLODLevel();
    default: QVTerrainCheck(false, "QVTerrainNode", __LINE__, "0"); return false;
    }
}

bool QVTerrainNode::SplitOrMerge()
{
    const bool wanted = ShouldHaveChildren();
    if (!mHasChildren && wanted)
    {
        if (GetChildCount() == 0)
        {
            for (int32_t quadrant = 0; quadrant < 4; ++quadrant)
            {
                const QVSmartReference<QVTerrainNode> child(new QVTerrainNode());
                child->SetParent(this);
                child->SetPlanet(mrPlanetDef.Get(), mpPlanetGen);
                child->mDepth = mDepth + 1;
                child->mFace = mFace;
                child->SetQuadrant(quadrant);
                child->UpdateWorldTransform();
                child->UpdateBounds();
                child->DistributeFlattenLocations(mFlattenLocations, 0);
                child->Init();
            }
        }
        else
        {
            // The children of a merge earlier in this update come back with their subtrees;
            // their links are made again by the next link pass.
            if (!QVTerrainCheck(GetChildCount() == 4, "QVTerrainNode", __LINE__, "GetChildCount() == 4"))
                return false;
            for (int32_t quadrant = 0; quadrant < 4; ++quadrant)
            {
                if (QVTerrainNode* child = GetChildNode(quadrant))
                    child->MarkForRemoval(false);
            }
        }
        mHasChildren = true;
        mSplitInUpdate = true;
        return true;
    }
    if (mHasChildren && !wanted)
    {
        // A node that split earlier in this update still has its own geometry, and keeps it.
        QVTerrainCheck(!mrGeometry || mSplitInUpdate, "QVTerrainNode", __LINE__, "!mrGeometry");
        for (int32_t i = 0; i < GetChildCount(); ++i)
        {
            if (QVTerrainNode* child = GetChildNode(i))
                child->MarkForRemoval(true);
        }
        mHasChildren = false;
    }
    return false;
}

void QVTerrainNode::MarkForRemoval(bool inMark)
{
    mMarkedForRemoval = inMark;
    if (inMark)
        UnlinkNeighbors();
    // Clearing stops at a node that merged on its own: its children stay marked and go, or a
    // leaf would keep a subtree that nothing removes.
    if (!inMark && !mHasChildren)
        return;
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        if (QVTerrainNode* child = GetChildNode(i))
            child->MarkForRemoval(inMark);
    }
}

void QVTerrainNode::LinkChildren()
{
    if (!mHasChildren || GetChildCount() < 4)
        return;
    for (int32_t quadrant = 0; quadrant < 4; ++quadrant)
    {
        QVTerrainNode* child = GetChildNode(quadrant);
        if (!child)
            continue;
        for (const QVOuterSide& inner : QV_INNER_SIDES[quadrant])
            child->SetNeighbor(inner.mSide, GetChildNode(inner.mAlignedQuadrant), 0);
        for (const QVOuterSide& outer : QV_OUTER_SIDES[quadrant])
        {
            const QVTerrainNeighbor& link = mNeighbors[outer.mSide];
            if (!link.node || !link.node->HasChildren())
                continue;
            QVTerrainNode* across = link.node->GetChildNode(RotateQuadrant(outer.mAlignedQuadrant, link.rotation));
            if (across)
                child->SetNeighbor(outer.mSide, across, link.rotation);
        }
    }
}

bool QVTerrainNode::PropagateLODLevel()
{
    const int32_t before = GetLODLevel();
    mNeighborLODLevel = QV_LEVEL_NONE;
    auto raise = [this](const QVTerrainNode* inFrom) {
        const int32_t level = inFrom ? inFrom->GetLODLevel() : QV_LEVEL_NONE;
        if (level != QV_LEVEL_NONE)
            mNeighborLODLevel = std::max(mNeighborLODLevel, level - 1);
    };
    for (int32_t side = 0; side < QV_TERRAIN_SIDE_COUNT; ++side)
    {
        const QVTerrainNeighbor& link = mNeighbors[side];
        if (!link.node)
            continue;
        if (!link.node->HasChildren())
        {
            raise(link.node);
            continue;
        }
        for (int32_t edgeChild : QV_EDGE_CHILDREN[side])
            raise(link.node->GetChildNode(RotateQuadrant(edgeChild, link.rotation)));
    }
    return GetLODLevel() != before;
}

void QVTerrainNode::RemoveMarked()
{
    if (mMarkedForRemoval)
    {
        RemoveFromParent();
        return;
    }
    if (GetChildCount() == 0)
        return;
    QVTerrainCheck(GetChildCount() == 4, "QVTerrainNode", __LINE__, "GetChildCount() == 4");
    ForEachChildBackward([](QVObject& inChild) {
        if (QVTerrainNode* child = inChild.AsTerrainNode())
            child->RemoveMarked();
    });
}

void QVTerrainNode::RemoveStubs()
{
    ForEachChildBackward([](QVObject& inChild) {
        if (QVTerrainNode* child = inChild.AsTerrainNode())
            child->RemoveStubs();
    });
}

void QVTerrainNode::CreateStubNeighbors()
{
    if (mHasChildren || !IsValidQuadrant(mQuadrant))
        return;
    QVObject* parentObject = GetParent();
    const QVTerrainNode* parent = parentObject ? parentObject->AsTerrainNode() : nullptr;
    if (!parent)
        return;
    bool complete = true;
    for (const QVTerrainNeighbor& link : mNeighbors)
        complete = complete && link.node != nullptr;
    if (complete)
        return;
    for (const QVOuterSide& outer : QV_OUTER_SIDES[mQuadrant])
    {
        const QVTerrainNeighbor& link = parent->mNeighbors[outer.mSide];
        if (!link.node || link.node->HasChildren())
            continue;
        // The stub hangs under the coarser node, which holds it.
        QVTerrainStub* stub = new QVTerrainStub(outer.mAlignedQuadrant, this, link.node, link.rotation);
        SetNeighbor(outer.mSide, stub, link.rotation);
    }
}

bool QVTerrainNode::FinishLODUpdate()
{
    const bool changed = PropagateLODLevel();
    mSplitInUpdate = false;
    QVTerrainCheck(HasChildren() == ShouldHaveChildren(), "QVTerrainNode", __LINE__,
                   "HasChildren() == ShouldHaveChildren()");
    if (!mHasChildren)
    {
        if (!mrGeometry || GetLODLevel() != mGeometryLODLevel)
            ResetGeneration(0);
    }
    else if (mrGeometry)
    {
        SetGeometry(nullptr);
    }
    if (mrPhysics && !NeedsPhysics())
    {
        mrPhysicsHeightfield = nullptr;
        SetPhysics(nullptr);
    }
    return changed;
}
