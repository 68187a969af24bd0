#include "entities/physics/sensors/QVSensorObject.h"

#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVWorldspaceEntity.h"

QVSensorObject::QVSensorObject() : mCandidates(1) {}

QVSensorObject::~QVSensorObject() = default;

void QVSensorObject::UpdateBounds()
{
    mBounds = QVBoundingSphere(mWorldTransform.mTranslation, mRange);
    for (int32_t i = 0; i < GetChildCount(); ++i)
        if (QVObject* child = GetChild(i))
            mBounds.Merge(child->GetBounds());
}

void QVSensorObject::Update()
{
    QVObject::Update();
    mResult.Reset();
    QVEntity* owner = FindParentEntity();
    QVWorldspaceEntity* planet = owner ? owner->GetPlanet() : nullptr;
    if (!planet)
        return;

    // mBounds is this object's own sphere in the planet's frame (the range about its world
    // translation); children only grow it, so the own sphere is built here again.
    const QVBoundingSphere own(mWorldTransform.mTranslation, mRange);
    planet->GetEntitiesInSphere(own, mCandidates);
    bool found = false;
    const double rangeSqr = static_cast<double>(mRange) * static_cast<double>(mRange);
    for (QVEntity* candidate : mCandidates)
    {
        if (!candidate || candidate == owner || (!candidate->IsActor() && !candidate->IsProjectile()))
            continue;
        const QVBoundingSphere sphere = candidate->GetBoundsInWorldspace(planet);
        const QVPreciseVector gap = sphere.mCenter - own.mCenter;
        if (gap.LengthSqr() < rangeSqr)
        {
            // The last qualifying candidate names the result.
            found = true;
            mResult.mEntityID = candidate->GetID();
            mResult.mpRegistry = &candidate->GetHost();
            own.GetSeparation(sphere, mResult.mClosestPoint);
            mResult.mClosestPoint.mPosition = mResult.mClosestPoint.mPosition + sphere.mCenter;
        }
    }
    mCandidates.Reset();
    if (found)
    {
        // Into the owner's own frame.
        const QVTransform toOwner = owner->GetOrientation().InvertPrecise();
        mResult.mClosestPoint.mPosition = toOwner.TransformPrecise(mResult.mClosestPoint.mPosition);
        mResult.mClosestPoint.mNormal = toOwner.TransformNormal(mResult.mClosestPoint.mNormal);
    }
}
