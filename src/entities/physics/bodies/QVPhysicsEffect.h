#pragma once

#include "content/records/QVDataPhysicsEffect.h"
#include "entities/physics/bodies/QVPhysicsPhantom.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"
#include "runtime/math/QVTransform.h"

#include <cfloat>

class QVEntity;
class QVAABB;

// A one-shot area effect such as an explosion: a sphere at a point that, on its first physics
// step, finds the entities around it (in the room of its owning entity), tests which of them it
// can reach, pushes the actors among them away, shakes the player's camera and damages what it
// reaches, each falling off with the distance. Later steps do nothing. It applies no kit force:
// actors are pushed through their local acceleration and every other body is left alone.
// Gameplay thread only.
class QVPhysicsEffect : public QVPhysicsPhantom
{
public:
    // One entity within reach of the effect this step.
    struct Target
    {
        QVID mEntityID = QVID::None();
        float mDistance = FLT_MAX;   // from the centre to the entity's bounding sphere
        QVVector mDirection;         // unit, centre to the entity's bounds centre
        int32_t mReserved = 0;
        QVPreciseVector mCentre;     // the entity's bounds centre, effect planet frame
        QVEnum mResponse;
        bool mTested = false;
        bool mReachable = false;
    };

    QVPhysicsEffect();
    ~QVPhysicsEffect() override;

    // The record of the name (its defaults without one), the responsible entity, and a sphere
    // of EffectRadius; only while the effect has no shape yet.
    virtual void Setup(QVEnum inEffectName, QVEntity* inResponsible);

    // --- physics-object overrides ---
    // In a world without a box phantom: one at the effect's box, layer 7.
    void CreateHavok() override;
    void SetHavokTransform(const QVTransform& inWorldLocal) override { mTransform = inWorldLocal; }
    // Marks the pose for writing every frame, then the node's update.
    void Update() override;
    float GetEffectAge() const override { return mAge; }
    void SetEffectAge(float inAge) override { mAge = inAge; }
    // The world's run: the targets cleared; on the first step, the box, the targets, the
    // lines, particles and sound, the push, the shake and the damage.
    void StepEffect(bool inFirstStep) override;
    QVPhysicsEffect* AsPhysicsEffect() override { return this; }
    bool IsPhysicsEffect() const override { return true; }

    // --- the run's steps ---
    float EffectRadius() const;
    void ComputeAabb(QVAABB& outBox, const QVTransform& inTransform) const;
    void ClearTargets() { mTargets.Reset(); }
    Target& AppendTarget() { return mTargets.AddDefault(); }
    void CollectTargets();
    void TestLinesOfSight();
    void ApplyForces();
    void ShakeCamera();
    void ApplyDamage();
    // f(2 - f) with f falling linearly from 1 at the centre to 0 at the radius.
    static float FallOff(float inDistance, float inRadius);

    // --- state ---
    const QVDataPhysicsEffect& GetData() const { return mData; }
    QVDataPhysicsEffect& GetData() { return mData; }
    QVID GetResponsibleID() const { return mResponsibleID; }
    const QVArray<Target>& GetTargets() const { return mTargets; }
    QVArray<Target>& GetTargets() { return mTargets; }
    const QVTransform& GetTransform() const { return mTransform; }

private:
    float mAge = 0.0f;
    QVTransform mTransform; // world-local
    QVID mResponsibleID = QVID::None();
    QVDataPhysicsEffect mData;
    QVArray<Target> mTargets{1};
};
