/*
 * Prepares the nodes of the room graph for placement and scores candidate cells for them.
 * GatherRooms goes depth first: it hands fog down, while radii and links come up from the rooms,
 * AddLink lifting links to the level of the receiving node. ScorePosition then reads those radii
 * and links, so gathering has to be done before scoring.
 */
#include "interiors/rooms/QVRoomNodeGenAgent.h"

#include "interiors/generator/QVInteriorGen.h"
#include "interiors/rooms/QVPlacementScore.h"
#include "runtime/math/QVScalarMath.h"

#include <algorithm>
#include <cmath>

#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"

void QVRoomNodeGenAgent::Init(const QVSLAtom& inKey, const QVSLAtom& inTable)
{
    mpAgent = new QVGenAgent();
    mpAgent->Load(&inKey, &inTable);
    const QVSLTable* table = inTable.GetTable();
    mFog = table ? table->GetEnum("Fog", QVEnum()) : QVEnum();
}

void QVRoomNodeGenAgent::GatherRooms(QVInteriorGen& ioGenerator)
{
    // This comes before the recursion, because children read their parent's fog in the same way.
    if (mpParent && mFog == QVEnum())
        mFog = mpParent->mFog;
    if (QVInteriorGenRoom* room = ioGenerator.FindNode(GetID()))
    {
        if (room->mpInfo)
            room->mpInfo->mFog = mFog;
        if (room->mpAgent && mpAgent)
            mpAgent->SetRadius(room->mpAgent->GetRadius());
        for (const QVID linked : room->mLinkedRooms)
            AddLink(ioGenerator.FindAgent(static_cast<int32_t>(linked.GetValue())));
        return;
    }
    float radius = 0.0f;
    for (QVRoomNodeGenAgent* child : mChildren)
    {
        child->GatherRooms(ioGenerator);
        radius += child->mpAgent ? child->mpAgent->GetRadius() : 0.0f;
        for (QVRoomNodeGenAgent* link : child->mLinks)
            AddLink(link);
    }
    if (mpAgent)
        mpAgent->SetRadius(radius);
}

bool QVRoomNodeGenAgent::IsAncestorOf(const QVRoomNodeGenAgent* inNode) const
{
    for (const QVRoomNodeGenAgent* node = inNode; node; node = node->mpParent)
    {
        if (node == this)
            return true;
    }
    return false;
}

// Climbing stops at this node's own depth: a node at depth 1 linking to a room at depth 3 links it
// and its ancestors at depths 2 and 1. A target inside this node's own subtree is dropped, so
// links among a group's children don't leave the group.
void QVRoomNodeGenAgent::AddLink(QVRoomNodeGenAgent* inNode)
{
    // The parent chain is finite: every step goes one level up.
    for (QVRoomNodeGenAgent* node = inNode; node; node = node->mpParent)
    {
        if (IsAncestorOf(node))
            return;
        if (std::find(mLinks.begin(), mLinks.end(), node) != mLinks.end())
            return;
        mLinks.push_back(node);
        if (mDepth >= node->mDepth)
            return;
    }
}

void QVRoomNodeGenAgent::ScorePosition(const QVGridCoord3D& inCandidate, const QVInteriorGenCell& inCell,
                                       const std::vector<QVRoomNodeGenAgent*>& inNodes, QVPlacementScore& ioScore) const
{
    if (!mpAgent)
        return;
    const float radius = mpAgent->GetRadius();
    int32_t count = 0;
    QVVector centroid(0.0f, 0.0f, 0.0f);
    for (const QVRoomNodeGenAgent* node : inNodes)
    {
        if (node == this || !node->mpAgent)
            continue;
        const QVVector d = (node->mpAgent->GetGridCoord() - inCandidate).ToVector();
        const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        const float gap = distance - radius - node->mpAgent->GetRadius();
        // Radii 2 and 3 at distance 4 give gap -1 and exclusion 4 * -1 / 2 = -2; the minimum keeps
        // the worst overlap.
        if (gap < 0.0f && radius > 0.0f)
            ioScore.mExclusion = std::min(ioScore.mExclusion, 4.0f * gap / radius);
        if (!mLinks.empty() && std::find(mLinks.begin(), mLinks.end(), node) != mLinks.end())
        {
            ++count;
            centroid += node->mpAgent->GetPosition();
        }
        else
        {
            // Grows with distance from 0 towards 0.1, so unlinked nodes score better apart.
            ioScore.mSpacing += 0.1f - 0.1f / (1.0f + distance);
        }
    }
    if (count > 0)
    {
        centroid *= 1.0f / static_cast<float>(count);
        const QVVector toCentroid = centroid - inCandidate.ToVector();
        const float length =
            std::sqrt(toCentroid.x * toCentroid.x + toCentroid.y * toCentroid.y + toCentroid.z * toCentroid.z);
        // 10 at the centre of the links, 5 one cell away.
        ioScore.mSpacing += 10.0f / (length + 1.0f);
    }
    // From -1 at the edge to 0 at one radius away.
    ioScore.mWall = -QVRemapClamped(inCell.mEdgeDistance, 0.0f, radius, 1.0f, 0.0f);
    ioScore.SumTotal();
}
