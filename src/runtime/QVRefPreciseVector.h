#pragma once

#include "runtime/QVPooledRefObject.h"

// A pooled, reference-counted box of a double vector (world positions), shared by reference.
class QVRefPreciseVector : public QVPooledRefObject<QVRefPreciseVector>
{
public:
    static constexpr int32_t QV_POOL_CAPACITY = 100;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    void ResetForPool() { x = y = z = 0.0; }
};
