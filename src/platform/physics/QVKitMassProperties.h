#pragma once

#include "platform/physics/QVKitTypes.h"

class QVKitShape;

// What a body needs of its mass: the mass, the centre of mass in the shape's frame and the
// diagonal of the inertia tensor about that centre.
struct QVKitMassProperties
{
    float mMass = 1.0f;
    QVKitVec3 mCentre;
    QVKitVec3 mInertia;
};

// The solid-body mass properties of the shape for the mass. Box and sphere: their own solid
// values. Mesh: the solid box of its bounds. Hull: centre at the volume centroid, inertia of the
// points' bounds box grown by inHullRadius on every side. A hull with fewer than four
// non-coplanar points (or no volume) fails: a warning, false, and outProperties filled from its
// bounds box all the same. An empty shape gives the mass at the origin with zero inertia.
bool QVKitComputeMassProperties(const QVKitShape& inShape, float inMass, float inHullRadius, QVKitMassProperties& outProperties);
