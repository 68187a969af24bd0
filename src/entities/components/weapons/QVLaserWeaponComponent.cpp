/*
 * Runs a held beam weapon as a two-state machine, idle and firing. Update reads the trigger from
 * the holding actor's script, settles energy and cooldown, and while firing casts a ray, deals
 * damage and stores the resulting beam length. UpdateBeams, called from PostUpdate, then turns the
 * gun, places the beam entities at the muzzle and posts the stored lengths to the render side, so
 * it has to follow Update to show the current frame's hit. The two halves share the beam
 * identifiers and the two lengths; entities are looked up again by identifier instead of being
 * held by pointer.
 */
#include "entities/components/weapons/QVLaserWeaponComponent.h"

#include "entities/capabilities/QVActorFace.h"
#include "entities/components/QVComponentLookup.h"
#include "entities/components/equipment/QVPlayerEnergy.h"
#include "entities/entity/QVCameraEntity.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityObjectOps.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "entities/entity/actors/QVActor.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "runtime/containers/QVArray.h"
#include "runtime/context/QVMessage.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/math/QVScalarMath.h"
#include "runtime/script/QVScriptVar.h"

namespace
{
// The render context's beam messages (the render side declares them): (scene QVID, beam QVID,
// animation name) when a beam is made, (scene QVID, beam QVID, target length, shown length) every
// post-update.
const QVEnum QV_LASER_WEAPON_BEAM_ANIMATION_MESSAGE("QV_MESSAGE_PLAY_BEAM_ANIMATION");
const QVEnum QV_LASER_WEAPON_BEAM_UPDATE_MESSAGE("QV_MESSAGE_UPDATE_BEAM");

// Index i here belongs to slot i of mBeamOffsets and mBeamIDs, so the order decides which beam
// gets which offset.
const char* const QV_BEAM_OFFSET_KEYS[3] = {"Beam1Offset", "Beam2Offset", "Beam3Offset"};

// The holder of the weapon: its first ancestor that is an actor, the character that actor is,
// and the character's camera. Any of them may be missing.
struct LaserWeaponHolder
{
    QVEntity* actor = nullptr;
    QVEntity* character = nullptr;
    QVEntity* camera = nullptr;
};

LaserWeaponHolder FindHolderLaserWeapon(QVEntity& ioWeapon)
{
    LaserWeaponHolder holder;
    // The walk starts at the parent, so the weapon itself is not considered. It stops at the
    // nearest actor even when that actor is no character; character and camera then stay null
    // although a character might sit higher up.
    for (QVObject* ancestor = ioWeapon.GetParent(); ancestor; ancestor = ancestor->GetParent())
    {
        if (ancestor->IsActor())
        {
            holder.actor = ancestor->AsEntity();
            break;
        }
    }
    // AsCharacterActor serves purely as a test: character and actor end up as the same pointer. A
    // camera is therefore found only together with a character.
    if (holder.actor && holder.actor->AsCharacterActor())
    {
        holder.character = holder.actor;
        const QVActorFace* face = holder.character->GetActorFace();
        holder.camera = face ? face->GetCameraEntity() : nullptr;
    }
    return holder;
}

// Turns a possibly missing entity into a script value, a default-constructed one for null, so
// callers need no branch of their own.
QVScriptVar ScriptOfLaserWeapon(const QVEntity* inEntity)
{
    return inEntity ? inEntity->GetScript() : QVScriptVar();
}
} // namespace

bool QVLaserWeaponComponent::Init(QVEntity& ioWeapon)
{
    const QVScriptVar& script = ioWeapon.GetScript();
    mBeamRange = script.GetFloat("BeamRange", mBeamRange);
    mCooldownTime = script.GetFloat("CooldownTime", mCooldownTime);
    mEnergyUseRate = script.GetFloat("EnergyUseRate", mEnergyUseRate);
    mBeamAnimation = script.GetEnum("BeamAnimation", mBeamAnimation);
    for (int32_t i = 0; i < 3; ++i)
        mBeamOffsets[i] = script.GetVector(QV_BEAM_OFFSET_KEYS[i], mBeamOffsets[i], true);
    // Has to come after CooldownTime is read, or the timer would be filled to the old value.
    mCooldownTimer = mCooldownTime;
    return true;
}

float QVLaserWeaponComponent::GetRechargeFactor() const
{
    // With a cooldown of 2 s and 0.5 s on the timer this gives 0.25. The timer stands at 0 during
    // firing because Update advances it only in the idle state.
    return QVRemapClamped(mCooldownTimer, 0.0f, mCooldownTime, 0.0f, 1.0f);
}

void QVLaserWeaponComponent::Update(QVEntity& ioWeapon, float inSeconds)
{
    QVEntityHost& host = ioWeapon.GetHost();
    const LaserWeaponHolder holder = FindHolderLaserWeapon(ioWeapon);
    bool using_ = false;
    if (holder.actor)
    {
        // Anything other than a boolean answer, such as from a script without the method, counts
        // as trigger released.
        const QVScriptVar answer = ScriptOfLaserWeapon(holder.actor).CallMethod("IsUsingHeldItem");
        using_ = answer.IsBool() && answer.AsBool(false);
    }

    // Energy: a firing weapon pays every frame; an idle one pays from the frame after its
    // cooldown has passed (the frame that starts firing looks at the timer before it advances).
    if (using_ && (mState == 1 || mCooldownTimer > mCooldownTime))
    {
        // A weapon without a character, or a character without an energy pool, fires for free.
        QVPlayerEnergy* energy = holder.character ? QVFindComponent<QVPlayerEnergy>(*holder.character) : nullptr;
        // The price scales with frame time: a rate of 10 over a 0.05 s frame asks for 0.5 energy.
        // A failed payment clears using_, which keeps an idle weapon from starting and makes a
        // firing one stop further down.
        if (energy && !energy->Pay(mEnergyUseRate * inSeconds, 1.0f))
        {
            // The flag limits the sound to once per run of failed payments; the else branch below
            // rearms it when the trigger is released or the cooldown is still running.
            if (!mNoEnergySoundPlayed)
            {
                host.PlaySound("LaserNoEnergy", 1.0f, &ioWeapon, QVVector(0.0f, 0.0f, 0.0f));
                mNoEnergySoundPlayed = true;
            }
            using_ = false;
        }
    }
    else
        mNoEnergySoundPlayed = false;

    if (mState == 0)
    {
        // Advancing before the test lets the weapon start in the very frame that crosses the
        // limit. With a cooldown of 1.0, a timer of 0.95 and a 0.1 s frame, the energy check above
        // saw 0.95 and charged nothing, while the test below sees 1.05 and fires.
        mCooldownTimer += inSeconds;
        if (mCooldownTimer > mCooldownTime && using_)
        {
            mState = 1;
            host.PlaySound("LaserShoot", 0.66f, &ioWeapon, QVVector(0.0f, 0.0f, 0.0f));
            mCooldownTimer = 0.0f;
            mShownLength = 0.0f;
            // A slot may receive QVID::None() when creation fails. UpdateBeams and DestroyBeams
            // skip such slots, so the weapon still fires and deals damage with fewer visible
            // beams.
            for (QVID& id : mBeamIDs)
                id = CreateBeam(ioWeapon);
        }
    }

    QVPickResult hit;
    QVEntity* hitEntity = nullptr;
    // Taken once, before the stop handling changes mState. A frame that begins firing already
    // casts its ray, and the frame that ends firing still casts and damages one last time.
    const bool firing = mState == 1;
    if (firing && holder.camera)
    {
        // Full range is the length for a miss; an accepted hit shortens it below. Without a camera
        // this block is skipped and the previous length stays.
        mTargetLength = mBeamRange;
        const QVPickResult cast = CastBeam(ioWeapon, *holder.camera);
        if (QVEntity* found = cast.mEntityID.IsValid() ? host.FindEntity(cast.mEntityID) : nullptr)
        {
            hit = cast;
            hitEntity = found;
            mTargetLength = cast.mDistance;
        }
        // The script's damage is per second: 50 over a 0.02 s frame deals 1. A non-numeric, zero
        // or negative answer deals none, but smoke and sparks still appear.
        const QVScriptVar damageValue = ioWeapon.GetScript().CallMethod("GetDamage");
        const float damage = damageValue.IsNumber() ? static_cast<float>(damageValue.AsDouble(0.0)) : 0.0f;
        if (damage > 0.0f && hitEntity)
            ScriptOfLaserWeapon(hitEntity).CallMethod("DamageHealth", damage * inSeconds, QVVector(0.0f, 0.0f, 0.0f), 1,
                                           ScriptOfLaserWeapon(holder.character), false);
        const QVVector particlePos = ioWeapon.GetScript().GetVector("ParticlePos", QVVector(0.0f, 0.0f, 0.0f), true);
        ioWeapon.SetParticleSystemDirected(QVEnum("LaserSmoke"), QVEnum("GunLaserSmoke"), 1.0f, particlePos,
                                           QVVector(0.0f, 1.0f, 0.0f));
        ioWeapon.SetBeamLength(QVEnum("LaserSmoke"), mTargetLength);
    }
    if (firing)
    {
        // Covers both a released trigger and a failed payment. DestroyBeams clears the identifiers
        // at once, so the UpdateBeams call that follows finds no beams to move or report.
        if (!using_)
        {
            ioWeapon.GetLocalTransform().SetRotation(QVMakeRotationMatrix(0.0f, 0.0f, 0.0f));
            mState = 0;
            mCooldownTimer = 0.0f;
            DestroyBeams();
        }
        mShownLength = mTargetLength;
        // The sparks hang in the hit's worldspace, where the pick's position and normal are given.
        if (QVWorldspaceEntity* worldspace = hitEntity ? hitEntity->GetPlanet() : nullptr)
            worldspace->SetParticleSystemDirected(QVEnum("Impact"), QVEnum("LaserGunImpact"), 1.0f, QVVector(hit.mPosition),
                                                  hit.mNormal);
    }
}

QVPickResult QVLaserWeaponComponent::CastBeam(QVEntity& ioWeapon, QVEntity& ioCamera)
{
    QVPickResult result;
    // The entity carrying the camera is the shooter; its own body may lie on the ray and is passed
    // over in the loop.
    QVEntity* shooter = ioCamera.FindParentEntity();
    QVWorldspaceEntity* planet = ioCamera.GetPlanet();
    // The empty result has no valid entity identifier, which Update treats as a miss.
    if (!ioCamera.GetScene() || !planet)
        return result;
    // One ray stands for all three beams: it leaves the muzzle without any beam offset and runs in
    // the camera's forward direction, not the gun's. The offsets affect only where beams are
    // drawn.
    const QVPreciseVector origin = GetParticleTransform(ioWeapon, QVVector(0.0f, 0.0f, 0.0f)).mTranslation;
    const QVVector direction = ioCamera.GetOrientation().GetForward();
    QVArray<QVPickResult> picks(16);
    planet->PickWorld(&ioCamera, origin, direction, mBeamRange, picks);
    for (const QVPickResult& pick : picks)
    {
        QVEntity* entity = pick.mEntityID.IsValid() ? ioWeapon.GetHost().FindEntity(pick.mEntityID) : nullptr;
        // A pick of an unknown entity cannot be answered by a script: it is passed over.
        if (!entity || entity == shooter)
            continue;
        // The weapon's script can let the beam pass through an entity by answering a string other
        // than "Hit". An answer that is no string accepts the pick. The first accepted pick in
        // list order ends the search.
        const QVScriptVar answer = ioWeapon.GetScript().CallMethod("OnProjectileCollision", entity->GetScript());
        if (answer.IsString() && answer.AsEnum("Hit") != QVEnum("Hit"))
            continue;
        result = pick;
        break;
    }
    return result;
}

QVTransform QVLaserWeaponComponent::GetParticleTransform(QVEntity& ioWeapon, const QVVector& inOffset)
{
    // The offset is added in the weapon's own space before the world transform is applied, so a
    // ParticlePos of (0, 1, 0) with offset (0.1, 0, 0) gives the local point (0.1, 1, 0), which
    // then turns with the gun. The weapon's world transform must be current.
    const QVVector particlePos = ioWeapon.GetScript().GetVector("ParticlePos", QVVector(0.0f, 0.0f, 0.0f), true);
    QVTransform muzzle;
    muzzle.SetTranslate(particlePos + inOffset);
    return ioWeapon.GetOrientation().ComposePrecise(muzzle);
}

QVID QVLaserWeaponComponent::CreateBeam(QVEntity& ioWeapon)
{
    // The beam is a plain world object beside the weapon carrying beam geometry, which the render
    // side shapes from the animation and length messages.
    const QVScriptVar beamClass = ioWeapon.GetHost().GetClassTable("QVWorldObject");
    // A missing class table, a failed "New" or a refused sibling all end in the same null beam and
    // the None answer below.
    const QVScriptVar instance = beamClass.IsTable() ? beamClass.CallMethod("New") : QVScriptVar();
    QVEntity* beam = instance.IsTable() ? ioWeapon.AddEntitySibling(instance) : nullptr;
    if (!beam)
        return QVID::None();
    beam->SetObject3D(QVEntityObjectOps::Get().CreateBeam().Get());
    beam->Attach3D();
    QVMessage* message = beam->MakeEntityMessage(QV_LASER_WEAPON_BEAM_ANIMATION_MESSAGE);
    message->AddArgument(mBeamAnimation);
    ioWeapon.GetHost().PostRenderMessage(message);
    return beam->GetID();
}

void QVLaserWeaponComponent::DestroyBeams()
{
    for (QVID& id : mBeamIDs)
    {
        if (!id.IsValid())
            continue;
        if (QVEntity* beam = GetHost().FindEntity(id))
            beam->MarkForDestruction();
        // Cleared even when the entity is already gone, so a repeated call, such as OnDestroy
        // after firing has ended, finds nothing left to do.
        id = QVID::None();
    }
}

void QVLaserWeaponComponent::UpdateBeams(QVEntity& ioWeapon)
{
    const LaserWeaponHolder holder = FindHolderLaserWeapon(ioWeapon);
    // The world orientations read below must include this frame's movement of the holder.
    ioWeapon.UpdateTransformsAndBounds();
    QVCameraEntity* camera = holder.camera ? holder.camera->AsCameraEntity() : nullptr;
    if (!holder.camera)
        return;

    // The gun points at what the camera looks at, turning about its holder's up axis.
    const QVPickResult* lookAt = camera ? &camera->GetLookAt() : nullptr;
    // With nothing under the view, or a camera entity that is no QVCameraEntity, the gun returns
    // to its rest pose, aligned with its parent.
    if (!lookAt || !lookAt->mEntityID.IsValid())
        ioWeapon.GetLocalTransform().SetRotation(QVMakeRotationMatrix(0.0f, 0.0f, 0.0f));
    else
    {
        const QVObject* parent = ioWeapon.GetParent();
        const QVTransform parentWorld = parent ? parent->GetOrientation() : QVTransform();
        QVTransform world = ioWeapon.GetOrientation();
        const QVVector toTarget(lookAt->mPosition - world.mTranslation);
        // A target exactly at the gun's origin gives no direction to build a rotation from, so the
        // present rotation is kept.
        if (!toTarget.IsZero())
        {
            world.SetRotation(QVMakeRotationMatrix(QVAnglesFromForwardUp(toTarget, parentWorld.GetUp())));
            // The aim is worked out in world space, but the entity stores a transform relative to
            // its parent, hence the conversion back. Only the rotation of world was replaced, so
            // the gun keeps its place.
            ioWeapon.SetLocalTransform(parentWorld.GetTransformTo(world));
        }
    }
    // Needed a second time: the muzzle points computed in the loop depend on the rotation just
    // set.
    ioWeapon.UpdateTransformsAndBounds();

    for (int32_t i = 0; i < 3; ++i)
    {
        QVEntity* beam = mBeamIDs[i].IsValid() ? ioWeapon.GetHost().FindEntity(mBeamIDs[i]) : nullptr;
        if (!beam)
            continue;
        beam->SetLocalTransform(GetParticleTransform(ioWeapon, mBeamOffsets[i]));
        beam->UpdateWorldTransform();
        beam->ValidateTransform(false);
        QVMessage* message = beam->MakeEntityMessage(QV_LASER_WEAPON_BEAM_UPDATE_MESSAGE);
        message->AddArgument(mTargetLength);
        message->AddArgument(mShownLength);
        ioWeapon.GetHost().PostRenderMessage(message);
    }
}
