#pragma once

#include <cstdint>

#include "entities/physics/bodies/QVPhysicsPhantom.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVID.h"
#include "runtime/math/QVAABB.h"
#include "runtime/math/QVMathConstants.h"
#include "runtime/math/QVTransform.h"

class QVCameraEntity;
class QVEntity;
class QVKitAabbPhantom;
class QVWorldspaceEntity;

// The eyes of a character: a view pyramid (QVPhysicsVisionShape) that looks along the forward
// axis of the node it hangs under (the character's head, or the player's camera). Each world
// update lists the entities inside the pyramid in the character's room, rated by how centred and
// how near they are, then casts a ray to each: those in clear sight go into the visible list,
// best first. Both lists keep their content until the next update. Gameplay thread only.
class QVVisionSensor : public QVPhysicsPhantom
{
public:
    // One entity the sensor rated: its identifier, distance from the eye, bounds centre in the
    // frame of the owner's planet, and score.
    struct SightRecord
    {
        QVID mEntityID = QVID::None();
        float mDistance = 0.0f;
        QVPreciseVector mCentre;
        float mScore = 0.0f;
    };

    // The start pyramid: a 90-degree opening, 128 long.
    static constexpr float QV_DEFAULT_CONE_ANGLE = QV_HALF_PI;
    static constexpr float QV_DEFAULT_RANGE = 128.0f;

    QVVisionSensor();
    ~QVVisionSensor() override;

    // The pyramid of the current range and cone angle, when there is no shape yet.
    virtual void CreateShape();

    // --- physics-object and node overrides ---
    // In a world: the kit box phantom (filter 7) the world resizes before each update.
    void CreateHavok() override;
    // Keeps the world-local pose for the next update.
    void SetHavokTransform(const QVTransform& inWorldLocal) override;
    // Every world-transform update hands the sensor its world-local pose.
    void UpdateWorldTransform() override;
    // The physics object's move; then whether the parent is a camera, and the first actor up
    // the chain's "HACKSeePlayerInOtherRooms" and "HACKVisionConeAngleDegrees".
    void SetParent(QVObject* inParent) override;
    // The world's update: both lists cleared and marked, the box phantom fitted to the pyramid,
    // the candidates listed and their lines of sight tested.
    void RefreshSight() override;
    QVVisionSensor* AsVisionSensor() override { return this; }
    bool IsVisionSensor() const override { return true; }

    // --- the steps of an update ---
    // The box around the pyramid's points placed by the transform.
    void ComputeAabb(QVAABB& outBox, const QVTransform& inTransform) const;
    // The entities overlapping the box phantom that count (same room, not ignored kinds) and
    // score above 0, best first.
    void UpdateCandidates();
    // Each candidate in order whose ray from the eye reaches it past characters, projectiles and
    // the owner goes into the visible list.
    void TestLinesOfSight();

    // --- scoring and lists ---
    // 1 straight ahead falling to 0 where the sideways part of the unit direction reaches inSine
    // (the sine of half the cone angle); inUp and inRight are the eye's axes.
    static float ConeScore(const QVVector& inDirection, const QVVector& inUp, const QVVector& inRight, float inSine);
    // 1 at the screen centre falling to 0 at the screen edge, for a point of the worldspace's
    // frame seen through the camera.
    static float ScreenScore(const QVPreciseVector& inPoint, const QVCameraEntity& inCamera,
                             QVWorldspaceEntity* inWorldspace);
    // Inserts the record, with the score, before the first record of a lower score.
    static void InsertSorted(QVArray<SightRecord>& ioList, const SightRecord& inRecord, float inScore);
    // Every record zeroed and the count 0; the capacity stays.
    static void ClearSightList(QVArray<SightRecord>& ioList);

    // --- what the character reads ---
    // The entity is in the visible list.
    bool IsVisible(QVID inID) const;
    const QVArray<SightRecord>& GetVisible() const { return mVisible; }
    const QVArray<SightRecord>& GetCandidates() const { return mCandidates; }
    int32_t GetVisibleRefreshed() const { return mVisibleRefreshed; }
    int32_t GetCandidatesRefreshed() const { return mCandidatesRefreshed; }
    float GetConeAngle() const { return mConeAngle; }
    float GetRange() const { return mRange; }
    bool IsAttachedToCamera() const { return mAttachedToCamera; }
    bool SeesPlayerInOtherRooms() const { return mSeePlayerInOtherRooms; }
    QVKitAabbPhantom* GetAabbPhantom() const { return mpAabbPhantom; }

private:
    // A character, or a part of one: it does not block the view.
    static bool IsCharacterPart(QVEntity& inEntity);

    QVTransform mTransform; // world-local pose
    float mConeAngle = QV_DEFAULT_CONE_ANGLE;
    float mRange = QV_DEFAULT_RANGE;
    int32_t mCandidatesRefreshed = 1;
    QVArray<SightRecord> mCandidates;
    int32_t mVisibleRefreshed = 1;
    QVArray<SightRecord> mVisible;
    bool mAttachedToCamera = false;
    bool mSeePlayerInOtherRooms = false;
};
