#pragma once

#include "runtime/containers/QVPooledRefObject.h"
#include "runtime/containers/QVVectorT.h"

// A pooled, reference-counted box of a double vector (world positions), shared by reference.
class QVRefPreciseVector : public QVPooledRefObject<QVRefPreciseVector>
{
public:
    static constexpr int32_t QV_POOL_CAPACITY = 100;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    QVPreciseVector GetVector() const { return QVPreciseVector(x, y, z); }
    void SetVector(const QVPreciseVector& inValue)
    {
        x = inValue.x;
        y = inValue.y;
        z = inValue.z;
    }

    void ResetForPool() { x = y = z = 0.0; }
};
