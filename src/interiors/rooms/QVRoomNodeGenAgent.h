#pragma once

#include "interiors/agents/QVGenAgent.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"

#include <cstdint>

class QVSLAtom;

// A node of the graph above the rooms: its agent, fog and place in the tree.
class QVRoomNodeGenAgent : public QVRefObject
{
public:
    // A new agent loaded from the rule table entry; "Fog" from the table (the empty name when
    // missing; "Not a table" is reported for another kind).
    void Init(const QVSLAtom& inKey, const QVSLAtom& inTable);

    QVSmartReference<QVGenAgent> mpAgent;
    QVEnum mFog;
    // 0 for a root, the parent's depth + 1 otherwise.
    int32_t mDepth = 0;
    QVRoomNodeGenAgent* mpParent = nullptr;
    QVArray<QVSmartReference<QVRoomNodeGenAgent>> mChildren;
    QVArray<QVSmartReference<QVRoomNodeGenAgent>> mLinks;
};
