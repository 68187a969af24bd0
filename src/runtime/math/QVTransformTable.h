#pragma once

#include "runtime/containers/QVVectorT.h"

// What a transform needs of a key/value table (a script table or a native rule table) to
// read and write its four keys. Getters answer the default when the key is absent or of
// another type.
class QVTransformTable
{
public:
    virtual ~QVTransformTable() = default;

    virtual QVPreciseVector GetPreciseVector(const char* inKey, const QVPreciseVector& inDefault) const = 0;
    virtual QVVector GetVector(const char* inKey, const QVVector& inDefault) const = 0;
    virtual float GetFloat(const char* inKey, float inDefault) const = 0;
    virtual void SetPreciseVector(const char* inKey, const QVPreciseVector& inValue) = 0;
    virtual void SetVector(const char* inKey, const QVVector& inValue) = 0;
    virtual void SetFloat(const char* inKey, float inValue) = 0;
};
