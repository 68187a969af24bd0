#pragma once

#include "platform/physics/QVKitTypes.h"

#include <cstdint>

class QVKitCollidable;

// One new contact point of a pair, handed to the listeners of the pair's bodies during the
// world's step (after collision detection, before the solver, with start-of-step positions).
// A point is reported once, when it first appears; a resting contact does not repeat.
struct QVKitContactEvent
{
    // The pair's first and second collidable.
    QVKitCollidable* mpCollidables[2] = {nullptr, nullptr};
    // Which side carries the listener being called (0 or 1).
    int32_t mSource = 0;
    // World-local, on the second collidable.
    QVKitVec3 mPosition;
    // From the second collidable toward the first.
    QVKitVec3 mNormal;
    // Signed: negative when the two overlap.
    float mDistance = 0.0f;

    // The mesh triangle of one side (0 or 1) that the point belongs to: its three vertices in
    // that body's shape frame, in the mesh's winding. False when that side is no mesh. Valid
    // during the listener's call only.
    bool GetLeafTriangle(int32_t inSide, QVKitVec3& outA, QVKitVec3& outB, QVKitVec3& outC) const;
    // Keeps the point out of the solver for the rest of its life: the pair passes through
    // there. During the listener's call only.
    void Disable();
    bool IsDisabled() const { return mDisabled; }

private:
    friend class QVKitWorld;
    void* mpPoint = nullptr; // the layer's point behind the event
    bool mDisabled = false;
};

// Told of the new contact points of the bodies it is added to. Not owned by the bodies; called
// on the thread that steps the world, in the order the listeners were added (the first body's,
// then the second's). Changes a listener makes to the world wait for the step's end.
class QVKitContactListener
{
public:
    virtual ~QVKitContactListener() = default;
    virtual void OnContactPoint(QVKitContactEvent& ioEvent) = 0;
};
