/*
 * Exposes vehicle actors and their movers to scripts, with the mover reached through a small
 * handle instead of a pointer. GetMover fills the handle with the vehicle's ID and registry, and
 * each property or method on it first calls Resolve, then works on the mover it finds or falls
 * back. A resolved pointer is used within that one call and not stored. Control also runs the
 * other way: binding the classes installs a callback through which a mover calls a script's
 * avoidance delegate.
 */
#include "scriptapi/core/QVScriptAPIParts.h"

#include "entities/entity/QVEntityHost.h"
#include "entities/entity/actors/QVActor.h"
#include "entities/entity/actors/QVVehicleActor.h"
#include "entities/entity/actors/QVVehicleMover.h"
#include "runtime/math/QVTransform.h"
#include "entities/physics/sensors/QVSenseResult.h"
#include "runtime/script/QVScriptConverters.h"
#include "scriptapi/values/QVSenseResultScript.h"

#include <luabind/luabind.hpp>

// The script classes QVSystemVehicle (vehicle actors) and QVSystemVehicleMover (their movers).
// Scripts hold a mover handle that names its vehicle; every call finds the vehicle again, so a
// handle kept after its vehicle went does nothing and reads start values.

namespace
{
// A plain value that owns nothing, so copying or dropping a handle leaves the vehicle alone. The
// ID guards against a vehicle that has gone, but the registry is a bare pointer and has to outlive
// the handle. A default-built handle has no registry and therefore resolves to null.
struct QVVehicleMoverHandle
{
    QVID mVehicleID = QVID::None();
    // The registry of the vehicle's host, where the vehicle is found again.
    const QVEntityRegistry* mpRegistry = nullptr;

    // Null is an ordinary answer here, so callers test it before use. They should also resolve
    // again on the next call rather than keep the pointer, since the vehicle may go in between.
    QVVehicleMover* Resolve() const
    {
        // The conditional applies to both tests joined, so FindEntity is reached only with a valid
        // ID and a registry.
        QVEntity* entity = mVehicleID.IsValid() && mpRegistry ? mpRegistry->FindEntity(mVehicleID) : nullptr;
        // The ID alone does not prove the kind of entity, so the entity found must also answer as
        // a vehicle actor.
        QVVehicleActor* vehicle = entity ? entity->AsVehicleActor() : nullptr;
        return vehicle ? vehicle->GetMover() : nullptr;
    }
};

// A field of the mover as a read-write property: a gone vehicle reads the field's start value
// and takes no writes.
template <typename T, auto Field>
T GetField(const QVVehicleMoverHandle& inHandle)
{
    if (const QVVehicleMover* mover = inHandle.Resolve())
        return mover->*Field;
    // Built the first time this instantiation misses its vehicle, then reused; each bound field
    // has its own copy. Start values thus come from QVVehicleMover itself, and a changed default
    // there needs no second edit here.
    static const QVVehicleMover fresh;
    // Returned by value, so a script cannot alter the shared default mover through the result.
    return fresh.*Field;
}

// Field is a pointer to member fixed at compile time: SetField<float, &M::mMoveSpeed> amounts to
// mover->mMoveSpeed = inValue. The write goes straight to the member, with no range check and no
// other step of the mover run. A field that needs either should get its own setter, as MoveType
// has.
template <typename T, auto Field>
void SetField(const QVVehicleMoverHandle& inHandle, T inValue)
{
    if (QVVehicleMover* mover = inHandle.Resolve())
        mover->*Field = inValue;
}

QVString GetMoveType(const QVVehicleMoverHandle& inHandle)
{
    const QVVehicleMover* mover = inHandle.Resolve();
    // A handle without a mover reads as the text NONE, so scripts can compare the property without
    // testing for nil.
    return QVString(mover ? mover->GetMoveTypeName() : "NONE");
}

void SetMoveType(const QVVehicleMoverHandle& inHandle, const QVString& inName)
{
    if (QVVehicleMover* mover = inHandle.Resolve())
        mover->SetMoveTypeName(inName.c_str());
}

// "MoveTargetID" is a plain number.
double GetMoveTargetID(const QVVehicleMoverHandle& inHandle)
{
    const QVVehicleMover* mover = inHandle.Resolve();
    // A double holds any 32-bit value exactly, so the ID survives the trip. It stays unsigned,
    // unlike the entity call GetID: 4294967295 reads as 4294967295 here and as -1 there.
    return mover ? static_cast<double>(mover->mMoveTargetID.GetValue()) : 0.0;
}

void SetMoveTargetID(const QVVehicleMoverHandle& inHandle, double inNumber)
{
    QVVehicleMover* mover = inHandle.Resolve();
    uint32_t value = 0;
    // A number that QVScriptNumberToID turns down leaves the current target in place; the starting
    // 0 in value is never stored on failure.
    if (mover && QVScriptNumberToID(inNumber, value))
        mover->mMoveTargetID = QVID(value);
}

void ResetVehicle(const QVVehicleMoverHandle& inHandle)
{
    if (QVVehicleMover* mover = inHandle.Resolve())
        mover->Reset();
}

void Update(const QVVehicleMoverHandle& inHandle, float inDeltaTime)
{
    // The time step is passed on exactly as the script gave it, zero and negative values included.
    if (QVVehicleMover* mover = inHandle.Resolve())
        mover->Update(inDeltaTime);
}

QVVector GetMovingVector(const QVVehicleMoverHandle& inHandle)
{
    const QVVehicleMover* mover = inHandle.Resolve();
    // Without a mover the answer is a vector of length 1 along y, so a script can still use it as
    // a direction or divide by its length. GetFacingVector falls back in the same way.
    return mover ? mover->GetMovingVector() : QVVector(0.0f, 1.0f, 0.0f);
}

QVVector GetFacingVector(const QVVehicleMoverHandle& inHandle)
{
    const QVVehicleMover* mover = inHandle.Resolve();
    return mover ? mover->GetFacingVector() : QVVector(0.0f, 1.0f, 0.0f);
}

float GetMovementLock(const QVVehicleMoverHandle& inHandle)
{
    const QVVehicleMover* mover = inHandle.Resolve();
    return mover ? mover->GetMovementLock() : 0.0f;
}

bool GetClutch(const QVVehicleMoverHandle& inHandle)
{
    const QVVehicleMover* mover = inHandle.Resolve();
    // The && stops at a null mover, so a gone vehicle answers false.
    return mover && mover->GetClutch();
}

QVVector GetDesiredVelocity(const QVVehicleMoverHandle& inHandle)
{
    const QVVehicleMover* mover = inHandle.Resolve();
    return mover ? mover->GetDesiredVelocity() : QVVector();
}

// The avoidance delegate gets a QVSystemSenseResult holding a copy of the result.
void CallSensation(const QVScriptVar& inDelegate, const QVSenseResult& inResult)
{
    // The result object has to be created in the delegate's own Lua state; a delegate with no
    // state is skipped and the sensation goes unreported to scripts.
    if (lua_State* state = inDelegate.GetState())
        inDelegate.CallMethod("HandleAvoidanceSensation", QVScriptSenseResultOf(state, &inResult));
}

luabind::object GetMover(const QVVehicleActor& inVehicle, lua_State* inState)
{
    // The braces fill the handle in declaration order, ID first and registry second. The host's
    // address serves as the registry pointer because the host converts to a QVEntityRegistry. Each
    // call makes a new handle, but all handles of one vehicle resolve to the same mover.
    return luabind::object(inState, QVVehicleMoverHandle{inVehicle.GetID(), &inVehicle.GetHost()});
}

QVTransform GetDefaultPlayerOrientation(const QVVehicleActor& inVehicle)
{
    return inVehicle.GetDefaultPlayerOrientation();
}

void SetInteriorMap(QVVehicleActor& ioVehicle, QVRefObject* inMap)
{
    // The parameter has the same base type that the entity call GetInteriorMap returns, and any
    // narrowing to a concrete map is left to the vehicle.
    ioVehicle.SetInteriorMap(inMap);
}
} // namespace

luabind::scope QVBindVehicleClasses()
{
    using H = QVVehicleMoverHandle;
    using M = QVVehicleMover;
    using V = QVVehicleActor;
    // Set on the class rather than on an instance, so this one function serves every mover.
    QVVehicleMover::SetSensationCaller(&CallSensation);
    // Naming QVActor as base gives scripts the actor's members on a vehicle; luabind needs that
    // class registered before this one.
    luabind::scope vehicle = luabind::class_<V, QVActor>("QVSystemVehicle")
                                 .def("SetInteriorMap", &SetInteriorMap)
                                 .def("SetCameraFollow", &V::SetCameraFollow)
                                 .def("SetFreeLookVelocity", &V::SetFreeLookVelocity)
                                 .def("SetParked", &V::SetParked)
                                 .def("GetDefaultPlayerOrientation", &GetDefaultPlayerOrientation)
                                 .def("GetMover", &GetMover)
                                 .def("SetLockLinearMovement", &V::SetLockLinearMovement);
    // No constructor is bound, so scripts cannot build a handle themselves and get one from
    // GetMover. The template arguments must name the same field in getter and setter, because a
    // mismatched pair of equal type would still compile.
    luabind::scope mover =
        luabind::class_<H>("QVSystemVehicleMover")
            .property("MoveType", &GetMoveType, &SetMoveType)
            .property("MoveTargetID", &GetMoveTargetID, &SetMoveTargetID)
            .property("MoveTargetOffset", &GetField<QVVector, &M::mMoveTargetOffset>, &SetField<QVVector, &M::mMoveTargetOffset>)
            .property("MoveTargetAttractionFactor", &GetField<float, &M::mAttractionFactor>, &SetField<float, &M::mAttractionFactor>)
            .property("MoveTargetRadiusSpeed0", &GetField<float, &M::mRadiusSpeed0>, &SetField<float, &M::mRadiusSpeed0>)
            .property("MoveTargetRadiusSpeed1", &GetField<float, &M::mRadiusSpeed1>, &SetField<float, &M::mRadiusSpeed1>)
            .property("MoveTargetBrakeRadius", &GetField<float, &M::mBrakeRadius>, &SetField<float, &M::mBrakeRadius>)
            .property("MoveTargetBrakeHardness", &GetField<float, &M::mBrakeHardness>, &SetField<float, &M::mBrakeHardness>)
            .property("MoveTargetAvoidanceFactor", &GetField<float, &M::mAvoidanceFactor>, &SetField<float, &M::mAvoidanceFactor>)
            .property("ProjectileAvoidanceFactor", &GetField<float, &M::mProjectileAvoidanceFactor>,
                      &SetField<float, &M::mProjectileAvoidanceFactor>)
            .property("MinHeight0", &GetField<float, &M::mMinHeight0>, &SetField<float, &M::mMinHeight0>)
            .property("MinHeight1", &GetField<float, &M::mMinHeight1>, &SetField<float, &M::mMinHeight1>)
            .property("MinHeightAvoidanceFactor", &GetField<float, &M::mMinHeightAvoidanceFactor>,
                      &SetField<float, &M::mMinHeightAvoidanceFactor>)
            .property("RandomDirection", &GetField<QVVector, &M::mRandomDirection>, &SetField<QVVector, &M::mRandomDirection>)
            .property("RandomVector", &GetField<QVVector, &M::mRandomVector>, &SetField<QVVector, &M::mRandomVector>)
            .property("RandomChange", &GetField<float, &M::mRandomChange>, &SetField<float, &M::mRandomChange>)
            .property("RandomFactor", &GetField<float, &M::mRandomFactor>, &SetField<float, &M::mRandomFactor>)
            .property("FaceTargetID", &GetField<QVID, &M::mFaceTargetID>, &SetField<QVID, &M::mFaceTargetID>)
            .property("FaceTargetOffset", &GetField<QVVector, &M::mFaceTargetOffset>, &SetField<QVVector, &M::mFaceTargetOffset>)
            .property("Clutch", &GetField<bool, &M::mClutch>, &SetField<bool, &M::mClutch>)
            .property("LeadTarget", &GetField<bool, &M::mLeadTarget>, &SetField<bool, &M::mLeadTarget>)
            .property("EnableAvoidance", &GetField<bool, &M::mEnableAvoidance>, &SetField<bool, &M::mEnableAvoidance>)
            .property("AvoidanceDelegate", &GetField<QVScriptVar, &M::mAvoidanceDelegate>,
                      &SetField<QVScriptVar, &M::mAvoidanceDelegate>)
            .property("MoveSpeed", &GetField<float, &M::mMoveSpeed>, &SetField<float, &M::mMoveSpeed>)
            .property("ProjectileSpeed", &GetField<float, &M::mProjectileSpeed>, &SetField<float, &M::mProjectileSpeed>)
            .def("Reset", &ResetVehicle)
            .def("Update", &Update)
            .def("GetMovingVector", &GetMovingVector)
            .def("GetMovementLock", &GetMovementLock)
            .def("GetFacingVector", &GetFacingVector)
            .def("GetClutch", &GetClutch)
            .def("GetDesiredVelocity", &GetDesiredVelocity);
    // This comma is luabind's overloaded operator, which joins both scopes into one; the built-in
    // comma would discard the vehicle class.
    return vehicle, mover;
}
