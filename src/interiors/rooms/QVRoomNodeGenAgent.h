#pragma once

#include "interiors/agents/QVGenAgent.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"

#include <cstdint>
#include <vector>

class QVInteriorGen;
class QVSLAtom;
struct QVInteriorGenCell;
struct QVPlacementScore;

// A node of the graph above the rooms: its agent, fog and place in the tree. The generator owns
// every node agent; parents, children and links point at agents it holds.
class QVRoomNodeGenAgent : public QVRefObject
{
public:
    // A new agent loaded from the rule table entry; "Fog" from the table (the empty name when
    // missing; "Not a table" is reported for another kind).
    void Init(const QVSLAtom& inKey, const QVSLAtom& inTable);

    // From the root down: a node of a room takes the room's radius, gives the room its fog and
    // links the room's linked rooms; a group node gathers its children first and takes the sum
    // of their radii and their links. A node without fog takes its parent's.
    void GatherRooms(QVInteriorGen& ioGenerator);
    // Links inNode and its ancestors down to this node's depth (never this node, its
    // descendants' ancestors or a node already linked).
    void AddLink(QVRoomNodeGenAgent* inNode);
    // Whether this node is inNode or one of its ancestors.
    bool IsAncestorOf(const QVRoomNodeGenAgent* inNode) const;
    // The score of this node at candidate cell inCandidate among the nodes of the moving set:
    // overlap exclusion, attraction to the centre of its links (or repulsion when it has none
    // or the node is not linked) and the wall term.
    void ScorePosition(const QVGridCoord3D& inCandidate, const QVInteriorGenCell& inCell,
                       const std::vector<QVRoomNodeGenAgent*>& inNodes, QVPlacementScore& ioScore) const;
    int32_t GetID() const { return mpAgent ? static_cast<int32_t>(mpAgent->GetID().GetValue()) : 0; }

    QVSmartReference<QVGenAgent> mpAgent;
    QVEnum mFog;
    // 0 for a root, the parent's depth + 1 otherwise.
    int32_t mDepth = 0;
    bool mPlaced = false;
    QVRoomNodeGenAgent* mpParent = nullptr;
    std::vector<QVRoomNodeGenAgent*> mChildren;
    std::vector<QVRoomNodeGenAgent*> mLinks;
};
