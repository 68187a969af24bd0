/*
 * Gives a linear or angular impulse to the kit bodies of an object's tree. Both functions share
 * one recursive walk, which passes over nodes without a kit body but still visits their children;
 * a null object does nothing.
 */
#include "entities/physics/bodies/QVPhysicsBody.h"
#include "entities/physics/shapes/QVPhysicsConversions.h"
#include "platform/physics/QVKitBody.h"

namespace
{
// The object first, then each child's subtree in order.
template <typename TApply>
void ForEachKitBody(QVObject* ioObject, const TApply& inApply)
{
    if (!ioObject)
        return;
    if (QVPhysicsBody* body = ioObject->AsPhysicsBody())
        if (QVKitBody* kit = body->GetKitBody())
        {
            kit->Activate();
            inApply(*kit);
        }
    for (int32_t i = 0; i < ioObject->GetChildCount(); ++i)
        ForEachKitBody(ioObject->GetChild(i), inApply);
}
} // namespace

void QVApplyWorldImpulse(QVObject* ioObject, const QVVector& inImpulse)
{
    // Each body gets the whole impulse, not a share: 5 on a tree of three bodies adds 15.
    ForEachKitBody(ioObject, [&](QVKitBody& ioBody) { ioBody.ApplyLinearImpulse(QVConvertVectorToHavok(inImpulse)); });
}

void QVApplyWorldAngularImpulse(QVObject* ioObject, const QVVector& inImpulse)
{
    ForEachKitBody(ioObject, [&](QVKitBody& ioBody) { ioBody.ApplyAngularImpulse(QVConvertVectorToHavok(inImpulse)); });
}
