#pragma once

#include "rules/values/QVSLAtom.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/core/QVEnum.h"

// A named, shared, changeable slot holding one atom. Rules bind and rebind concepts while they
// run; atoms refer to a concept by a counted reference, and the last release deletes it.
class QVSLConcept : public QVRefObject
{
public:
    // Holds nil.
    explicit QVSLConcept(QVEnum inName) : mName(inName) {}
    // Holds a copy of the atom.
    QVSLConcept(QVEnum inName, const QVSLAtom& inValue) : mName(inName), mValue(inValue) {}

    QVEnum GetName() const { return mName; }
    const QVSLAtom& GetValue() const { return mValue; }
    void SetValue(const QVSLAtom& inValue) { mValue = inValue; }

private:
    QVEnum mName;
    QVSLAtom mValue;
};
