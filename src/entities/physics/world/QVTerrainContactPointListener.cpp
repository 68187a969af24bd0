#include "entities/physics/world/QVTerrainContactPointListener.h"

#include "platform/physics/QVKitCollidable.h"

namespace
{
QVKitVec3 Subtract(const QVKitVec3& a, const QVKitVec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

QVKitVec3 CrossContact(const QVKitVec3& a, const QVKitVec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The rotation (stored by column) applied to v.
QVKitVec3 Rotate(const QVKitRotation& r, const QVKitVec3& v)
{
    return {r.m[0] * v.x + r.m[3] * v.y + r.m[6] * v.z, r.m[1] * v.x + r.m[4] * v.y + r.m[7] * v.z,
            r.m[2] * v.x + r.m[5] * v.y + r.m[8] * v.z};
}
} // namespace

QVTerrainContactPointListener& QVTerrainContactPointListener::Get()
{
    static QVTerrainContactPointListener sListener;
    return sListener;
}

void QVTerrainContactPointListener::OnContactPoint(QVKitContactEvent& ioEvent)
{
    // The listener sits on the terrain's body: the side that carries it is the terrain.
    const int32_t terrain = ioEvent.mSource;
    QVKitVec3 a, b, c;
    if (!ioEvent.GetLeafTriangle(terrain, a, b, c))
        return;
    // The face normal of the triangle's winding, turned from the shape's frame into the
    // world's; the separating normal points from the second body toward the first.
    QVKitVec3 position;
    QVKitQuat rotation;
    ioEvent.mpCollidables[terrain]->GetPose(position, rotation);
    const QVKitVec3 n = Rotate(QVKitRotationFromQuat(rotation), CrossContact(Subtract(b, a), Subtract(c, a)));
    const float s = n.x * ioEvent.mNormal.x + n.y * ioEvent.mNormal.y + n.z * ioEvent.mNormal.z;
    if ((terrain == 1 && s < 0.0f) || (terrain == 0 && s > 0.0f))
        ioEvent.Disable();
}
