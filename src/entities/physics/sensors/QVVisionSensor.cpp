/*
 * Finds what an actor or camera can see, in two passes run by RefreshSight. The first takes the
 * entities overlapping a box around the view pyramid, drops those that do not count, and scores
 * the rest by how central and how near they are. The second casts a ray at each candidate and
 * copies those it reaches to mVisible, which IsVisible searches. Both lists run from the highest
 * score down and hold until the next RefreshSight. The box comes from the pose last stored by
 * SetHavokTransform, while scores and rays start from the parent's own pose.
 */
#include "entities/physics/sensors/QVVisionSensor.h"

#include "entities/entity/QVCameraEntity.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityScene.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "entities/entity/actors/QVActor.h"
#include "entities/physics/shapes/QVPhysicsConversions.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "entities/physics/world/QVPhysicsWorldOwner.h"
#include "entities/physics/world/QVPickResult.h"
#include "entities/physics/sensors/QVPhysicsVisionShape.h"
#include "platform/physics/QVKitAabbPhantom.h"

#include "runtime/math/QVMathConstants.h"
#include "runtime/math/QVScalarMath.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr uint32_t QV_VISION_FILTER_INFO = QVKitMakeFilterInfo(QV_LAYER_EFFECT, 0);

// The rays of every vision sensor go into this one list, emptied before each ray. Gameplay
// thread only.
QVArray<QVPickResult>& VisionPickList()
{
    static QVArray<QVPickResult> list(16);
    return list;
}

// The worldspace entity that owns the sensor's physics world.
QVWorldspaceEntity* FindVisionWorldOwner(QVPhysicsWorld* inWorld)
{
    QVPhysicsWorldOwner* owner = inWorld ? inWorld->GetOwner() : nullptr;
    // Null when the owner frame is not a worldspace entity; both sight passes then end without
    // results.
    return owner ? dynamic_cast<QVWorldspaceEntity*>(owner->GetOwnerFrame()) : nullptr;
}
} // namespace

QVVisionSensor::QVVisionSensor() : mCandidates(1), mVisible(1) {}

QVVisionSensor::~QVVisionSensor()
{
    mCandidates.Clear();
    mVisible.Clear();
}

void QVVisionSensor::CreateShape()
{
    if (mpShape)
        return;
    QVSmartReference<QVPhysicsVisionShape> shape(new QVPhysicsVisionShape());
    // One angle serves both ways, so the far face is square. The pyramid is built only while there
    // is no shape, so range and angle must be set before that.
    shape->BuildFrustum(mRange, mConeAngle, mConeAngle);
    SetShape(shape.Get());
}

void QVVisionSensor::CreateHavok()
{
    CreateShape();
    if (!mpWorld || mpAabbPhantom)
        return;
    QVAABB box;
    ComputeAabb(box, GetWorldLocalTransform());
    SetKitAabbPhantom(QVKitAabbPhantom::Create(QVConvertVectorToHavok(box.mMin), QVConvertVectorToHavok(box.mMax), QV_VISION_FILTER_INFO));
}

void QVVisionSensor::SetHavokTransform(const QVTransform& inWorldLocal)
{
    mTransform = inWorldLocal;
}

void QVVisionSensor::UpdateWorldTransform()
{
    // The pose only feeds the next update's box: it is taken on every world-transform update.
    mPoseDirty = true;
    QVPhysicsPhantom::UpdateWorldTransform();
}

void QVVisionSensor::SetParent(QVObject* inParent)
{
    // The base links the new parent first, because FindParentActor below searches from it. Without
    // an actor the cone angle keeps its earlier value.
    QVPhysicsPhantom::SetParent(inParent);
    mAttachedToCamera = inParent && inParent->IsCameraEntity();
    mSeePlayerInOtherRooms = false;
    QVActor* actor = FindParentActor();
    if (!actor)
        return;
    const QVScriptVar& script = actor->GetScript();
    mSeePlayerInOtherRooms = script.GetBool("HACKSeePlayerInOtherRooms", false);
    mConeAngle = script.GetFloat("HACKVisionConeAngleDegrees", 90.0f) * QV_DEGREES_TO_RADIANS;
}

void QVVisionSensor::RefreshSight()
{
    // Both lists are emptied before anything can return early, so a sensor without world, owner or
    // phantom sees nothing rather than old results. The box then has to move before its overlaps
    // are asked for, and candidates must exist before the rays.
    ClearSightList(mCandidates);
    mCandidatesRefreshed = 1;
    ClearSightList(mVisible);
    mVisibleRefreshed = 1;
    if (mpAabbPhantom)
    {
        QVAABB box;
        ComputeAabb(box, mTransform);
        mpAabbPhantom->SetAabb(QVConvertVectorToHavok(box.mMin), QVConvertVectorToHavok(box.mMax));
    }
    UpdateCandidates();
    TestLinesOfSight();
}

void QVVisionSensor::ComputeAabb(QVAABB& outBox, const QVTransform& inTransform) const
{
    outBox.SetEmpty();
    // AsVisionShape is not const and returns the convex base, hence the two casts; the shape is
    // only read. Without a vision shape the box stays empty.
    const auto* shape = mpShape ? static_cast<const QVPhysicsVisionShape*>(const_cast<QVPhysicsShape*>(mpShape.Get())->AsVisionShape()) : nullptr;
    if (!shape)
        return;
    // The upright box around the five turned corners holds more than the pyramid itself, so
    // UpdateCandidates still has to test direction and score.
    for (const QVVector& vertex : shape->GetFrustumVertices())
        outBox.AddPoint(inTransform.Transform(vertex));
}

void QVVisionSensor::UpdateCandidates()
{
    QVEntity* owner = FindParentEntity();
    QVObject* parent = GetParent();
    QVWorldspaceEntity* worldOwner = FindVisionWorldOwner(mpWorld);
    if (!mpWorld || !owner || !parent || !worldOwner || !mpAabbPhantom)
        return;
    QVEntity* room = owner->GetCurrentRoom();
    // A player-controlled actor that is no character is dropped; the null player then matches no
    // entity in the other-rooms test.
    QVEntity* player = owner->GetScene() ? owner->GetScene()->GetPlayerControlledActor() : nullptr;
    if (player && !player->IsCharacterActor())
        player = nullptr;

    const QVTransform& eye = parent->GetOrientation();
    const QVPreciseVector& p = eye.mTranslation;
    const QVVector forward = eye.GetForward();
    const QVVector up = eye.GetUp();
    const QVVector right = eye.GetRight();
    const float sine = std::sin(mConeAngle * 0.5f);
    QVWorldspaceEntity* planet = owner->GetPlanet();

    static thread_local std::vector<QVKitCollidable*> overlaps;
    overlaps.clear();
    mpAabbPhantom->GetOverlaps(overlaps);
    for (QVKitCollidable* collidable : overlaps)
    {
        QVEntity* entity = QVGetEntityFromCollidable(collidable);
        if (!entity || entity->GetIgnoreNPCVision() || entity->IsInteriorEntity() || entity->IsRoomEntity() ||
            entity->IsProjectile())
            continue;
        // An entity counts in the owner's room, which includes both having no room. A door may
        // belong to another room as long as the owner's room contains it, and the player passes
        // from anywhere if the script allows it.
        const bool counts = entity->GetCurrentRoom() == room ||
                            (entity->IsDoorEntity() && room && room->ContainsEntity(*entity)) ||
                            (mSeePlayerInOtherRooms && entity == player);
        if (!counts)
            continue;

        const QVPreciseVector centre = entity->GetBoundsInWorldspace(planet).mCenter;
        QVVector v(centre - p);
        const float d = v.Length();
        v.Unitize();
        // Falls from 1 at distance 0 to 0.5 at 10 and 0.25 at 30. It never reaches 0, so distance
        // alone lowers a candidate's rank but does not remove it.
        const float nearness = 10.0f / (10.0f + d);
        // ConeScore sees only the sideways part of the direction, so a target straight behind
        // would score like one straight ahead without this test.
        if (v.Dot(forward) <= 0.0f)
            continue;
        const QVCameraEntity* camera = mAttachedToCamera ? parent->AsCameraEntity() : nullptr;
        const float score = camera ? ScreenScore(centre, *camera, worldOwner) : ConeScore(v, up, right, sine);
        const float weighted = score * nearness;
        if (weighted > 0.0f)
        {
            SightRecord record;
            record.mEntityID = entity->GetID();
            record.mDistance = d;
            record.mCentre = centre;
            InsertSorted(mCandidates, record, weighted);
        }
    }
}

void QVVisionSensor::TestLinesOfSight()
{
    QVEntity* owner = FindParentEntity();
    QVObject* parent = GetParent();
    QVWorldspaceEntity* worldOwner = FindVisionWorldOwner(mpWorld);
    if (!owner || !parent || !worldOwner)
        return;
    const QVPreciseVector p = parent->GetWorldTranslate();
    QVArray<QVPickResult>& hits = VisionPickList();
    for (const SightRecord& record : mCandidates)
    {
        QVVector v(record.mCentre - p);
        const float length = v.Length();
        v.Unitize();
        worldOwner->PickWorld(owner, p, v, length, hits);
        // The first blocking hit ends the walk, so the hits must come nearest first. A ray that
        // never hits the target itself leaves it out of mVisible.
        for (const QVPickResult& hit : hits)
        {
            // A hit on the target (by its identifier: a target that is gone is never hit).
            if (record.mEntityID.IsValid() && hit.mEntityID == record.mEntityID)
            {
                InsertSorted(mVisible, record, record.mScore);
                break;
            }
            // Characters (the owner among them) and projectiles do not block the view.
            QVEntity* hitEntity = hit.mpObject ? hit.mpObject->GetPhysicsEntity() : nullptr;
            // A hit that leads to no entity blocks the view like a solid one.
            if (hitEntity && (hitEntity == owner || hitEntity->IsProjectile() || IsCharacterPart(*hitEntity)))
                continue;
            break;
        }
    }
    // The list is static, so it is emptied here to keep no object pointers after the pass.
    hits.Reset();
}

bool QVVisionSensor::IsCharacterPart(QVEntity& inEntity)
{
    if (inEntity.IsCharacterActor())
        return true;
    // Anything parented below a character counts as part of it and lets the ray through.
    QVActor* actor = inEntity.FindParentActor();
    return actor && actor->IsCharacterActor();
}

float QVVisionSensor::ConeScore(const QVVector& inDirection, const QVVector& inUp, const QVVector& inRight, float inSine)
{
    const float a = std::fabs(inUp.Dot(inDirection));
    const float b = std::fabs(inRight.Dot(inDirection));
    // For a unit direction the root is the sine of the angle off the forward axis. With a 90
    // degree cone inSine is 0.707, so a target 30 degrees off (0.5) scores about 0.29, and one on
    // the edge scores 0.
    return QVRemapClamped(std::sqrt(a * a + b * b), inSine, 0.0f, 0.0f, 1.0f);
}

float QVVisionSensor::ScreenScore(const QVPreciseVector& inPoint, const QVCameraEntity& inCamera, QVWorldspaceEntity* inWorldspace)
{
    const QVVector screen = inCamera.GetScreenPosForPoint(inWorldspace, inPoint);
    // The larger offset decides, so equal scores form squares around the screen centre: (0.25,
    // -0.1) gives 0.25 and a score of 0.5, while 0.5 or more gives 0.
    const float g = std::max(std::fabs(screen.x), std::fabs(screen.y));
    return QVRemapClamped(g, 0.0f, 0.5f, 1.0f, 0.0f);
}

void QVVisionSensor::InsertSorted(QVArray<SightRecord>& ioList, const SightRecord& inRecord, float inScore)
{
    SightRecord record = inRecord;
    record.mScore = inScore;
    int32_t index = 0;
    // Passing equal scores keeps ties in order of arrival: 0.5 put into 0.8, 0.5, 0.2 lands at
    // index 2. Candidates that pass the ray test therefore keep their order in mVisible.
    while (index < ioList.GetCount() && ioList[index].mScore >= inScore)
        ++index;
    ioList.Insert(index, record);
}

void QVVisionSensor::ClearSightList(QVArray<SightRecord>& ioList)
{
    for (SightRecord& record : ioList)
        record = SightRecord();
    ioList.Reset();
}

bool QVVisionSensor::IsVisible(QVID inID) const
{
    // An invalid identifier is never found, since TestLinesOfSight admits only valid ones.
    for (const SightRecord& record : mVisible)
        if (record.mEntityID == inID)
            return true;
    return false;
}
