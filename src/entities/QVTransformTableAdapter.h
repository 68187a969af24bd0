#pragma once

#include "runtime/containers/QVTable.h"
#include "runtime/math/QVTransformTable.h"

// Lets a transform read and write its four keys in any key/value table (a native rule table
// or a script table). Made on a const table it only reads: its setters do nothing.
class QVTransformTableAdapter : public QVTransformTable
{
public:
    explicit QVTransformTableAdapter(QVTable& ioTable) : mrRead(ioTable), mpWrite(&ioTable) {}
    explicit QVTransformTableAdapter(const QVTable& inTable) : mrRead(inTable) {}

    QVPreciseVector GetPreciseVector(const char* inKey, const QVPreciseVector& inDefault) const override
    {
        return mrRead.GetPreciseVector(inKey, inDefault);
    }
    QVVector GetVector(const char* inKey, const QVVector& inDefault) const override
    {
        return mrRead.GetVector(inKey, inDefault, false);
    }
    float GetFloat(const char* inKey, float inDefault) const override { return mrRead.GetFloat(inKey, inDefault); }

    void SetPreciseVector(const char* inKey, const QVPreciseVector& inValue) override
    {
        if (mpWrite)
            mpWrite->SetPreciseVector(inKey, inValue);
    }
    void SetVector(const char* inKey, const QVVector& inValue) override
    {
        if (mpWrite)
            mpWrite->SetVector(inKey, inValue);
    }
    void SetFloat(const char* inKey, float inValue) override
    {
        if (mpWrite)
            mpWrite->SetFloat(inKey, inValue);
    }

private:
    const QVTable& mrRead;
    QVTable* mpWrite = nullptr;
};
