// The interior generator's node agents (placed and moved depth by depth), the room nodes'
// links and depths, and the room nodes' moves.

#include "interiors/generator/QVInteriorGen.h"

#include "interiors/generator/QVConceptID.h"
#include "interiors/rooms/QVPlacementScore.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLConcept.h"
#include "rules/values/QVSLTable.h"
#include "runtime/core/QVID.h"

#include <algorithm>
#include <cfloat>
#include <deque>
#include <set>

namespace
{
// How far an agent looks for a better cell in one move.
constexpr int32_t QV_AGENT_REACH = 25;
} // namespace

// Finds or creates the agent of inA and, when inB is given, hangs it under the agent of inB, so
// that inB is the parent. The agent of inA is returned even when the link is refused. With a null
// inB an existing parent stays as it is.
QVRoomNodeGenAgent* QVInteriorGen::LinkNodeAgents(QVSLConcept* inA, QVSLConcept* inB)
{
    const auto findOrMake = [this](QVSLConcept* inConcept) -> QVRoomNodeGenAgent* {
        const int32_t id = QVConceptID(inConcept);
        // An id of 0 is never looked up, so a concept with that id gets a fresh agent on each
        // call.
        if (QVRoomNodeGenAgent* found = id != 0 ? FindAgent(id) : nullptr)
            return found;
        QVSmartReference<QVRoomNodeGenAgent> agent(new QVRoomNodeGenAgent());
        const QVSLAtom key = QVSLAtom::MakeString(inConcept ? inConcept->GetName() : QVEnum());
        agent->Init(key, inConcept ? inConcept->GetValue() : QVSLAtom());
        // The reference stored here keeps the agent alive after the local one goes; the child
        // lists and the moving list hold plain pointers to it.
        mAgents.push_back(agent);
        return agent.Get();
    };
    QVRoomNodeGenAgent* a = findOrMake(inA);
    if (inB)
    {
        QVRoomNodeGenAgent* b = findOrMake(inB);
        // A parent below its child would close a loop in the tree: such a link is refused.
        if (a->mpParent != b && !a->IsAncestorOf(b))
        {
            // Leaving the old parent's list first keeps the agent in one child list at a time.
            if (a->mpParent)
            {
                std::vector<QVRoomNodeGenAgent*>& siblings = a->mpParent->mChildren;
                siblings.erase(std::remove(siblings.begin(), siblings.end(), a), siblings.end());
            }
            a->mpParent = b;
            // Depth counts links from the root: under a parent at depth 1 the agent gets 2. The
            // moving levels are chosen by this number.
            a->mDepth = b ? b->mDepth + 1 : 0;
            if (b)
                b->mChildren.push_back(a);
        }
    }
    return a;
}

// Rebuilds the links from the paths, so a repeated call leaves no stale ones. Each path is entered
// at both ends. An end without a node is skipped, yet the other end still lists its id, which is
// why ComputeNodeDepths checks each lookup for null.
void QVInteriorGen::LinkNodeNeighbours()
{
    for (QVInteriorGenRoom& node : mNodes)
        node.mLinkedRooms.Clear();
    for (const QVInteriorGenConnection& path : mPaths)
    {
        if (QVInteriorGenRoom* a = FindNode(path.mEndA))
            a->mLinkedRooms.Add(QVID(static_cast<uint32_t>(path.mEndB)));
        if (QVInteriorGenRoom* b = FindNode(path.mEndB))
            b->mLinkedRooms.Add(QVID(static_cast<uint32_t>(path.mEndA)));
    }
}

// Runs once the agents are linked, since it reads their depths. It leaves the moving depth at 0
// with the first level already placed.
void QVInteriorGen::PrepareNodeAgents()
{
    for (const QVSmartReference<QVRoomNodeGenAgent>& agent : mAgents)
    {
        if (agent->mDepth == 0)
            agent->GatherRooms(*this);
    }
    mMaxAgentDepth = 0;
    for (const QVSmartReference<QVRoomNodeGenAgent>& agent : mAgents)
        mMaxAgentDepth = std::max(mMaxAgentDepth, agent->mDepth);
    mMovingDepth = 0;
    mMovingAgents.reserve(mAgents.size());
    RebuildMovingAgents();
}

void QVInteriorGen::RebuildMovingAgents()
{
    mMovingAgents.clear();
    if (mMovingDepth > mMaxAgentDepth)
        return;
    for (const QVSmartReference<QVRoomNodeGenAgent>& agent : mAgents)
    {
        // A childless agent keeps moving after its level has passed, while one with children drops
        // out. At moving depth 2, a leaf of depth 1 is in the list, a depth 1 agent with children
        // is not, and depth 3 still waits.
        if (agent->mDepth == mMovingDepth || (agent->mDepth < mMovingDepth && agent->mChildren.empty()))
            mMovingAgents.push_back(agent.Get());
    }
    PlaceNewAgents(mMovingAgents);
}

void QVInteriorGen::PlaceNewAgents(const std::vector<QVRoomNodeGenAgent*>& inList)
{
    for (QVRoomNodeGenAgent* agent : inList)
    {
        // The list is rebuilt on every move, so without the placed flag each rebuild would throw
        // agents back to their start.
        if (agent->mPlaced || !agent->mpAgent)
            continue;
        // The start is the parent's current cell, else the entrance's, else the origin, else cell
        // (0, 0, 0).
        QVGridCoord3D start = mOrigin.IsNone() ? QVGridCoord3D(0, 0, 0) : mOrigin;
        if (agent->mpParent && agent->mpParent->mpAgent)
            start = agent->mpParent->mpAgent->GetGridCoord();
        else if (const QVGenAgent* entrance = GetEntranceAgent())
            start = entrance->GetGridCoord();
        agent->mpAgent->SetPosition(start.ToVector());
        agent->mPlaced = true;
    }
}

void QVInteriorGen::MoveNodeAgents()
{
    if (mMovingDepth > mMaxAgentDepth)
        return;
    RebuildMovingAgents();
    // Agents move one after another, so a later one is scored against the new positions of those
    // before it.
    for (QVRoomNodeGenAgent* agent : mMovingAgents)
        MoveNodeAgent(*agent, mMovingAgents);
}

// Opens the next level, whose new agents start where their parents stand now. Past the deepest
// level the moving list becomes empty and MoveNodeAgents does nothing.
void QVInteriorGen::AdvanceNodeMovingDepth()
{
    ++mMovingDepth;
    RebuildMovingAgents();
}

// Tries every cell of a square around the agent on its own grid level, 51 by 51 with a reach of
// 25, and moves to the best score. The height never changes here.
void QVInteriorGen::MoveNodeAgent(QVRoomNodeGenAgent& ioAgent, const std::vector<QVRoomNodeGenAgent*>& inSet)
{
    if (!ioAgent.mpAgent)
        return;
    const QVGridCoord3D c(ioAgent.mpAgent->GetPosition());
    float best = -FLT_MAX;
    QVGridCoord3D bestCell = QVGridCoord3D::None();
    for (int32_t dy = -QV_AGENT_REACH; dy <= QV_AGENT_REACH; ++dy)
    {
        for (int32_t dx = -QV_AGENT_REACH; dx <= QV_AGENT_REACH; ++dx)
        {
            const QVGridCoord3D candidate(c.x + dx, c.y + dy, c.z);
            if (!IsOpen(candidate))
                continue;
            const QVVector position = candidate.ToVector();
            // Only the agents moving now block a cell. Two siblings placed on their parent's cell
            // therefore separate: the first to move finds its own cell taken and looks for
            // another, after which the second may stay.
            bool taken = false;
            for (const QVRoomNodeGenAgent* other : inSet)
                taken = taken || (other != &ioAgent && other->mpAgent && other->mpAgent->GetPosition() == position);
            if (taken)
                continue;
            QVPlacementScore score;
            ioAgent.ScorePosition(candidate, GetCell(candidate), inSet, score);
            // On a tie the agent's own cell wins, which prevents drifting between equal cells;
            // among other equal cells the first scanned stays.
            if (score.mTotal > best || (score.mTotal == best && dx == 0 && dy == 0))
            {
                best = score.mTotal;
                bestCell = candidate;
            }
        }
    }
    // With no open, free cell in reach the agent keeps its position.
    if (best > -FLT_MAX)
        ioAgent.mpAgent->SetPosition(bestCell.ToVector());
}

// Needs the links from LinkNodeNeighbours. Without an entrance agent that has a node, nothing
// changes; nodes the walk doesn't reach keep their depth and parent.
void QVInteriorGen::ComputeNodeDepths()
{
    const QVGenAgent* entrance = GetEntranceAgent();
    QVInteriorGenRoom* first = entrance ? FindNode(static_cast<int32_t>(entrance->GetID().GetValue())) : nullptr;
    if (!first)
        return;
    first->mDepth = 0;
    // Breadth first, each node entered once: the first route to reach a node gives its depth,
    // and links that close a loop are not walked again.
    std::set<int32_t> visited{first->GetID()};
    std::deque<std::pair<QVInteriorGenRoom*, QVInteriorGenRoom*>> queue{{first, nullptr}};
    while (!queue.empty())
    {
        const auto [node, parent] = queue.front();
        queue.pop_front();
        // A node takes its parent's fog when it leaves the queue. The parent left earlier with its
        // own fog settled, so a value passes down a whole chain of rooms that name none.
        if (parent && node->mpInfo && node->mpInfo->mFog == QVEnum() && parent->mpInfo)
            node->mpInfo->mFog = parent->mpInfo->mFog;
        for (const QVID neighbourID : node->mLinkedRooms)
        {
            QVInteriorGenRoom* next = FindNode(static_cast<int32_t>(neighbourID.GetValue()));
            // Inserting into the set is also the test, made before queuing. If 1 links to 2 and 3,
            // and both link to 4, then 4 gets depth 2 and parent 2, and the attempt from 3 fails.
            if (!next || next == parent || !visited.insert(next->GetID()).second)
                continue;
            next->mParentID = node->GetID();
            next->mDepth = node->mDepth + 1;
            queue.emplace_back(next, node);
        }
    }
}

// Moves each room node once, nearest to the entrance first, so ComputeNodeDepths has to come
// before it. The entrance itself is left out and stays put.
void QVInteriorGen::StepNodes(int32_t inReach)
{
    const QVGenAgent* entrance = GetEntranceAgent();
    std::vector<QVInteriorGenRoom*> order;
    for (QVInteriorGenRoom& node : mNodes)
    {
        if (node.mpAgent && node.mpAgent.Get() != entrance)
            order.push_back(&node);
    }
    // The stable sort keeps nodes of equal depth in creation order. Each move affects the scores
    // after it, so an unspecified order could change the layout for the same seed.
    std::stable_sort(order.begin(), order.end(),
                     [](const QVInteriorGenRoom* a, const QVInteriorGenRoom* b) { return a->mDepth < b->mDepth; });
    for (QVInteriorGenRoom* node : order)
    {
        const QVGridCoord3D c(node->mpAgent->GetPosition());
        const QVGridCoord3D cell = FindNodeCell(*node, c, inReach);
        // No qualifying cell: the node stays where it is rather than leaving the grid.
        if (cell.IsNone())
            continue;
        node->mpAgent->SetPosition(cell.ToVector());
    }
}

QVGridCoord3D QVInteriorGen::FindNodeCell(const QVInteriorGenRoom& inNode, const QVGridCoord3D& inCell,
                                          int32_t inReach) const
{
    float best = -FLT_MAX;
    QVGridCoord3D result = QVGridCoord3D::None();
    if (inCell.IsNone())
        return result;
    // A reach past the grid's far side finds nothing more: a script's reach (any number) is held
    // to the grid, so the search stays the grid's size and the loop counters cannot overflow; a
    // negative reach searches the node's own cell (negating the lowest integer overflowed).
    const int32_t reach = std::clamp(inReach, 0, std::max(mWidth, mDepth));
    // On a 40 by 30 grid a reach of 1000 becomes 40, and -5 becomes 0, leaving the node's own cell
    // as the only candidate.
    for (int32_t dy = -reach; dy <= reach; ++dy)
    {
        for (int32_t dx = -reach; dx <= reach; ++dx)
        {
            const QVGridCoord3D candidate(inCell.x + dx, inCell.y + dy, inCell.z);
            if (!IsOpen(candidate))
                continue;
            const QVVector position = candidate.ToVector();
            bool taken = false;
            // Unlike the agents' search, this one checks against all nodes that have an agent,
            // including the entrance and nodes not yet moved in this step.
            for (const QVInteriorGenRoom& other : mNodes)
                taken = taken || (&other != &inNode && other.mpAgent && other.mpAgent->GetPosition() == position);
            if (taken)
                continue;
            QVPlacementScore score;
            inNode.ScorePosition(candidate, GetCell(candidate), mNodes, mPaths, *this, score);
            // Equal scores favour the node's current cell, so a node already on a best cell stays
            // there.
            if (score.mTotal > best || (score.mTotal == best && dx == 0 && dy == 0))
            {
                best = score.mTotal;
                result = candidate;
            }
        }
    }
    return result;
}
