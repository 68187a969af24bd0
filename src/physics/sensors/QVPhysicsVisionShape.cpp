#include "physics/sensors/QVPhysicsVisionShape.h"

// Placeholder bodies: the pyramid is being written. Until then the shape stays empty.

QVPhysicsVisionShape::QVPhysicsVisionShape() : mFrustumVertices(5) {}

QVPhysicsVisionShape::~QVPhysicsVisionShape() = default;

void QVPhysicsVisionShape::BuildFrustum(float, float, float) {}
