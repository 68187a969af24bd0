#pragma once

#include "rules/values/QVSLAtom.h"

class QVScriptVar;

// The conversions between rule atoms and script values. Script tables read as atoms (their
// ForEach, GetAtom) and native tables read from scripts (their "Get" and "Set") go through
// them; the rule language installs them into QVScriptVar when the program starts.
//
// Script to atom: nil, boolean, number and string (interned) become atoms of those types; a
// table becomes a native table from the pool with every pair converted in turn. Anything else
// (a vector or other userdata, a function, a thread, an empty variable) is reported "QVSLAtom
// cannnot take script of type: " with the type name and gives nil; a pair whose key cannot be
// converted is left out.
//
// Atom to script: nil gives an empty variable; bool a boolean; number, unsigned and identifier
// a number; vector a QVVector object; string its text; table a new script table with every
// pair converted in turn. Concepts, references and precise vectors are reported "Cannot create
// a script var of atom type: " with the type number and give an empty variable.
//
// Both directions stop at QV_MAX_DEPTH nested tables with a report, so a script table that
// holds itself cannot recurse without end.
class QVSLScriptConversion
{
public:
    static constexpr int32_t QV_MAX_DEPTH = 256;

    // The atom of a script value; nil after a report when it has none.
    static QVSLAtom MakeAtom(const QVScriptVar& inValue);
    // As MakeAtom; answers false (after the report) when the value has no atom.
    static bool MakeAtom(const QVScriptVar& inValue, QVSLAtom& outAtom);
    // A script value of the atom, made in the Lua state of inStateSource; an empty variable
    // when the atom has no script value or inStateSource has no state.
    static QVScriptVar MakeScriptVar(const QVSLAtom& inAtom, const QVScriptVar& inStateSource);
    // Hands both conversions to QVScriptVar (done once at start-up; calling again is harmless).
    static void Install();
};
