#include "game/scene/QVScene.h"

#include <cmath>

QVArray<QVScenePickResult> QVScene::PickEntities(const QVTransform& inOrigin, const QVVector& inDirection) const
{
    QVArray<QVScenePickResult> results(1);
    const QVPreciseVector start = inOrigin.mTranslation;
    // Turned and scaled, not normalised: the distances are in units of this vector's length.
    const QVPreciseVector direction = inOrigin.TransformVectorPrecise(QVPreciseVector(inDirection));
    const double a = direction.Dot(direction);
    // A ray without a direction has no parameter to solve for (a would divide by zero).
    if (!(a > 0.0) || !std::isfinite(a))
        return results;

    for (QVEntity* entity : mAllEntities)
    {
        const QVBoundingSphere& sphere = entity->GetBounds();
        if (sphere.IsEmpty())
            continue;
        const QVPreciseVector offset = start - sphere.mCenter;
        const double b = 2.0 * direction.Dot(offset);
        const double c = offset.Dot(offset) - sphere.mRadius * sphere.mRadius;
        const double discriminant = b * b - 4.0 * a * c;
        if (discriminant < 0.0)
            continue;
        // The nearer root: a start inside the sphere gives a negative one and no hit.
        const double t = discriminant == 0.0 ? -b / (2.0 * a) : (-b - std::sqrt(discriminant)) / (2.0 * a);
        if (!(t > 0.0))
            continue;
        int32_t index = 0;
        while (index < results.GetCount() && results[index].mDistance <= t)
            ++index;
        QVScenePickResult hit;
        hit.mCollides = true;
        hit.mEntity = entity;
        hit.mDistance = t;
        results.Insert(index, hit);
    }
    return results;
}
