#pragma once

// Vector helpers of the character's state machine; only the layer's .cpp files include this.

#include "platform/physics/QVKitPrivate.h"

// The vector shortened to inLength when longer (a negative or zero length gives zero).
inline btVector3 QVKitClampLength(const btVector3& inVector, float inLength)
{
    if (!(inLength > 0.0f))
        return btVector3(0.0f, 0.0f, 0.0f);
    const float length2 = inVector.length2();
    if (length2 <= inLength * inLength)
        return inVector;
    return inVector * (inLength / std::sqrt(length2));
}

// The part of the vector across the unit axis.
inline btVector3 QVKitRemoveAxis(const btVector3& inVector, const btVector3& inAxis) { return inVector - inAxis * inVector.dot(inAxis); }

// The unit vector, or zero for a vector too short to have a direction.
inline btVector3 QVKitSafeNormal(const btVector3& inVector)
{
    const float length2 = inVector.length2();
    return length2 > 1e-12f ? inVector / std::sqrt(length2) : btVector3(0.0f, 0.0f, 0.0f);
}
