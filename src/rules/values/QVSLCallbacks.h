#pragma once

#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLEnumeration.h"
#include "rules/values/QVSLFunctionRef.h"
#include "runtime/containers/QVArray.h"

class QVSLStack;

// Called once per solution of an evaluation. It takes no arguments: the solution is in the
// stack the evaluation was given. It answers QVSL_STOP to end the enumeration.
using QVSLCallback = QVSLFunctionRef<QVSLEnumeration()>;

// Called with each stored fact of a rule, in order; QVSL_STOP ends the walk. The tuple is valid
// until the facts change, so a callback that asserts or removes facts must copy it first.
using QVSLFactCallback = QVSLFunctionRef<QVSLEnumeration(const QVArray<QVSLAtom>& inTuple)>;

// Called once per solution of a query made by the program's user; the stack's first entries
// hold the solution (placeholders filled in).
using QVSLQueryCallback = QVSLFunctionRef<void(const QVSLStack& inStack)>;
