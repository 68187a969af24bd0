/*
 * Turns effect requests on an entity into messages for the render side: a method checks that the
 * entity may send, packs its arguments in a fixed order and posts the message. Three different
 * checks are in use: high process plus a scene, a scene alone, or a valid render identifier.
 * Lights from the script's own table can also go straight into a 3D tree the entity still owns,
 * without a message. The physics effect, the part orientation query and the bounds query send
 * nothing and work on gameplay-side objects at once.
 */
#include "entities/entity/QVEntity.h"

#include "content/palettes/QVPalette.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityObjectOps.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/script/QVScriptVar.h"

#include <cfloat>
#include <cmath>

// The common gate for particles, beams, named lights and alpha. A request made while it is false
// is dropped without a report and is not queued, so a caller must repeat it once the entity is in
// high process and in a scene.
bool QVEntity::CanSendEffects() const
{
    return mHighProcess && mpScene;
}

// --- particles and beams ---

void QVEntity::SetParticleSystem(QVEnum inInstance, QVEnum inSystem, float inValue, const QVTransform& inTransform)
{
    if (!CanSendEffects())
        return;
    // Not-a-number fails both comparisons and becomes 0 as well.
    const float value = inValue > 1.0f ? 1.0f : (inValue > 0.0f ? inValue : 0.0f);
    // The arguments carry no keys, so their order is the contract with the receiver: instance,
    // system, transform, then the clamped value. An input of 1.7 goes out as 1 and -0.2 as 0.
    QVMessage* message = MakeEntityMessage(QV_MESSAGE_SET_PARTICLE_SYSTEM);
    message->AddArgument(inInstance);
    message->AddArgument(inSystem);
    message->AddArgument(inTransform);
    message->AddArgument(value);
    PostRender(message);
}

// Builds the transform from a direction and a position, then leaves the gate and the clamping to
// SetParticleSystem.
void QVEntity::SetParticleSystemDirected(QVEnum inInstance, QVEnum inSystem, float inValue, const QVVector& inPosition,
                                         const QVVector& inDirection)
{
    QVTransform transform;
    transform.SetYawPitchRoll(QVDirectionToAngles(inDirection));
    transform.SetTranslate(inPosition);
    SetParticleSystem(inInstance, inSystem, inValue, transform);
}

void QVEntity::AttachParticles(const QVString& inInstance, const QVString& inSystem, float inValue,
                               const QVVector& inPosition, const QVVector& inDirection)
{
    SetParticleSystemDirected(QVEnum(inInstance), QVEnum(inSystem), inValue, inPosition, inDirection);
}

void QVEntity::SetBeamLength(QVEnum inInstance, float inLength)
{
    if (!CanSendEffects())
        return;
    QVMessage* message = MakeEntityMessage(QV_MESSAGE_SET_PARTICLE_BEAMLENGTH);
    message->AddArgument(inInstance);
    message->AddArgument(inLength);
    PostRender(message);
}

void QVEntity::PlayPhysicsEffect(const QVString& inName, const QVString& inEffect, float, const QVVector& inPosition,
                                 const QVVector&, QVEntity* inSource)
{
    // The float and the second vector are part of the script call and unused.
    QVSmartReference<QVObject> effect =
        GetHost().CreatePhysicsEffect(QVEnum(inName), QVEnum(inEffect), inPosition, inSource);
    // No effect may come back from the host. Otherwise it is parented to this entity, since the
    // local reference ends with this call. This path does not ask CanSendEffects.
    if (effect)
        effect->SetParent(this);
}

// --- lights ---

void QVEntity::SetLight(const char* inName, const QVString& inType, const QVVector& inColor, double inRadius,
                        double inRange)
{
    // Tested before the gate, so a missing name is reported even for an entity that could not send
    // anyway.
    if (!inName)
    {
        QV_REPORT_ERROR("aName");
        return;
    }
    if (!CanSendEffects())
        return;
    QVMessage* message = MakeEntityMessage(QV_MSG_SET_LIGHT);
    message->AddArgument(QVEnum(inName));
    message->AddArgument(QVEntityObjectOps::Get().GetLightType(inType));
    message->AddArgument(inColor);
    // Radius and range are narrowed to float, the type UpdateLightAddon also puts into this
    // message.
    message->AddArgument(static_cast<float>(inRadius));
    message->AddArgument(static_cast<float>(inRange));
    PostRender(message);
}

void QVEntity::SetLightCrossWorldspace(const char* inName)
{
    if (!inName)
    {
        QV_REPORT_ERROR("aName");
        return;
    }
    if (!CanSendEffects())
        return;
    QVMessage* message = MakeEntityMessage(QV_MSG_SET_LIGHT_CROSSWORLDSPACE);
    message->AddArgument(QVEnum(inName));
    PostRender(message);
}

// Reads the light from the script's "LightAddon" table and picks a route by where the 3D is: a
// valid render identifier means a message, an owned tree is changed directly, and neither is an
// error. High process is not required here.
void QVEntity::UpdateLightAddon()
{
    const QVScriptVar addon = mScript.GetTableValue("LightAddon");
    if (!addon.IsTable())
        return;
    const QVEnum target = addon.GetEnum("Target", QVEnum());
    const QVString type = addon.GetString("Type", "Point");
    const QVVector color = ReadLightColor(addon);
    const float radius = addon.GetFloat("Radius", 5.0f);
    if (mObject3DID.IsValid())
    {
        // An unknown type is reported but does not stop the update: the light still goes out as a
        // point light.
        if (type != QVString("Point"))
            QV_REPORT_ERROR(QVString("UpdateLightAddon(): Unrecognized light type: ") + type);
        // Same argument order as in SetLight: name, type, colour, radius, range. The two must
        // change together.
        QVMessage* message = MakeEntityMessage(QV_MSG_SET_LIGHT);
        message->AddArgument(target);
        message->AddArgument(QVEntityObjectOps::QV_LIGHT_TYPE_POINT);
        message->AddArgument(color);
        message->AddArgument(radius);
        message->AddArgument(-FLT_MAX);
        PostRender(message);
    }
    else if (mpObject3D)
    {
        // An unnamed target would match an unnamed node.
        if (target != QVEnum())
            ReplaceNodeByLight(*mpObject3D, target, QVEntityObjectOps::QV_LIGHT_TYPE_POINT, color, radius);
    }
    else
    {
        QV_REPORT_ERROR(QVString("Trying to update light on Entity, but it has neither owned 3D nor a render ID: ") +
                        GetName());
    }
}

// --- alpha, palettes, parts, eyes ---

void QVEntity::SetPartAlpha(const QVString& inPart, float inAlpha)
{
    if (!CanSendEffects())
        return;
    QVMessage* message = MakeEntityMessage(QV_MSG_SET_PART_ALPHA);
    message->AddArgument(QVEnum(inPart));
    message->AddArgument(inAlpha);
    PostRender(message);
}

// The alpha is passed on as given, with no clamping to 0..1 as particle values get.
void QVEntity::SetAlpha(float inAlpha)
{
    if (!CanSendEffects())
        return;
    QVMessage* message = MakeEntityMessage(QV_MSG_SET_ALPHA);
    message->AddArgument(inAlpha);
    PostRender(message);
}

void QVEntity::ApplyPalette(QVEnum inName)
{
    if (!mObject3DID.IsValid())
        return;
    // Acquired directly, with the render identifier as its first argument, which is why the check
    // above is on that identifier and not on the scene.
    QVMessage* message = QVMessage::Acquire(QV_APPLY_PALETTE_NAME);
    message->AddArgument(mObject3DID);
    message->AddArgument(inName);
    PostRender(message);
}

void QVEntity::ApplyPalette(const QVScriptVar& inTable)
{
    if (!mObject3DID.IsValid())
        return;
    // The palette is built from the script table on this side, and the message carries the
    // reference to it.
    const QVSmartReference<QVPalette> palette = QVPalette::Create(inTable);
    QVMessage* message = QVMessage::Acquire(QV_APPLY_PALETTE);
    message->AddArgument(mObject3DID);
    message->AddArgument(palette);
    PostRender(message);
}

void QVEntity::SetEyeClass(const char* inClass, int32_t inValue)
{
    // Eyes and part transforms ask just for a scene, so they are also sent while the entity is out
    // of high process.
    if (!mpScene)
        return;
    QVMessage* message = MakeEntityMessage(QV_MSG_EYE_CLASS);
    message->AddArgument(QVString(inClass ? inClass : ""));
    message->AddArgument(inValue);
    PostRender(message);
}

void QVEntity::SetEyeLookAtAndDilation(const QVVector& inPoint, float inDilation)
{
    if (!mpScene)
        return;
    QVMessage* message = MakeEntityMessage(QV_MSG_EYE_LOOKAT_DILATION);
    message->AddArgument(inPoint);
    message->AddArgument(inDilation);
    PostRender(message);
}

void QVEntity::SetPartTranslate(const QVString& inPart, const QVVector& inTranslation)
{
    if (!mpScene)
        return;
    QVMessage* message = MakeEntityMessage(QVMSG_SET_OBJECT_TRANSLATE);
    message->AddArgument(QVEnum(inPart));
    message->AddArgument(inTranslation);
    PostRender(message);
}

void QVEntity::SetPartRotate(const QVString& inPart, const QVVector& inRotation)
{
    if (!mpScene)
        return;
    QVMessage* message = MakeEntityMessage(QVMSG_SET_OBJECT_ROTATE);
    message->AddArgument(QVEnum(inPart));
    message->AddArgument(inRotation);
    PostRender(message);
}

// Gives the part's orientation relative to the root of the entity's owned 3D. Without owned 3D, or
// without a part of that name, it reports an error and returns a default transform, which a caller
// cannot tell from a real result.
QVTransform QVEntity::GetLocalObjectOrientation(const QVString& inPart)
{
    if (!mpObject3D)
    {
        QV_REPORT_ERROR(GetName() + " has no 3D and so it can not search for " + inPart);
        return QVTransform();
    }
    QVObject* node = mpObject3D->FindNamed(QVEnum(inPart));
    if (!node)
    {
        QV_REPORT_ERROR(inPart + " cannot be found on entity: " + GetName());
        return QVTransform();
    }
    // Brings the tree's transforms up to date before both orientations are read; otherwise a part
    // moved since the last update could give an old result.
    mpObject3D->UpdateTransformsAndBounds();
    QVTransform relative;
    mpObject3D->GetOrientation().MakeRelative(node->GetOrientation(), relative);
    return relative;
}

// --- bounds ---

void QVEntity::GetLocalBounds(QVVector& outMin, QVVector& outMax)
{
    // The physics box is used only while the object is in the physics world; in other cases the
    // bounds come from the 3D's bounding sphere.
    if (mpPhysicsObject && IsPhysicsObjectInWorld())
    {
        const QVAABB box = mpPhysicsObject->GetTreeAABB();
        outMin = box.mMin;
        outMax = box.mMax;
        return;
    }
    // The cube around the sphere: centre (1, 2, 3) with radius 2 gives (-1, 0, 1) to (3, 4, 5). It
    // is looser than the sphere at the corners, and a zero radius makes both results the centre.
    const QVPreciseVector& c = mObject3DBounds.mCenter;
    const float r = static_cast<float>(mObject3DBounds.mRadius);
    outMin = QVVector(static_cast<float>(c.x) - r, static_cast<float>(c.y) - r, static_cast<float>(c.z) - r);
    outMax = QVVector(static_cast<float>(c.x) + r, static_cast<float>(c.y) + r, static_cast<float>(c.z) + r);
}
