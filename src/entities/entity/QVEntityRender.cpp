#include "entities/entity/QVEntity.h"

#include "content/manager/QVContentManager.h"
#include "content/palettes/QVPalette.h"
#include "entities/capabilities/QVInteriorMapOwner.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityObjectOps.h"
#include "entities/entity/QVEntityScriptValues.h"
#include "entities/entity/QVEntityScene.h"
#include "entities/physics/bodies/QVPhysicsObject.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "runtime/context/QVMessage.h"

#include <cmath>

namespace
{
// The sphere an entity without a usable 3D object is given, so that it still has an extent.
const QVBoundingSphere QV_FALLBACK_BOUNDS(QVPreciseVector(0.0, 0.0, 0.0), 0.01);

} // namespace

void QVEntity::Create3D()
{
    if (!mScript.IsTable())
        return;
    const QVString path = mScript.GetString("Path", "");
    const QVEnum texture = mScript.GetEnum("Texture", QVEnum());
    const QVScriptVar renderID = mScript.GetTableValue("RenderID");
    QVObject* scriptObject = QVScriptGetObject(mScript.GetTableValue("Object3D"));
    QVSmartReference<QVObject> object;
    if (path == QVString("Box"))
        object = QVEntityObjectOps::Get().CreateBox();
    else if (!path.IsEmpty())
        object = LoadModel(path);
    else if (scriptObject)
    {
        object = QVSmartReference<QVObject>(scriptObject);
        object->SetLocalTransform(QVTransform());
    }
    else if (renderID.IsNumber())
        mRenderID = QVID(static_cast<uint32_t>(renderID.AsDouble(0.0)));
    else if (IsProjectile())
        object = QVSmartReference<QVObject>(new QVObject());

    if (object)
    {
        ApplyGeometryScale(object.Get());
        const QVScriptVar offset = mScript.GetTableValue("Offset3D");
        if (offset.IsUserData())
        {
            const QVVector p = offset.AsVector(QVVector(0.0f, 0.0f, 0.0f), false);
            object->SetTranslate(p.x, p.y, p.z);
        }
    }

    const QVScriptVar addon = mScript.GetTableValue("LightAddon");
    if (addon.IsString())
    {
        if (!object)
            object = QVSmartReference<QVObject>(new QVObject());
        QVSmartReference<QVObject> light = QVEntityObjectOps::Get().CreateLight(
            addon.AsEnum(""), QVEntityObjectOps::QV_LIGHT_TYPE_POINT, QVVector(0.0f, 0.0f, 0.0f), 1.0f);
        light->SetParent(object.Get());
    }
    else if (addon.IsTable() && object)
    {
        const QVString target = addon.GetString("Target", "");
        const QVString type = addon.GetString("Type", "Point");
        const QVVector color = ReadLightColor(addon);
        const float radius = addon.GetFloat("Radius", 5.0f);
        if (!target.IsEmpty())
        {
            if (type != QVString("Point"))
                QV_REPORT_ERROR(QVString("Unrecognized light type: ") + type);
            if (!ReplaceNodeByLight(*object, QVEnum(target), QVEntityObjectOps::QV_LIGHT_TYPE_POINT, color, radius))
                QV_REPORT_ERROR(QVString("LightAddon target point (") + target + ") not found on " + object->GetName());
        }
    }

    ApplyScriptPalette(object.Get());
    if (object && texture != QVEnum())
        QVEntityObjectOps::Get().SetTexture(object.Get(), texture);
    const QVID renderIDKept = mRenderID;
    SetObject3D(object.Get());
    mRenderID = renderIDKept;
}

QVSmartReference<QVObject> QVEntity::LoadModel(const QVString& inPath)
{
    QVSmartReference<QVRefObject> model = QVContentManager::Get().GetModel(inPath);
    return QVSmartReference<QVObject>(dynamic_cast<QVObject*>(model.Get()));
}

void QVEntity::ApplyGeometryScale(QVObject* ioObject)
{
    if (!ioObject)
        return;
    const QVScriptVar geometryScale = mScript.GetTableValue("GeometryScale");
    if (geometryScale.IsNumber())
        ioObject->GetLocalTransform().SetScale(static_cast<float>(geometryScale.AsDouble(1.0)));
    else if (geometryScale.IsUserData())
    {
        const QVVector scale = geometryScale.AsVector(QVVector(1.0f, 1.0f, 1.0f), false);
        ioObject->SetGeometryScale(scale.x, scale.y, scale.z);
    }
}

void QVEntity::ApplyScriptPalette(QVObject* ioObject)
{
    const QVScriptVar palette = mScript.GetTableValue("Palette");
    if (!ioObject || !palette.IsString())
        return;
    if (const QVSmartReference<QVPalette> found = QVContentManager::Get().GetPalette(palette.AsEnum("")))
        found->Apply(ioObject);
}

void QVEntity::SetObject3D(QVObject* inObject)
{
    mpObject3D = QVSmartReference<QVObject>(inObject);
    if (!inObject)
    {
        mObject3DBounds = QV_FALLBACK_BOUNDS;
        return;
    }
    inObject->UpdateTransformsAndBounds();
    mObject3DBounds = inObject->GetBounds();
    if (!mObject3DBounds.IsValid())
        mObject3DBounds = QV_FALLBACK_BOUNDS;
}

void QVEntity::Attach3D()
{
    if ((!mpObject3D && !mRenderID.IsValid()) || !mHighProcess || !mpScene)
        return;
    if (!mObject3DID.IsValid())
    {
        if (mpObject3D)
        {
            const QVSmartReference<QVObject> clone = mpObject3D->Clone();
            mObject3DID = QVID();
            QVMessage* attach = MakeEntityMessage(MESSAGE_ATTACH_ENTITY_OBJECT);
            attach->AddArgument(mObject3DID);
            attach->AddArgument(clone);
            PostRender(attach);
            const QVEnum animation = mScript.GetEnum("Animation", QVEnum());
            if (animation != QVEnum())
            {
                QVMessage* play = MakeEntityMessage(QV_MESSAGE_PLAY_ANIMATION);
                play->AddArgument(animation);
                PostRender(play);
            }
        }
        else
        {
            mObject3DID = mRenderID;
            QVMessage* attach = MakeEntityMessage(MESSAGE_ATTACH_ENTITY_OBJECT_ID);
            attach->AddArgument(mRenderID);
            PostRender(attach);
        }
    }
    mScript.CallMethod("OnAttach3D");
}

void QVEntity::Detach3D()
{
    if (!mObject3DID.IsValid() || !mpScene)
        return;
    QVMessage* detach = MakeEntityMessage(MESSAGE_DETACH_ENTITY_OBJECT_ID);
    detach->AddArgument(mObject3DID);
    PostRender(detach);
    mObject3DID = QVID::None();
}

void QVEntity::UpdateWorldTransform()
{
    const QVTransform old = mWorldTransform;
    QVObject::UpdateWorldTransform();
    if (old != mWorldTransform || !(old.mVectorScale == mWorldTransform.mVectorScale))
        mTransformDirty = true;
}

void QVEntity::UpdateTransformsAndBounds()
{
    // A simulated body leads: its pose, read from the physics world, places the entity.
    if (mPhysicsDrivesTransform && mpPhysicsObject)
    {
        if (QVPhysicsObject* body = mpPhysicsObject->AsPhysicsObject())
        {
            body->UpdateTransformsAndBounds();
            body->UpdateEntityTransform();
        }
    }
    QVObject::UpdateTransformsAndBounds();
    if (mTransformDirty)
    {
        if (mpPhysicsObject)
            mpPhysicsObject->OnTransformChanged();
        ValidateTransform(true);
        mTransformDirty = false;
    }
    else if (mRenderParentID.IsValid())
        UpdateHighProcess();
    else
        ValidateTransform(true);
}

void QVEntity::UpdateBounds()
{
    // The physics body's sphere while it is in a world, else the 3D object's sphere carried
    // into this entity's frame.
    mBounds.SetEmpty();
    if (mpPhysicsObject && IsPhysicsObjectInWorld())
        mBounds = mpPhysicsObject->GetBounds();
    else if (!mObject3DBounds.IsEmpty())
    {
        const QVPreciseVector centre = mWorldTransform.TransformPrecise(mObject3DBounds.mCenter);
        mBounds = QVBoundingSphere(centre, mObject3DBounds.mRadius * mWorldTransform.GetScale());
    }
    // The children's spheres are in this entity's worldspace frame, except an interior's: its
    // sphere is in its own frame, so it is carried into this one by the interior's place under
    // this entity (merged as it is, a building's sphere reached to the planet's centre).
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        QVObject* child = GetChild(i);
        if (child->IsInteriorEntity() && !child->GetBounds().IsEmpty())
            mBounds.Merge(child->GetBounds().Transform(mWorldTransform.Concat(child->GetLocalTransform())));
        else
            mBounds.Merge(child->GetBounds());
    }
}

void QVEntity::ValidateTransform(bool inReRegister)
{
    const QVPreciseVector& t = mWorldTransform.mTranslation;
    if (!std::isfinite(t.x) || !std::isfinite(t.y) || !std::isfinite(t.z))
    {
        // Nothing of a broken placement may reach the render or physics side; the scene
        // destroys the entity and the frame goes on.
        if (!mMarkedForDestruction)
            QVLog::Write("Entity has invalid transform: ", GetName());
        mMarkedForDestruction = true;
        return;
    }
    if (inReRegister)
        UpdateWorldspace();
    UpdateRenderParent();
    SendTransform();
    UpdateHighProcess();
}

void QVEntity::SendTransform()
{
    if (!mpScene)
        return;
    QVMessage* message = MakeEntityMessage(MESSAGE_SET_ENTITY_TRANSFORM);
    message->AddArgument(mLocalTransform);
    PostRender(message);
}

void QVEntity::UpdateRenderParent()
{
    if (!mpScene)
    {
        mRenderParentID = QVID::None();
        return;
    }
    QVEntity* candidate = GetParentEntity();
    if (!candidate)
        return;
    bool roomFound = false;
    QVInteriorMapOwner* map = candidate->IsInteriorEntity() ? candidate->GetInteriorMapOwner() : nullptr;
    if (!IsInteriorEntity() && !IsRoomEntity() && map && map->HasInteriorMap())
    {
        // Inside an interior the view hangs under the room it is in: for the player, the room
        // its current-room query answers (so that the two always agree), else the room at the
        // entity's sphere.
        QVEntity* room = mpScene->GetReferenceEntity() == this ? GetCurrentRoom()
                                                               : map->GetRoomAtPosition(mBounds.mCenter);
        if (room)
        {
            candidate = room;
            roomFound = true;
        }
        else if (map->OutsideRoomsHaveNoParent())
            candidate = nullptr;
    }
    const QVID newParent = candidate && candidate->mpScene == mpScene ? candidate->mID : QVID::None();
    if (newParent == mRenderParentID)
        return;
    // A door waits until its room hangs somewhere itself.
    const bool doorInRoom = IsDoorEntity() && roomFound;
    if (doorInRoom && !candidate->mRenderParentID.IsValid())
        return;
    mRenderParentID = newParent;
    if (newParent.IsValid())
    {
        QVMessage* message = QVMessage::Acquire(MESSAGE_ATTACH_ENTITY);
        message->AddArgument(mpScene->GetSceneID());
        message->AddArgument(newParent);
        message->AddArgument(mID);
        message->AddArgument(mLocalTransform);
        message->AddArgument(doorInRoom);
        PostRender(message);
    }
    else
    {
        PostRender(MakeEntityMessage(MESSAGE_DETACH_ENTITY));
    }
    for (QVObject* node = this; node; node = node->GetParent())
    {
        if (node == mpScene->GetReferenceEntity())
        {
            mpScene->OnReferenceEntityMoved();
            break;
        }
    }
    mTransformDirty = true;
}

bool QVEntity::ReplaceNodeByLight(QVObject& ioObject, QVEnum inTarget, int32_t inType, const QVVector& inColor, float inRadius)
{
    QVObject* node = ioObject.FindNamed(inTarget);
    if (!node)
        return false;
    QVSmartReference<QVObject> light = QVEntityObjectOps::Get().CreateLight(node->GetNameEnum(), inType, inColor, inRadius);
    light->SetLocalTransform(node->GetLocalTransform());
    QVObject* parent = node->GetParent();
    // The node may be the root itself; a root has nowhere to hang the light.
    if (!parent)
        return true;
    node->RemoveFromParent();
    light->SetParent(parent);
    return true;
}

QVVector QVEntity::ReadLightColor(const QVScriptVar& inAddon)
{
    const QVScriptVar color = inAddon.GetTableValue("Color");
    if (!color.IsTable())
        return QVVector(1.0f, 1.0f, 1.0f);
    return QVVector(color.GetFloat(1, 1.0f), color.GetFloat(2, 1.0f), color.GetFloat(3, 1.0f));
}
