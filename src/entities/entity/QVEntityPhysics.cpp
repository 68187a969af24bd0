// The entity's physics set-up: its physics object built from the script, the physics type that
// switches it on and off and is handed down to the children, and the move between the frames
// (and physics worlds) of worldspaces.
#include "entities/entity/QVEntity.h"

#include "content/manager/QVContentManager.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityObjectOps.h"
#include "entities/entity/QVEntityScene.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "entities/physics/bodies/QVMotionType.h"
#include "entities/physics/bodies/QVPhysicsBody.h"
#include "entities/physics/shapes/QVPhysicsBoxShape.h"
#include "entities/physics/shapes/QVPhysicsGeometry.h"
#include "entities/physics/bodies/QVPhysicsObject.h"
#include "entities/physics/shapes/QVPhysicsSphereShape.h"
#include "runtime/core/QVErrorReporter.h"

namespace
{
// The shape kinds of the "Physics" table's "ShapeType".
const QVEnum QV_SHAPE_BOX("Box");
const QVEnum QV_SHAPE_SPHERE("Sphere");
const QVEnum QV_SHAPE_MESH("Mesh");
const QVEnum QV_SHAPE_CONVEX("Convex");
const QVEnum QV_SHAPE_RAGDOLL("Ragdoll");

bool IsKnownPhysicsType(QVEnum inType)
{
    return inType == QV_PHYSICS_DRIVEN || inType == QV_PHYSICS_PASSIVE || inType == QV_PHYSICS_DISABLED ||
           inType == QV_PHYSICS_RAGDOLL || inType == QV_PHYSICS_CRASHED;
}

// A rigid body of the box shape, placed at the box's centre in the entity's frame.
QVSmartReference<QVObject> MakeBoxBody(QVPhysicsBoxShape& ioShape)
{
    // The reference count lives in the object, so the QVObject reference made from the raw pointer
    // on return shares it with this local one, and the body outlives the function.
    QVSmartReference<QVPhysicsBody> body(new QVPhysicsBody());
    body->SetShape(&ioShape);
    const QVVector& centre = ioShape.GetCentre();
    body->SetTranslate(centre.x, centre.y, centre.z);
    return QVSmartReference<QVObject>(body.Get());
}

// Gives a null reference when the content manager returned no model or one that is not a QVObject,
// so callers test the result instead of the type.
QVSmartReference<QVObject> AsNode(const QVSmartReference<QVRefObject>& inModel)
{
    return QVSmartReference<QVObject>(dynamic_cast<QVObject*>(inModel.Get()));
}
} // namespace

// --- the physics object ---

void QVEntity::SetPhysicsObject(QVObject* inObject)
{
    // Setting the current object again must not detach it and attach it anew; this also covers
    // null on null.
    if (inObject == mpPhysicsObject.Get())
        return;
    // The old object is detached while this reference still holds it; the assignment below may
    // drop its last one.
    if (mpPhysicsObject)
        mpPhysicsObject->RemoveFromParent();
    mpPhysicsObject = QVSmartReference<QVObject>(inObject);
    if (inObject)
        inObject->SetParent(this);
}

bool QVEntity::IsPhysicsObjectInWorld() const
{
    return mpPhysicsObject && mpPhysicsObject->GetPhysicsWorld() != nullptr;
}

// CreatePhysics passes true for an entity without a "Physics" table: no vertex data, no body. A
// scripted "Box" without extents passes false and gets at least the cube around the sphere.
QVSmartReference<QVObject> QVEntity::MakeGeometryBox(bool inNeedVertexData) const
{
    const float scale = mLocalTransform.GetScale();
    const QVVector uniform(scale, scale, scale);
    QVPhysicsGeometry geometry;
    const bool hasGeometry = mpObject3D && QVEntityObjectOps::Get().GetPhysicsGeometry(mpObject3D.Get(), geometry);
    if (inNeedVertexData && !(hasGeometry && geometry.mHasData))
        return nullptr;
    QVSmartReference<QVPhysicsBoxShape> shape(new QVPhysicsBoxShape());
    if (hasGeometry && geometry.mHasData)
        shape->FitToGeometry(&geometry, uniform);
    else
    {
        // Nothing to enclose: the cube around the 3D object's sphere (the small stand-in
        // sphere of an entity without one).
        const QVVector centre(mObject3DBounds.mCenter);
        // The cube is worked out in the entity's unscaled frame: centre (0, 1, 0) with radius 2
        // gives corners (-2, -1, -2) and (2, 3, 2). The scale goes to the shape separately.
        const float radius = static_cast<float>(mObject3DBounds.mRadius);
        const QVVector half(radius, radius, radius);
        shape->SetExtents(centre - half, centre + half, uniform);
    }
    return MakeBoxBody(*shape);
}

// Returns null without a report when "ShapeType" is absent, and with one when the kind is unknown.
// The caller takes null as an entity without a body.
QVSmartReference<QVObject> QVEntity::MakeScriptPhysicsObject(const QVScriptVar& inPhysics) const
{
    const QVEnum shapeType = inPhysics.GetEnum("ShapeType", QVEnum());
    const float scale = mLocalTransform.GetScale();
    if (shapeType == QVEnum())
        return nullptr;
    if (shapeType == QV_SHAPE_BOX)
    {
        const QVScriptVar low = inPhysics.GetTableValue("ExtentLow");
        const QVScriptVar high = inPhysics.GetTableValue("ExtentHigh");
        // Both corners are needed: with only one given, it is ignored and the box comes from the
        // 3D object.
        if (!low.IsVector(false) || !high.IsVector(false))
            return MakeGeometryBox(false);
        const QVVector zero(0.0f, 0.0f, 0.0f);
        QVSmartReference<QVPhysicsBoxShape> shape(new QVPhysicsBoxShape());
        shape->SetExtents(low.AsVector(zero, false), high.AsVector(zero, false), QVVector(scale, scale, scale));
        return MakeBoxBody(*shape);
    }
    if (shapeType == QV_SHAPE_SPHERE)
    {
        QVSmartReference<QVPhysicsSphereShape> shape(new QVPhysicsSphereShape());
        // "Radius" is in unscaled units: 3 on an entity of scale 2 makes a sphere of 6. The body
        // gets no offset, so the sphere is centred on the entity's origin.
        shape->SetRadius(inPhysics.GetFloat("Radius", 1.0f) * scale);
        QVSmartReference<QVPhysicsBody> body(new QVPhysicsBody());
        body->SetShape(shape.Get());
        return QVSmartReference<QVObject>(body.Get());
    }
    // A path in the "Physics" table wins over the entity's own "Path", so the collision model can
    // differ from the drawn one.
    const QVString path = inPhysics.GetString("Path", mScript.GetString("Path", ""));
    QVContentManager& content = QVContentManager::Get();
    if (shapeType == QV_SHAPE_MESH)
        return AsNode(content.GetPhysicsMeshModel(path, scale));
    if (shapeType == QV_SHAPE_CONVEX)
        return AsNode(content.GetPhysicsConvexModel(path, scale));
    if (shapeType == QV_SHAPE_RAGDOLL)
    {
        QVSmartReference<QVObject> ragdoll = AsNode(content.GetPhysicsRagdollModel(path));
        // The ragdoll's parts send their poses; its root body follows the entity instead.
        if (QVPhysicsObject* first = ragdoll ? ragdoll->GetPhysicsObject() : nullptr)
            first->SetSendTransform(false);
        return ragdoll;
    }
    QV_REPORT_ERROR(QVString("Physics Shape Type unrecognized: ") + shapeType.GetString() + " - for entity " + GetName());
    return nullptr;
}

// Runs on every Refresh from stage 6 on, so it must be repeatable: it drops the object while
// physics is disabled, keeps one that exists and builds one only when there is none.
void QVEntity::CreatePhysics()
{
    if (IsPhysicsDisabled())
    {
        SetPhysicsObject(nullptr);
        return;
    }
    // Later changes to the script's "Physics" values or to the scale reach the body only after the
    // object has been dropped and built again.
    if (mpPhysicsObject)
        return;
    const QVScriptVar physics = mScript.GetTableValue("Physics");
    const QVScriptVar isChair = mScript.GetTableValue("IsChair");
    const QVScriptVar isHoloscreen = mScript.GetTableValue("IsHoloscreen");

    QVSmartReference<QVObject> object;
    if (physics.IsTable())
    {
        object = MakeScriptPhysicsObject(physics);
        if (object)
        {
            const int32_t motion = QVMotionTypeFromEnum(physics.GetEnum("MotionType", QVEnum()));
            object->SetMotionType(motion);
            // Physics moves the entity only when it simulates the object itself.
            mPhysicsDrivesTransform = object->GetPhysicsObject() == object.Get() &&
                                      (motion == QV_MOTION_INDEX_SIMULATED || motion == QV_MOTION_INDEX_DEBRIS);
        }
    }
    else
        object = MakeGeometryBox(true);

    if (object)
    {
        if (isChair.IsBool() && isChair.AsBool(false))
            object->SetIsChair();
        if (isHoloscreen.IsBool() && isHoloscreen.AsBool(false))
            object->SetIsHoloscreen();
    }
    // The object may be null here; the entity then stays without one and the next Refresh tries
    // again.
    SetPhysicsObject(object.Get());
}

// --- physics types ---

bool QVEntity::IsPhysicsDisabled() const
{
    // A held entity other than an actor waits for the terrain without a body (HoldUntilTerrain);
    // actors keep theirs and hold it still themselves.
    const bool heldBack = mHeld && mLifecycleStage < 7 && !IsActor();
    // A held crate at stage 6 is disabled until stage 7, while a held actor at stage 6 is not,
    // given that both have high process and a type other than disabled.
    return mPhysicsType == QV_PHYSICS_DISABLED || mLifecycleStage < 6 || !mHighProcess || heldBack;
}

bool QVEntity::IsPhysicsPassive() const
{
    return (mPhysicsType == QV_PHYSICS_PASSIVE || mPhysicsType == QV_PHYSICS_RAGDOLL) && !IsPhysicsDisabled();
}

bool QVEntity::IsPhysicsDriven() const
{
    return mPhysicsType == QV_PHYSICS_DRIVEN && !IsPhysicsDisabled();
}

bool QVEntity::IsPhysicsCrashed() const
{
    return mPhysicsType == QV_PHYSICS_CRASHED && !IsPhysicsDisabled();
}

// Passive, disabled and unknown requests pass unchanged. For the others the order of the tests
// decides: a ragdoll directly under a vehicle actor becomes passive, not ragdoll, and a driven
// request without mPhysicsWhileHeld ends as disabled.
QVEnum QVEntity::ResolvePhysicsType(QVEnum inRequested)
{
    if (inRequested != QV_PHYSICS_DRIVEN && inRequested != QV_PHYSICS_CRASHED && inRequested != QV_PHYSICS_RAGDOLL)
        return inRequested;
    const QVObject* parent = GetParent();
    if (parent && parent->IsVehicleActor())
        return QV_PHYSICS_PASSIVE;
    if (mRagdoll)
        return QV_PHYSICS_RAGDOLL;
    if (mPhysicsWhileHeld)
        return inRequested;
    return QV_PHYSICS_DISABLED;
}

void QVEntity::SetPhysicsType(QVEnum inType)
{
    if (!IsKnownPhysicsType(inType))
        QV_REPORT_ERROR(QVString("Physics type (") + inType.GetString() + ") unrecognized for actor: " + GetName());
    QVEnum effective = ResolvePhysicsType(inType);
    // The free camera of the debug options flies the player without a body.
    if (mpScene && mpScene->GetPlayerControlledActor() == this && GetHost().IsFreeCamOn())
        effective = QV_PHYSICS_DISABLED;

    // The children are walked even when nothing changed here, so one attached since the last call
    // still takes over the type.
    const bool changed = effective != mPhysicsType;
    if (changed)
    {
        LeavePhysicsWorld();
        mPhysicsType = effective;
    }
    ForEachChildBackward([](QVObject& ioChild) {
        if (QVEntity* child = ioChild.AsEntity())
            child->InheritPhysicsType();
    });
    // Entering comes after the new type is stored, because CreatePhysics reads it to decide
    // whether to build or drop the object.
    if (changed)
        EnterPhysicsWorld();
}

// Hands on the parent's resolved type, which is then resolved again for this entity: under a
// driven non-vehicle parent, a child with neither ragdoll nor mPhysicsWhileHeld becomes disabled.
// SetPhysicsType carries the walk on to the grandchildren.
void QVEntity::InheritPhysicsType()
{
    if (IsProjectile() || IsActor() || IsDoorEntity())
        return;
    const QVEntity* parent = GetParentEntity();
    if (!parent)
        return;
    SetPhysicsType(parent->IsPlanetEntity() ? QV_PHYSICS_PASSIVE : parent->mPhysicsType);
}

// --- worldspaces ---

void QVEntity::SetPlanet(QVWorldspaceEntity* inPlanet)
{
    if (inPlanet == mpPlanet)
        return;
    QVWorldspaceEntity* oldPlanet = mpPlanet;
    const QVPhysicsWorld* oldWorld = oldPlanet ? oldPlanet->GetPhysicsWorld() : nullptr;
    const QVPhysicsWorld* newWorld = inPlanet ? inPlanet->GetPhysicsWorld() : nullptr;
    // Worlds are compared, not worldspaces: when both share one world, or neither has one, the
    // body stays where it is.
    const bool worldChanged = oldWorld != newWorld;

    if (oldPlanet)
    {
        // Leaving must precede the change of mpPlanet, since LeavePhysicsWorld finds the world
        // through it.
        oldPlanet->RemoveEntity(*this);
        if (worldChanged)
            LeavePhysicsWorld();
    }
    mpPlanet = inPlanet;
    UpdateTransformsAndBoundsWithinWorldspace();
    // A worldspace entity's children keep the worldspace they have; the move stops at it.
    if (!IsWorldspaceEntity())
    {
        ForEachChildBackward([inPlanet](QVObject& ioChild) {
            if (QVEntity* child = ioChild.AsEntity())
                child->SetPlanet(inPlanet);
        });
    }
    if (inPlanet)
    {
        // By now mpPlanet and the transforms belong to the new worldspace, so the body joins the
        // new world at its new place.
        if (worldChanged)
            EnterPhysicsWorld();
        inPlanet->AddEntity(*this);
    }
    ValidateTransform(false);
}
