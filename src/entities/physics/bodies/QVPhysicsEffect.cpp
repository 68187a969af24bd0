/*
 * Runs a one-shot area effect against the entities around a point. Setup loads the record and
 * makes a sphere of the largest radius, and CreateHavok makes the box phantom that gathers
 * overlaps. On the first step StepEffect fills mTargets, marks which targets a ray can reach, and
 * then lets force, camera shake and damage read that list, so those stages depend on its order.
 * Targets hold entity IDs, not pointers, and force and damage look each one up again and skip it
 * if it is gone.
 */
#include "entities/physics/bodies/QVPhysicsEffect.h"

#include "content/manager/QVContentManager.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityScene.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "entities/entity/actors/QVActor.h"
#include "entities/physics/shapes/QVPhysicsConversions.h"
#include "entities/physics/shapes/QVPhysicsSphereShape.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "entities/physics/world/QVPhysicsWorldOwner.h"
#include "platform/physics/QVKitAabbPhantom.h"
#include "runtime/math/QVAABB.h"
#include "runtime/math/QVScalarMath.h"
#include "runtime/script/QVScriptVar.h"

#include <algorithm>
#include <vector>

namespace
{
// The effects' layer, no system group.
constexpr uint32_t QV_EFFECT_FILTER_INFO = QVKitMakeFilterInfo(QV_LAYER_EFFECT, 0);

// A hit of an interior wall seen this flat (hit distance x |n . v|) only grazes it.
constexpr float QV_GRAZING_LIMIT = 0.03f;

// Null when there is no world, no owner, or an owner frame that is not a worldspace entity. Target
// collection and line tests then do nothing.
QVWorldspaceEntity* FindWorldOwner(QVPhysicsWorld* inWorld)
{
    QVPhysicsWorldOwner* owner = inWorld ? inWorld->GetOwner() : nullptr;
    return owner ? dynamic_cast<QVWorldspaceEntity*>(owner->GetOwnerFrame()) : nullptr;
}

// Every effect's line tests share one list: made once, reset before each ray.
QVArray<QVPickResult>& EffectPickList()
{
    static QVArray<QVPickResult> picks(16);
    return picks;
}

// A null entity gives an empty script value, which lets damage go ahead without a responsible
// entity.
QVScriptVar ScriptOfPhysicsEffect(const QVEntity* inEntity)
{
    return inEntity ? inEntity->GetScript() : QVScriptVar();
}

// Two missing rooms count as the same room.
bool SameRoom(QVEntity* inA, QVEntity* inB)
{
    return inA == inB;
}
} // namespace

QVPhysicsEffect::QVPhysicsEffect() = default;

QVPhysicsEffect::~QVPhysicsEffect() = default;

void QVPhysicsEffect::Setup(QVEnum inEffectName, QVEntity* inResponsible)
{
    // The shape doubles as the "already set up" mark, so a second call keeps the first record and
    // responsible entity.
    if (mpShape)
        return;
    mData = QVContentManager::Get().GetPhysicsEffect(inEffectName);
    mResponsibleID = inResponsible ? inResponsible->GetID() : QVID::None();
    QVSmartReference<QVPhysicsSphereShape> sphere(new QVPhysicsSphereShape());
    // Needs mData from above, because the radius comes from the record.
    sphere->SetRadius(EffectRadius());
    SetShape(sphere.Get());
}

float QVPhysicsEffect::EffectRadius() const
{
    // The widest of the three decides who is collected: radii of 4, 10 and 6 give 10. Each stage
    // then fades over its own radius.
    return std::max({mData.mDamageRadius, mData.mCameraShakeRadius, mData.mForceRadius});
}

float QVPhysicsEffect::FallOff(float inDistance, float inRadius)
{
    const float f = QVRemapClamped(inDistance, 0.0f, inRadius, 1.0f, 0.0f);
    // Stays strong near the centre: halfway out f is 0.5 and the result 0.75. A negative distance,
    // from a centre inside the entity's sphere, is clamped to full strength.
    return f * (2.0f - f);
}

void QVPhysicsEffect::CreateHavok()
{
    if (!mpWorld || mpAabbPhantom)
        return;
    QVAABB box;
    ComputeAabb(box, GetWorldLocalTransform());
    SetKitAabbPhantom(QVKitAabbPhantom::Create(QVConvertVectorToHavok(box.mMin), QVConvertVectorToHavok(box.mMax), QV_EFFECT_FILTER_INFO));
}

void QVPhysicsEffect::Update()
{
    // Set before the base update so that this very pass finds the pose dirty.
    mPoseDirty = true;
    QVPhysicsPhantom::Update();
}

void QVPhysicsEffect::ComputeAabb(QVAABB& outBox, const QVTransform& inTransform) const
{
    const QVPhysicsSphereShape* sphere = mpShape ? const_cast<QVPhysicsShape*>(mpShape.Get())->AsSphereShape() : nullptr;
    // The sphere's radius wins if there is one; the record's radius is the fallback.
    const float r = sphere ? sphere->GetRadius() : EffectRadius();
    const QVVector centre(inTransform.mTranslation);
    outBox = QVAABB(centre - QVVector(r, r, r), centre + QVVector(r, r, r));
}

void QVPhysicsEffect::StepEffect(bool inFirstStep)
{
    // Cleared before the first-step test, so the results of the first step last only until the
    // next one.
    ClearTargets();
    if (!inFirstStep)
        return;
    if (mpAabbPhantom)
    {
        // The phantom is moved to the latest stored transform before CollectTargets reads its
        // overlaps, otherwise they would belong to the place where it was created.
        QVAABB box;
        ComputeAabb(box, mTransform);
        mpAabbPhantom->SetAabb(QVConvertVectorToHavok(box.mMin), QVConvertVectorToHavok(box.mMax));
    }
    CollectTargets();
    TestLinesOfSight();
    QVEntity* owner = FindParentEntity();
    // Particles need an owning entity to hang on, while the sound is requested even without one.
    if (mData.mParticles != QVEnum() && owner)
        owner->SetParticleSystem(GetNameEnum(), mData.mParticles, 1.0f, GetLocalTransform());
    if (mData.mSound != QVEnum())
        GetEntityHost().PlaySound(mData.mSound.GetString(), 1.0f, owner, QVVector(0.0f, 0.0f, 0.0f));
    ApplyForces();
    ShakeCamera();
    ApplyDamage();
}

void QVPhysicsEffect::CollectTargets()
{
    QVEntity* owner = FindParentEntity();
    if (!mpWorld || !owner || !GetParent() || !FindWorldOwner(mpWorld) || !mpAabbPhantom)
        return;
    QVEntity* room = owner->GetCurrentRoom();
    const QVPreciseVector c = GetWorldTranslate();
    const float reach = EffectRadius();
    static thread_local std::vector<QVKitCollidable*> overlaps;
    overlaps.clear();
    mpAabbPhantom->GetOverlaps(overlaps);
    for (QVKitCollidable* collidable : overlaps)
    {
        QVEntity* entity = QVGetEntityFromCollidable(collidable);
        if (!entity)
            continue;
        // A door may report a different current room, so it also counts when the effect's room
        // contains it.
        const bool counted =
            SameRoom(entity->GetCurrentRoom(), room) || (entity->IsDoorEntity() && room && room->ContainsEntity(*entity));
        if (!counted)
            continue;
        const QVScriptVar answer = ScriptOfPhysicsEffect(owner).CallMethod("GetCollisionResponse", ScriptOfPhysicsEffect(entity));
        const QVEnum response = answer.AsEnum(QVEnum());
        const QVBoundingSphere sphere = entity->GetBoundsInWorldspace(owner->GetPlanet());
        QVVector d(sphere.mCenter - c);
        const float length = d.Length();
        d.Unitize();
        // Measured to the surface of the bounding sphere: a centre 8 away with radius 3 gives 5.
        // It is negative when the effect lies inside the sphere.
        const float distance = length - static_cast<float>(sphere.mRadius);
        // The phantom is a box, so with a reach of 10 its corners are about 17 away. This test
        // cuts the overlaps back to the round reach.
        if (distance < reach && response == QVEnum("Hit"))
        {
            Target& target = AppendTarget();
            target.mEntityID = entity->GetID();
            target.mDistance = distance;
            target.mDirection = d;
            target.mCentre = sphere.mCenter;
            target.mResponse = response;
        }
    }
}

void QVPhysicsEffect::TestLinesOfSight()
{
    QVEntity* owner = FindParentEntity();
    QVWorldspaceEntity* worldOwner = FindWorldOwner(mpWorld);
    if (!owner || !worldOwner)
        return;
    const QVPreciseVector c = GetWorldTranslate();
    QVArray<QVPickResult>& picks = EffectPickList();
    for (Target& target : mTargets)
    {
        if (target.mTested)
            continue;
        QVVector v(target.mCentre - c);
        const float length = v.Length();
        v.Unitize();
        picks.Reset();
        worldOwner->PickWorld(owner, c, v, length, picks);
        bool blocked = false;
        for (const QVPickResult& pick : picks)
        {
            // Reaching the target itself ends the walk, so picks listed after it cannot block it.
            if (pick.mEntityID == target.mEntityID)
                break;
            QVEntity* hit = pick.mEntityID.IsValid() ? GetEntityHost().FindEntity(pick.mEntityID) : nullptr;
            if (!hit || hit == owner || hit->IsCharacterActor() || hit->IsProjectile())
                continue;
            // The product is the distance from the centre to the plane of the wall. At 0.5 along
            // the ray with |n . v| of 0.05 it is 0.025 and the wall is ignored; at 2 it is 0.1 and
            // the wall counts. An effect sitting right on a wall is therefore not blocked by it.
            if (hit->IsInteriorEntity() && pick.mDistance * std::abs(pick.mNormal.Dot(v)) <= QV_GRAZING_LIMIT)
                continue;
            // Things on their way out and loose debris never shelter anything.
            if (hit->IsMarkedForDestruction() || (pick.mpObject && pick.mpObject->GetMotionType() == QV_MOTION_INDEX_DEBRIS))
                continue;
            // Only the answer "Block" stops the ray; with any other the walk goes on to the next
            // pick.
            if (ScriptOfPhysicsEffect(owner).CallMethod("GetCollisionResponse", ScriptOfPhysicsEffect(hit)).AsEnum(QVEnum()) == QVEnum("Block"))
            {
                blocked = true;
                break;
            }
        }
        target.mTested = true;
        target.mReachable = !blocked;
    }
}

void QVPhysicsEffect::ApplyForces()
{
    for (const Target& target : mTargets)
    {
        // The responsible entity is never pushed, whatever the record says about damaging it.
        if (!target.mTested || !target.mReachable || target.mEntityID == mResponsibleID)
            continue;
        QVEntity* entity = GetEntityHost().FindEntity(target.mEntityID);
        QVActor* actor = entity ? entity->AsActor() : nullptr;
        if (!actor)
            continue;
        const float push = FallOff(target.mDistance, mData.mForceRadius) * mData.mForce;
        // The direction is in the planet's frame, so it is turned into the actor's own first. At
        // distance 5 with force radius 10 and force 20 the push is 15.
        actor->AddLocalAcceleration(actor->GetOrientation().TransformInverseNormal(target.mDirection.Times(push)));
    }
}

void QVPhysicsEffect::ShakeCamera()
{
    QVEntity* owner = FindParentEntity();
    QVEntityScene* scene = owner ? owner->GetScene() : nullptr;
    // The camera actor is preferred, with the controlled actor as the fallback.
    QVEntity* viewer = scene ? (scene->GetPlayerCameraActor() ? scene->GetPlayerCameraActor() : scene->GetPlayerControlledActor())
                             : nullptr;
    if (!viewer || !(mData.mCameraShake > 0.0f))
        return;
    for (const Target& target : mTargets)
    {
        // Only the viewer's own entry matters, and its line of sight is not consulted, so a wall
        // does not stop the shake.
        if (target.mEntityID != viewer->GetID())
            continue;
        const float f = QVRemapClamped(target.mDistance, 0.0f, mData.mCameraShakeRadius, 1.0f, 0.0f);
        // Fades faster than FallOff: halfway out it is 0.25 of full strength, not 0.75.
        const float amplitude = mData.mCameraShake * f * f;
        // The factor is 2 to the power -31, so a draw of 2 to the power 30 becomes 0.5. With
        // speeds from 2 to 6 that gives 4.
        const float r1 = static_cast<float>(GetEntityHost().DrawRandom()) * (1.0f / 2147483648.0f);
        const float r2 = static_cast<float>(GetEntityHost().DrawRandom()) * (1.0f / 2147483648.0f);
        const float span = mData.mCameraShakeSpeedMax - mData.mCameraShakeSpeedMin;
        ScriptOfPhysicsEffect(viewer).CallMethod("SetCameraVibrate", mData.mName.GetString(), QVVector(amplitude, amplitude, 0.0f),
                                    QVVector(mData.mCameraShakeSpeedMin + span * r2, mData.mCameraShakeSpeedMin + span * r1, 0.0f),
                                    mData.mCameraShakeBegin, mData.mCameraShakeEnd);
        // One shake is enough, so the search ends at the first match.
        return;
    }
}

void QVPhysicsEffect::ApplyDamage()
{
    QVEntity* responsible = mResponsibleID.IsValid() ? GetEntityHost().FindEntity(mResponsibleID) : nullptr;
    for (const Target& target : mTargets)
    {
        if (!target.mTested || !target.mReachable)
            continue;
        QVEntity* entity = GetEntityHost().FindEntity(target.mEntityID);
        // The responsible entity is spared unless the record allows damage to it.
        if (!entity || (!mData.mDamageResponsibleActor && target.mEntityID == mResponsibleID))
            continue;
        // At distance 2.5 with radius 10, f is 0.75 and the factor 0.9375, so a full damage of 80
        // becomes 75.
        const float damage = FallOff(target.mDistance, mData.mDamageRadius) * mData.mDamage;
        const QVVector local(entity->GetOrientation().InvertPrecise().TransformPrecise(target.mCentre));
        ScriptOfPhysicsEffect(entity).CallMethod("DamageHealth", damage, local, 1, ScriptOfPhysicsEffect(responsible));
    }
}
