#pragma once

#include "rules/values/QVSLAtom.h"
#include "runtime/containers/QVArray.h"
#include "runtime/core/QVEnum.h"

// The file-level names of a rule program: constants and concepts (atoms by name, in definition
// order) and properties (their names, kept as string atoms). Every file compiled into the program
// adds to it, so later files see what earlier ones defined. Name lookups of rule bodies fall back
// on it when a name is not one of the body's own.
class QVSLGlobalScope
{
public:
    QVSLGlobalScope();

    // Copies the atom of the name into outAtom; false (outAtom untouched) when there is none.
    bool FindAtom(QVEnum inName, QVSLAtom& outAtom) const;
    // A constant or concept under a new name. A name already present is reported ("Concept
    // already defined") and nothing is added; the compiler checks with its own messages first.
    void AddAtom(QVEnum inName, const QVSLAtom& inAtom);
    // Copies the string atom of the property into outAtom; false when there is none.
    bool FindProperty(QVEnum inName, QVSLAtom& outAtom) const;
    // A property under the name; duplicates are refused by the compiler before.
    void AddProperty(QVEnum inName);

    const QVArray<QVEnum>& GetAtomNames() const { return mAtomNames; }
    const QVArray<QVSLAtom>& GetAtoms() const { return mAtoms; }
    const QVArray<QVSLAtom>& GetProperties() const { return mProperties; }

private:
    QVArray<QVEnum> mAtomNames;
    QVArray<QVSLAtom> mAtoms;      // at the positions of their names
    QVArray<QVSLAtom> mProperties; // string atoms holding the property names
};
