#pragma once

#include "interiors/agents/QVDecorationPlacement.h"
#include "interiors/agents/QVGenAgent.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"
#include "runtime/math/QVRandom.h"

#include <cstdint>
#include <memory>

class QVRoomDecorationGen;
class QVScriptVar;

// One decoration to place in a room: its generation agent plus the placement rules, tags and
// scoring factors of the decoration's generation class (a script class table). Positions,
// radii and distances are in room-local cells.
class QVDecorationGenAgent : public QVRefObject
{
public:
    QVDecorationGenAgent();
    ~QVDecorationGenAgent() override;

    // A new agent (fresh identifier) of the entity type with the seed; the agent's generator is
    // (seed, 9271); the placements, factors and tags come from the class table.
    void Init(QVEnum inEntityType, const QVScriptVar& inClassTable, uint32_t inSeed);
    // One placement per table in the class's "Placement" list, in order, drawing the radial
    // offset (only with a "Radius") and the rotation from inRandom.
    void LoadPlacements(const QVScriptVar& inClassTable, QVRandom& ioRandom);
    // A default placement appended; the reference holds until the list next changes.
    QVDecorationPlacement& AddPlacement();
    void RemovePlacement(int32_t inIndex);

    // The candidates of every placement on a parent: the room's agents filed under the
    // placement's parent tag (appended on every call).
    void ResolveParents(const QVRoomDecorationGen& inRoom);
    // One attempt to place the agent by its current placement (chosen first when there is
    // none). A final attempt that fails counts against the placement; its fifth failure drops it.
    void TryPlace(QVRoomDecorationGen& ioRoom, const QVArray<QVSmartReference<QVDecorationGenAgent>>& inGroup,
                  bool inFinal);

    // A usable placement chosen by weight (one draw, made even when none is usable): the free,
    // wall and random ones, and those on a parent with a placed candidate. -1 when none.
    int32_t ChoosePlacement();
    // Up to three draws among the candidates for one that is placed and not this agent; its
    // gen agent's identifier, or none.
    QVID ChooseParent(const QVArray<QVSmartReference<QVDecorationGenAgent>>& inCandidates);
    // How good the position is (higher better): the deepest overlap with another agent, the
    // pull of the nearest door and the push of a wall inWallDistance away.
    float Score(const QVVector& inPosition, float inWallDistance,
                const QVArray<QVSmartReference<QVDecorationGenAgent>>& inAgents,
                const QVArray<QVSmartReference<QVGenAgent>>& inDoorAgents) const;

    QVGenAgent* GetGenAgent() const { return mpGenAgent.Get(); }
    QVArray<QVDecorationPlacement>& GetPlacements() { return mPlacements; }
    const QVArray<QVDecorationPlacement>& GetPlacements() const { return mPlacements; }
    bool IsFloorItem() const { return mIsFloorItem; }
    void SetFloorItem(bool inFloorItem) { mIsFloorItem = inFloorItem; }
    int32_t GetCurrentPlacement() const { return mCurrentPlacement; }
    void SetCurrentPlacement(int32_t inIndex) { mCurrentPlacement = inIndex; }
    QVID GetChosenParent() const { return mChosenParent; }
    void SetChosenParent(QVID inParent) { mChosenParent = inParent; }
    const QVVector& GetOffsetFromParent() const { return mOffsetFromParent; }
    void SetOffsetFromParent(const QVVector& inOffset) { mOffsetFromParent = inOffset; }
    bool IsCharacter() const { return mIsCharacter; }
    void SetCharacter(bool inCharacter) { mIsCharacter = inCharacter; }
    bool IsPlaced() const { return mPlaced; }
    void SetPlaced(bool inPlaced) { mPlaced = inPlaced; }
    float GetExcludeFactor() const { return mExcludeFactor; }
    float GetWallAvoidFactor() const { return mWallAvoidFactor; }
    float GetWallAvoidRadiusMult() const { return mWallAvoidRadiusMult; }
    float GetDoorAttraction() const { return mDoorAttraction; }
    float GetPriority() const { return mPriority; }
    const QVVector& GetBoundsExpand() const { return mBoundsExpand; }
    QVRandom& GetRandom() { return *mpRandom; }

private:
    QVSmartReference<QVGenAgent> mpGenAgent;
    QVArray<QVDecorationPlacement> mPlacements{1};
    bool mIsFloorItem = false;
    int32_t mCurrentPlacement = -1;
    QVID mChosenParent = QVID::None();
    QVVector mOffsetFromParent;
    std::unique_ptr<QVRandom> mpRandom;
    bool mIsCharacter = false;
    bool mPlaced = false;
    float mExcludeFactor = 1.0f;
    float mWallAvoidFactor = 1.0f;
    float mWallAvoidRadiusMult = 1.0f;
    float mDoorAttraction = 0.0f;
    float mPriority = 1.0f;
    QVVector mBoundsExpand;
};
