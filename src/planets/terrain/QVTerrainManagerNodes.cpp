/*
 * Registers terrain nodes by depth, settles their detail levels and gathers the work that follows
 * from them. The detail update walks the depth lists, whereas collecting starts at the depth 0
 * nodes, which report back through the Add methods. Those methods fill the work lists and count
 * the pieces still missing. Lists can grow while they are walked, so the loops that may split
 * nodes go by index and read the count again at each step.
 */
#include "planets/terrain/QVTerrainManager.h"

#include "planets/QVGenerationContext.h"
#include "planets/terrain/QVTerrainCheck.h"
#include "planets/terrain/QVTerrainNode.h"
#include "runtime/core/QVErrorReporter.h"

namespace
{
// Rounds of the detail passes after which an update gives up settling: far beyond what any
// planet depth needs, so only a fault gets there, and the generation thread goes on.
constexpr int32_t QV_MAX_LOD_ROUNDS = 1000;
} // namespace

void QVTerrainManager::AddNodeAtDepth(QVTerrainNode* inNode)
{
    if (!QVTerrainCheck(inNode != nullptr, "QVTerrainManager", __LINE__, "apNode"))
        return;
    const int32_t depth = inNode->GetDepth();
    if (depth < 0 || depth >= QV_DEPTH_COUNT)
    {
        QVReportError("QVTerrainManager", __LINE__, QVString("Terrain node depth out of range: ") + QVString(depth));
        return;
    }
    QVArray<QVTerrainNode*>& nodesAtDepth = mNodesByDepth[depth];
    // A node listed twice would be updated twice in each pass, so a second registration is
    // reported and dropped.
    if (QVTerrainCheck(!nodesAtDepth.Contains(inNode), "QVTerrainManager", __LINE__, "!nodesAtDepth.Contains( apNode )"))
        nodesAtDepth.Add(inNode);
}

void QVTerrainManager::RemoveNodeAtDepth(QVTerrainNode* inNode)
{
    if (!QVTerrainCheck(inNode != nullptr, "QVTerrainManager", __LINE__, "apNode"))
        return;
    const int32_t depth = inNode->GetDepth();
    if (depth >= 0 && depth < QV_DEPTH_COUNT)
        mNodesByDepth[depth].Remove(inNode);
    // A node released in the middle of a pass must not stay in the work lists either.
    mGeometryList.Remove(inNode);
    mPhysicsList.Remove(inNode);
}

void QVTerrainManager::AddGeometryNode(QVTerrainNode* inNode)
{
    mGeometryList.Add(inNode);
    // A node that already has vertices is still listed, but it does not count as pending for the
    // progress.
    if (inNode->GetVertices().IsEmpty())
        ++mPendingGeometry;
}

void QVTerrainManager::AddPhysicsNode(QVTerrainNode* inNode)
{
    mPhysicsList.Add(inNode);
    // A node with a body is listed too, and the physics step counts it as ready.
    if (!inNode->GetPhysics())
        ++mPendingPhysics;
}

void QVTerrainManager::UpdateLevelOfDetail()
{
    QVArray<QVTerrainNode*>& roots = mNodesByDepth[0];
    for (int32_t i = 0; i < roots.GetCount(); ++i)
        roots[i]->RemoveStubs();

    // While a recreation is pending, nodes get level 1 instead of a computed level.
    const bool recreate = mpGeneration && mpGeneration->IsRecreateTerrainPending();
    for (QVArray<QVTerrainNode*>& nodes : mNodesByDepth)
    {
        for (QVTerrainNode* node : nodes)
        {
            node->SetOwnLODLevel(recreate ? 1 : node->ComputeLODLevel());
            node->SetNeighborLODLevel(QVTerrainNode::QV_LEVEL_NONE);
        }
    }

    // Splits add nodes one depth down, which that depth's turn of the same round reaches.
    bool changed = true;
    int32_t rounds = 0;
    while (changed)
    {
        // Round 1000 still runs and the next one is refused. The steps after the loop are carried
        // out even then.
        if (++rounds > QV_MAX_LOD_ROUNDS)
        {
            QV_REPORT_ERROR("The terrain detail passes did not settle");
            break;
        }
        // The loop ends only after a full round in which no node reports a change.
        changed = false;
        for (QVArray<QVTerrainNode*>& nodes : mNodesByDepth)
        {
            // All nodes of one depth finish a pass before the next pass starts on them.
            for (int32_t pass = 0; pass < 3; ++pass)
            {
                // UpdateLOD stands on the left of the || so that it is called even when a change
                // was already seen.
                for (int32_t i = 0; i < nodes.GetCount(); ++i)
                    changed = nodes[i]->UpdateLOD(pass) || changed;
            }
        }
    }

    for (int32_t i = 0; i < roots.GetCount(); ++i)
    {
        QVTerrainNode* root = roots[i];
        if (root->IsMarkedForRemoval())
        {
            root->RemoveFromParent();
            continue;
        }
        root->RemoveMarked();
    }

    for (QVArray<QVTerrainNode*>& nodes : mNodesByDepth)
    {
        for (int32_t i = 0; i < nodes.GetCount(); ++i)
            nodes[i]->CreateStubNeighbors();
    }
    // A separate loop, so that the stub neighbours of all depths are made before the first node
    // finishes.
    for (QVArray<QVTerrainNode*>& nodes : mNodesByDepth)
    {
        for (int32_t i = 0; i < nodes.GetCount(); ++i)
            nodes[i]->FinishLODUpdate();
    }
}

void QVTerrainManager::CollectWork()
{
    // Only the counts start over here; Update empties the work lists once their work is done.
    mPendingGeometry = 0;
    mPendingPhysics = 0;
    QVArray<QVTerrainNode*>& roots = mNodesByDepth[0];
    for (int32_t i = 0; i < roots.GetCount(); ++i)
        roots[i]->CollectWork();
    mTotalPending = mPendingGeometry + mPendingPhysics;
}
