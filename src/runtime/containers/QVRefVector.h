#pragma once

#include "runtime/containers/QVPooledRefObject.h"
#include "runtime/containers/QVVectorT.h"

// A pooled, reference-counted box of a float vector, so a vector can be shared by reference
// (rule values and scripts hold vectors this way).
class QVRefVector : public QVPooledRefObject<QVRefVector>
{
public:
    static constexpr int32_t QV_POOL_CAPACITY = 100;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    QVVector GetVector() const { return QVVector(x, y, z); }
    void SetVector(const QVVector& inValue)
    {
        x = inValue.x;
        y = inValue.y;
        z = inValue.z;
    }

    void ResetForPool() { x = y = z = 0.0f; }
};
