#include "scriptapi/entities/QVEntityScriptCalls.h"

#include "entities/entity/QVEntity.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVTransform.h"
#include "runtime/script/QVScriptConverters.h"

// The entity class's calls about where the entity is: the spatial queries with their defaults,
// and the local transform's setters and getters. The setters change the local transform alone:
// the world transform, the bounds and the render side follow at the entity's next update.

namespace QVEntityScript
{
namespace
{
const QVVector kNoOffset(0.0f, 0.0f, 0.0f);
} // namespace

void AddRotation(QVEntity& ioEntity, const QVVector& inAngles)
{
    ioEntity.PrependYawPitchRoll(inAngles.x, inAngles.y, inAngles.z);
}

QVVector GetLocalVectorTo(const QVEntity& inEntity, const QVEntity* inTarget)
{
    return inEntity.GetLocalVectorTo(inTarget, kNoOffset);
}

QVVector GetLocalVectorToOffset(const QVEntity& inEntity, const QVEntity* inTarget, const QVVector& inOffset)
{
    return inEntity.GetLocalVectorTo(inTarget, inOffset);
}

QVVector PredictLocalVectorTo(const QVEntity& inEntity, const QVEntity* inTarget, float inTime)
{
    return inEntity.PredictLocalVectorTo(inTarget, kNoOffset, inTime);
}

QVVector PredictLocalVectorToOffset(const QVEntity& inEntity, const QVEntity* inTarget, const QVVector& inOffset,
                                    float inTime)
{
    return inEntity.PredictLocalVectorTo(inTarget, inOffset, inTime);
}

// A nil target is reported by GetLocalVectorTo and measures 0.
float GetLocalDistanceTo(const QVEntity& inEntity, const QVEntity* inTarget)
{
    if (!inTarget)
        return inEntity.GetLocalVectorTo(inTarget, kNoOffset).Length();
    return static_cast<float>(inEntity.GetLocalDistanceTo(*inTarget));
}

QVTransform GetTransformTo(const QVEntity& inEntity, const QVEntity* inTarget)
{
    return inEntity.GetTransformTo(inTarget);
}

void SetYawPitchRoll(QVEntity& ioEntity, float inYaw, float inPitch, float inRoll)
{
    ioEntity.SetYawPitchRoll(QVVector(inYaw, inPitch, inRoll));
}

void SetYawPitchRollVector(QVEntity& ioEntity, const QVVector& inAngles)
{
    ioEntity.SetYawPitchRoll(inAngles);
}

void AddYawPitchRoll(QVEntity& ioEntity, float inYaw, float inPitch, float inRoll)
{
    ioEntity.AddYawPitchRoll(inYaw, inPitch, inRoll);
}

void AddYawPitchRollVector(QVEntity& ioEntity, const QVVector& inAngles)
{
    ioEntity.AddYawPitchRoll(inAngles);
}

void PrependYawPitchRoll(QVEntity& ioEntity, float inYaw, float inPitch, float inRoll)
{
    ioEntity.PrependYawPitchRoll(inYaw, inPitch, inRoll);
}

void SetTranslate(QVEntity& ioEntity, const QVVector& inTranslation)
{
    ioEntity.SetTranslate(inTranslation.x, inTranslation.y, inTranslation.z);
}

QVVector GetTranslate(const QVEntity& inEntity)
{
    return QVVector(inEntity.GetLocalTranslate());
}

QVVector GetYawPitchRoll(const QVEntity& inEntity)
{
    return inEntity.GetLocalTransform().GetYawPitchRoll();
}

void SetLocalTransform(QVEntity& ioEntity, const QVTransform& inTransform)
{
    ioEntity.SetLocalTransform(inTransform);
}

QVTransform GetLocalTransform(const QVEntity& inEntity)
{
    return inEntity.GetLocalTransform();
}

QVObject* GetSubObject(QVEntity& ioEntity, const QVString& inName)
{
    return ioEntity.GetSubObject(inName);
}
// Moves the entity into another worldspace of its scene (a planet it is to stand on), at the
// position given in that worldspace's frame; its local rotation stays. The entity is placed in
// the same step as it changes parents, so the worldspace update never sees it at its old place
// in the new frame (it would take it back to the worldspace it came from). Answers whether the
// entity is now in the worldspace; nil, a worldspace of another scene and a worldspace itself
// as the one to move are refused with a report.
bool MoveToWorldspace(QVEntity& ioEntity, QVEntity* inWorldspace, const QVPreciseVector& inPosition)
{
    if (!inWorldspace || !inWorldspace->IsWorldspaceEntity())
    {
        QV_REPORT_ERROR(QVString("MoveToWorldspace: no worldspace given for ") + ioEntity.GetName());
        return false;
    }
    if (ioEntity.IsWorldspaceEntity() || inWorldspace->GetScene() != ioEntity.GetScene() || !ioEntity.GetScene())
    {
        QV_REPORT_ERROR(QVString("MoveToWorldspace: ") + ioEntity.GetName() + " cannot move into " + inWorldspace->GetName());
        return false;
    }
    QVTransform local = ioEntity.GetLocalTransform();
    local.mTranslation = inPosition;
    ioEntity.SetParent(inWorldspace);
    if (ioEntity.GetParent() != inWorldspace)
        return false;
    ioEntity.SetLocalTransform(local);
    ioEntity.UpdateTransformsAndBounds();
    return ioEntity.GetParent() == inWorldspace;
}
} // namespace QVEntityScript
