/*
 * Owns one kit world and lists the physics objects in it by kind, holding them through smart
 * references. Adding an object lists it and puts its kit body or phantom into the kit world;
 * removing undoes both. Terrains differ: they stay listed while out of bounds, and their body goes
 * in once it fits. SetOwner empties the lists, changes the owner and refreshes the same objects
 * against it. CreateWorld has to come before the adds, since without a kit world objects are only
 * listed. Step advances the kit, and EndSteps then records the leftover time and updates the
 * sensors.
 */
#include "entities/physics/world/QVPhysicsWorld.h"

#include "entities/physics/world/QVBroadPhaseBorder.h"
#include "entities/physics/shapes/QVPhysicsConversions.h"
#include "entities/physics/bodies/QVPhysicsObject.h"
#include "entities/physics/bodies/QVPhysicsTerrain.h"
#include "entities/physics/world/QVPhysicsWorldOwner.h"
#include "platform/physics/QVKitBody.h"
#include "platform/physics/QVKitGroupFilter.h"
#include "platform/physics/QVKitAabbPhantom.h"
#include "platform/physics/QVKitShapePhantom.h"
#include "platform/physics/QVKitWorld.h"
#include "runtime/core/QVErrorReporter.h"

#include <cmath>

namespace
{
// Layer pairs that never collide (each both ways).
struct QVLayerPairs
{
    uint32_t mLayer;
    // Slots a row leaves out are zero, and CreateWorld skips zeros; layer 0 therefore cannot be
    // disabled through this table.
    uint32_t mOthers[12];
};

// A pair such as 1 and 3 stands in both rows, so letting it collide again means deleting both
// entries. A layer listed in its own row, such as 7, does not meet itself.
constexpr QVLayerPairs QV_DISABLED_LAYER_PAIRS[] = {
    {1, {3, 4, 7, 8, 10, 12}},
    {2, {4, 10, 12}},
    {3, {1, 4, 10, 12}},
    {4, {1, 2, 3, 10, 12, 14}},
    {5, {8, 10, 12}},
    {6, {7, 10, 12}},
    {7, {1, 6, 7, 8, 9, 10, 12}},
    {8, {1, 5, 7, 8, 9, 10, 12}},
    {9, {7, 8, 9, 10, 11, 12}},
    {10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}},
    {11, {9}},
    {12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14}},
    {14, {4, 12}},
};

// The pair pools of an interior's world, made in the gameplay frame that attaches the interior:
// its rooms are fixed and meet nothing fixed, so only its few moving bodies make pairs (about 20
// in the default building's interior while the player walks in it). Pairs beyond the pool come
// from the heap. The scene's world keeps Bullet's 4096, made once when the game starts.
constexpr int32_t QV_SMALL_WORLD_PAIR_POOL = 32;
} // namespace

QVPhysicsWorld::QVPhysicsWorld() = default;

QVPhysicsWorld::~QVPhysicsWorld()
{
    // The order matters: the objects leave while the kit world still exists, and the filter and
    // border go last because the kit world was given raw pointers to them.
    RemoveAllObjects();
    if (mpKitWorld)
    {
        mpKitWorld->SetBorderListener(nullptr);
        mpKitWorld->Destroy();
        mpKitWorld = nullptr;
    }
    mpFilter.reset();
    mpBorder.reset();
}

bool QVPhysicsWorld::IsActive() const
{
    return mpOwner && mpOwner->IsPhysicsReady();
}

void QVPhysicsWorld::CreateWorld(bool inSmall)
{
    // A second call does nothing, even if it asks for the other size.
    if (mpKitWorld)
        return;
    // Half the box's edge: a small world spans 2000 with a quarter extent of 250, a large one
    // 50000 with 6250.
    mHalfExtent = inSmall ? 1000.0 : 25000.0;
    mQuarterExtent = 0.25 * mHalfExtent;

    mpFilter = std::make_unique<QVKitGroupFilter>();
    for (const QVLayerPairs& pairs : QV_DISABLED_LAYER_PAIRS)
        for (uint32_t other : pairs.mOthers)
            if (other != 0)
                mpFilter->DisableLayerPair(pairs.mLayer, other);

    // The box is computed in doubles around the centre, then stored as floats.
    QVKitWorldDesc desc;
    const QVPreciseVector half(mHalfExtent, mHalfExtent, mHalfExtent);
    desc.mMin = QVConvertVectorToHavok(mCentre - half);
    desc.mMax = QVConvertVectorToHavok(mCentre + half);
    desc.mGravity = {0.0f, 0.0f, 0.0f}; // gravity comes from the gravity actions
    desc.mContinuous = true;
    desc.mpFilter = mpFilter.get();
    if (inSmall)
        desc.mPairPoolSize = QV_SMALL_WORLD_PAIR_POOL;
    mpKitWorld = QVKitWorld::Create(desc);
    mpBorder = std::make_unique<QVBroadPhaseBorder>(this);
    mpKitWorld->SetBorderListener(mpBorder.get());
}

void QVPhysicsWorld::SetOwner(QVPhysicsWorldOwner* inOwner)
{
    if (!inOwner)
    {
        QV_REPORT_ERROR("Assertion failed: inOwner");
        return;
    }
    if (inOwner == mpOwner)
        return;
    // Copies hold the objects while the lists are emptied.
    const QVArray<QVSmartReference<QVPhysicsObject>> bodies = mBodies, actors = mActors, terrains = mTerrains,
                                                     projectiles = mProjectiles, phantoms = mPhantoms;
    // The objects leave while the old owner is still set; only then is that owner released and
    // replaced.
    RemoveAllObjects();
    if (mpOwner)
        mpOwner->ReleasePhysics(*this);
    mpOwner = inOwner;
    UpdateCentre();
    mpOwner->RefreshPhysics(*this);
    // RemoveAllObjects released each object from this world; Refresh is the way back, and it runs
    // once the owner and centre are the new ones.
    for (const auto* list : {&bodies, &actors, &terrains, &projectiles, &phantoms})
        for (const QVSmartReference<QVPhysicsObject>& object : *list)
            object->Refresh(this);
    mpOwner->AttachPendingTerrains(*this);
}

// --- membership ---

void QVPhysicsWorld::AddOnce(QVArray<QVSmartReference<QVPhysicsObject>>& ioList, QVPhysicsObject* inObject)
{
    // Makes no duplicate test itself: callers check the list first.
    ioList.Add(QVSmartReference<QVPhysicsObject>(inObject));
}

int32_t QVPhysicsWorld::RemoveFrom(QVArray<QVSmartReference<QVPhysicsObject>>& ioList, QVPhysicsObject* inObject)
{
    // Returns the index the entry had, which RemovePhantom compares with its cursors, or -1 if it
    // was not listed.
    for (int32_t i = 0; i < ioList.GetCount(); ++i)
        if (ioList[i].Get() == inObject)
        {
            ioList.RemoveAt(i);
            return i;
        }
    return -1;
}

namespace
{
bool IsListed(const QVArray<QVSmartReference<QVPhysicsObject>>& inList, const QVPhysicsObject* inObject)
{
    for (const QVSmartReference<QVPhysicsObject>& entry : inList)
        if (entry.Get() == inObject)
            return true;
    return false;
}
} // namespace

void QVPhysicsWorld::AddKitBody(QVPhysicsObject* inObject)
{
    if (QVKitBody* body = inObject->GetKitBody(); body && mpKitWorld)
    {
        // Set before the add, because contact and border callbacks find the physics object through
        // the collidable's user object.
        body->SetUserObject(inObject);
        mpKitWorld->AddBody(body);
    }
}

void QVPhysicsWorld::RemoveKitBody(QVPhysicsObject* inObject)
{
    // Inside a step the kit postpones the removal (and re-checks it then), so an add made
    // earlier in the same step is undone too.
    if (QVKitBody* body = inObject->GetKitBody(); body && mpKitWorld && (body->GetWorld() == mpKitWorld || mpKitWorld->IsLocked()))
        mpKitWorld->RemoveBody(body);
}

void QVPhysicsWorld::AddKitPhantom(QVPhysicsObject* inObject)
{
    // An object may carry a shape phantom, a box phantom or both; each is handled by itself.
    if (QVKitShapePhantom* phantom = inObject->GetKitPhantom(); phantom && mpKitWorld)
    {
        phantom->SetUserObject(inObject);
        mpKitWorld->AddPhantom(phantom);
    }
    if (QVKitAabbPhantom* box = inObject->GetKitAabbPhantom(); box && mpKitWorld)
    {
        box->SetUserObject(inObject);
        mpKitWorld->AddAabbPhantom(box);
    }
}

void QVPhysicsWorld::RemoveKitPhantom(QVPhysicsObject* inObject)
{
    if (QVKitShapePhantom* phantom = inObject->GetKitPhantom(); phantom && mpKitWorld)
        mpKitWorld->RemovePhantom(phantom);
    if (QVKitAabbPhantom* box = inObject->GetKitAabbPhantom(); box && mpKitWorld)
        mpKitWorld->RemoveAabbPhantom(box);
}

void QVPhysicsWorld::AddListed(QVArray<QVSmartReference<QVPhysicsObject>>& ioList, QVPhysicsObject* inObject,
                               void (QVPhysicsWorld::*inAddKit)(QVPhysicsObject*))
{
    // Null and objects already listed are ignored, so the kit add runs once per stay in the list.
    // The member pointer chooses between body and phantom handling.
    if (!inObject || IsListed(ioList, inObject))
        return;
    AddOnce(ioList, inObject);
    (this->*inAddKit)(inObject);
}

void QVPhysicsWorld::RemoveListed(QVArray<QVSmartReference<QVPhysicsObject>>& ioList, QVPhysicsObject* inObject,
                                  void (QVPhysicsWorld::*inRemoveKit)(QVPhysicsObject*))
{
    if (!inObject || !IsListed(ioList, inObject))
        return;
    // The list entry may be the last reference; this one keeps the object alive until it has left
    // both the kit world and the list.
    QVSmartReference<QVPhysicsObject> hold(inObject);
    (this->*inRemoveKit)(inObject);
    RemoveFrom(ioList, inObject);
}

void QVPhysicsWorld::AddBody(QVPhysicsObject* inBody)
{
    AddListed(mBodies, inBody, &QVPhysicsWorld::AddKitBody);
}

void QVPhysicsWorld::RemoveBody(QVPhysicsObject* inBody)
{
    RemoveListed(mBodies, inBody, &QVPhysicsWorld::RemoveKitBody);
}

void QVPhysicsWorld::AddActor(QVPhysicsObject* inActor)
{
    AddListed(mActors, inActor, &QVPhysicsWorld::AddKitBody);
}

void QVPhysicsWorld::RemoveActor(QVPhysicsObject* inActor)
{
    RemoveListed(mActors, inActor, &QVPhysicsWorld::RemoveKitBody);
}

bool QVPhysicsWorld::IsTerrainInBounds(QVPhysicsObject* inTerrain) const
{
    const QVPhysicsTerrain* terrain = inTerrain->AsPhysicsTerrain();
    QVPreciseVector low, high;
    if (!terrain || !terrain->GetWorldAABB(low, high))
        return false;
    const double h = mHalfExtent;
    // The whole box must fit, edges included: with h at 25000, a terrain reaching x = 25000 passes
    // and one reaching 25001 does not.
    return -h <= low.x && -h <= low.y && -h <= low.z && high.x <= h && high.y <= h && high.z <= h;
}

void QVPhysicsWorld::AddTerrainIfInBounds(QVPhysicsObject* inTerrain)
{
    QVKitBody* body = inTerrain->GetKitBody();
    // A body that is already in a kit world is left there, so repeated calls add nothing twice.
    if (!body || body->GetWorld())
        return;
    // A body out of the kit world is not moved by its shifts: it is placed anew first.
    inTerrain->UpdateWorldTransform();
    if (IsTerrainInBounds(inTerrain))
        AddKitBody(inTerrain);
}

void QVPhysicsWorld::AddTerrain(QVPhysicsObject* inTerrain)
{
    if (!inTerrain)
        return;
    // Being listed does not end the call, unlike in AddListed: a terrain that was out of bounds
    // earlier gets another try.
    if (!IsListed(mTerrains, inTerrain))
        AddOnce(mTerrains, inTerrain);
    AddTerrainIfInBounds(inTerrain);
}

void QVPhysicsWorld::RemoveTerrain(QVPhysicsObject* inTerrain)
{
    RemoveListed(mTerrains, inTerrain, &QVPhysicsWorld::RemoveKitBody);
}

void QVPhysicsWorld::AddTerrainsInBounds()
{
    // A copy: adding may run code that changes the list.
    const QVArray<QVSmartReference<QVPhysicsObject>> terrains = mTerrains;
    for (const QVSmartReference<QVPhysicsObject>& terrain : terrains)
        AddTerrainIfInBounds(terrain.Get());
}

bool QVPhysicsWorld::IsOverTerrain(const QVPreciseVector& inPosition) const
{
    const double length = std::sqrt(inPosition.x * inPosition.x + inPosition.y * inPosition.y + inPosition.z * inPosition.z);
    int32_t face = 0;
    double u = 0.0, v = 0.0;
    // Tested before the division; written this way round, the test rejects a NaN length as well as
    // zero. The owner is asked with a unit direction, so height plays no part.
    if (!mpOwner || !(length > 0.0) || !mpOwner->FindTerrainFace(inPosition * (1.0 / length), face, u, v))
        return false;
    for (const QVSmartReference<QVPhysicsObject>& listed : mTerrains)
    {
        const QVPhysicsTerrain* terrain = listed->AsPhysicsTerrain();
        if (!terrain || terrain->GetFace() != face)
            continue;
        const QVPreciseVector& low = terrain->GetFaceMin();
        const QVPreciseVector& high = terrain->GetFaceMax();
        // The upper edges are excluded so that neighbours do not both claim a shared border: with
        // u ranges 0 to 1 and 1 to 2, u = 1 belongs to the second.
        if (low.x <= u && u < high.x && low.y <= v && v < high.y)
            return true;
    }
    return false;
}

void QVPhysicsWorld::AddProjectile(QVPhysicsObject* inProjectile)
{
    AddListed(mProjectiles, inProjectile, &QVPhysicsWorld::AddKitPhantom);
}

void QVPhysicsWorld::RemoveProjectile(QVPhysicsObject* inProjectile)
{
    RemoveListed(mProjectiles, inProjectile, &QVPhysicsWorld::RemoveKitPhantom);
}

void QVPhysicsWorld::AddPhantom(QVPhysicsObject* inPhantom)
{
    // This one test also guards the three lists below, which are filled only here together with
    // mPhantoms. One phantom may be in several of them.
    if (!inPhantom || IsListed(mPhantoms, inPhantom))
        return;
    AddKitPhantom(inPhantom);
    AddOnce(mPhantoms, inPhantom);
    if (inPhantom->IsSensor())
        AddOnce(mSensors, inPhantom);
    if (inPhantom->IsVisionSensor())
        AddOnce(mVisionSensors, inPhantom);
    if (inPhantom->IsPhysicsEffect())
        AddOnce(mEffects, inPhantom);
}

void QVPhysicsWorld::RemovePhantom(QVPhysicsObject* inPhantom)
{
    if (!inPhantom || !IsListed(mPhantoms, inPhantom))
        return;
    QVSmartReference<QVPhysicsObject> hold(inPhantom);
    RemoveKitPhantom(inPhantom);
    RemoveFrom(mPhantoms, inPhantom);
    // A removal below a cursor moves it back, so the round-robin skips nobody.
    const int32_t sensor = RemoveFrom(mSensors, inPhantom);
    // With the cursor at 3, removing entry 1 shifts the rest down and the cursor goes to 2, the
    // same sensor as before. Removing entry 3 itself leaves the cursor on the one that slides into
    // its place.
    if (sensor >= 0 && sensor < mSensorCursor)
        --mSensorCursor;
    const int32_t vision = RemoveFrom(mVisionSensors, inPhantom);
    if (vision >= 0 && vision < mVisionSensorCursor)
        --mVisionSensorCursor;
    RemoveFrom(mEffects, inPhantom);
}

void QVPhysicsWorld::RemoveAllObjects()
{
    // Each object's ReleasePhysics calls the matching remove; anything it leaves is removed
    // here, so the lists end empty whatever the objects do.
    auto release = [this](QVArray<QVSmartReference<QVPhysicsObject>>& ioList, void (QVPhysicsWorld::*inRemove)(QVPhysicsObject*)) {
        for (int32_t i = ioList.GetCount() - 1; i >= 0; --i)
        {
            // ReleasePhysics may take out more than its own object. If a list of 5 shrinks to 2
            // during the first pass, indices 3 and 2 are skipped and the loop goes on at 1.
            if (i >= ioList.GetCount())
                continue;
            // A copy, not a reference into the list: the release may remove the entry, and the
            // object is still needed for the remove call after it.
            QVSmartReference<QVPhysicsObject> hold = ioList[i];
            hold->ReleasePhysics(this);
            (this->*inRemove)(hold.Get());
        }
    };
    release(mActors, &QVPhysicsWorld::RemoveActor);
    release(mBodies, &QVPhysicsWorld::RemoveBody);
    release(mTerrains, &QVPhysicsWorld::RemoveTerrain);
    release(mProjectiles, &QVPhysicsWorld::RemoveProjectile);
    // Cleared before the phantoms go, so RemovePhantom finds nothing in these lists and the
    // cursors stay at 0.
    mSensors.Reset();
    mVisionSensors.Reset();
    mEffects.Reset();
    mSensorCursor = 0;
    mVisionSensorCursor = 0;
    release(mPhantoms, &QVPhysicsWorld::RemovePhantom);
}

void QVPhysicsWorld::Step(float inDeltaTime)
{
    // Objects can be listed before there is a kit world; stepping then does nothing.
    if (mpKitWorld)
        mpKitWorld->Step(inDeltaTime);
}

void QVPhysicsWorld::EndSteps(float inRemainder)
{
    mStepRemainder = inRemainder;
    // The time poses are meant for lies past the last full step: kit time 2.0 with 0.01 left over
    // gives 2.01. Without a kit world it is the remainder alone.
    mPoseTime = (mpKitWorld ? mpKitWorld->GetCurrentTime() : 0.0f) + inRemainder;
    UpdateSensors();
}
