#include "entities/entity/QVEntity.h"

#include "entities/entity/QVEntityScriptValues.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/script/QVScriptVar.h"

namespace
{
// "Rotation" or "Orientation" is a bound object: the script chose the rotation itself.
bool ScriptGivesRotation(const QVScriptVar& inScript)
{
    return inScript.GetTableValue("Orientation").IsUserData() || inScript.GetTableValue("Rotation").IsUserData();
}
} // namespace

void QVEntity::ApplyScriptTransform()
{
    QVTransform transform;
    if (mCreationInfo && !mIsDecoded)
    {
        transform = mCreationInfo->GetTransform();
    }
    else if (!QVScriptGetTransform(mScript.GetTableValue("Orientation"), transform))
    {
        const QVScriptVar rotation = mScript.GetTableValue("Rotation");
        if (rotation.IsUserData())
            transform.SetYawPitchRoll(rotation.AsVector(QVVector(0.0f, 0.0f, 0.0f), false));
        else if (rotation.IsNumber())
            transform.SetYawPitchRoll(static_cast<float>(rotation.AsDouble(0.0)), 0.0f, 0.0f);
        const QVScriptVar position = mScript.GetTableValue("Position");
        if (position.IsUserData())
        {
            // Script vectors are floats; the translation widens them.
            const QVVector p = position.AsVector(QVVector(0.0f, 0.0f, 0.0f), false);
            transform.mTranslation.Set(p.x, p.y, p.z);
        }
    }
    SetLocalTransform(transform);
}

void QVEntity::ApplyScriptScale()
{
    const QVScriptVar scale = mScript.GetTableValue("Scale");
    if (scale.IsNumber())
        mLocalTransform.SetScale(static_cast<float>(scale.AsDouble(1.0)));
}

void QVEntity::PlaceInParent(QVObject* inParent, QVObject* inRelativeTo)
{
    QVTransform transform = mLocalTransform;
    if (inRelativeTo && inParent)
    {
        // The sibling's transform in the parent's frame, then this transform placed in it.
        const QVTransform sibling = inParent->GetOrientation().GetRelativePrecise(inRelativeTo->GetOrientation());
        transform = sibling.ComposePrecise(transform);
    }
    else if (inParent && inParent->IsPlanetEntity() && !ScriptGivesRotation(mScript))
    {
        // Stand upright on the planet: up points away from its centre, forward is kept as far
        // as it allows.
        QVPreciseVector up = transform.mTranslation;
        const double length = up.Length();
        if (length > 0.0)
        {
            up = up / length;
            const QVVector upFloat(static_cast<float>(up.x), static_cast<float>(up.y), static_cast<float>(up.z));
            transform.SetRotation(QVOrientationFromUpForward(transform.GetForward(), upFloat));
        }
    }
    const QVScriptVar extra = mScript.GetTableValue("ExtraRotation");
    if (extra.IsUserData())
    {
        QVTransform rotation;
        rotation.SetYawPitchRoll(extra.AsVector(QVVector(0.0f, 0.0f, 0.0f), false));
        QVMatrix product;
        QVMatrix4Multiply(product, rotation.mRotation, transform.mRotation);
        transform.SetRotation(product);
    }
    SetLocalTransform(transform);
}
