#pragma once

#include "platform/physics/QVKitCollidable.h"
#include "platform/physics/QVKitTypes.h"

#include <vector>

// An axis-aligned box that asks its world which collidables overlap it. It has no Bullet
// object: nothing hits it and it is in no pair. Added to a world with
// QVKitWorld::AddAabbPhantom (as shape phantoms are; postponed while the world steps), moved
// by the world's Shift, ended by Destroy. Used by one thread at a time.
class QVKitAabbPhantom : public QVKitCollidable
{
public:
    // Null, with a warning, for non-finite corners; swapped corners are sorted.
    static QVKitAabbPhantom* Create(const QVKitVec3& inMin, const QVKitVec3& inMax, uint32_t inFilterInfo);
    void Destroy();

    // Non-finite corners are refused with a warning.
    void SetAabb(const QVKitVec3& inMin, const QVKitVec3& inMax);
    void GetAabb(QVKitVec3& outMin, QVKitVec3& outMax) const;

    // Replaces the list with the bodies and shape phantoms of its world whose broadphase boxes
    // overlap the box now and whose filter lets them meet this phantom's, in broadphase order.
    // Empty in no world.
    void GetOverlaps(std::vector<QVKitCollidable*>& outOverlaps) const;

private:
    friend class QVKitWorld;
    QVKitAabbPhantom();
    ~QVKitAabbPhantom() = default;

    QVKitVec3 mMin;
    QVKitVec3 mMax;
};
