#pragma once

#include "rules/evaluation/stack/QVSLStackRef.h"
#include "runtime/containers/QVArray.h"

#include <iosfwd>

class QVSLRule;

// A rule applied to operands of a definition: a fact, a production call or a sub-rule
// statement. The rule may be native or user-defined.
struct QVSLRuleRef
{
    QVSLRule* mpRule = nullptr;
    QVArray<QVSLStackRef> mArguments;

    QVSLRuleRef() = default;
    // Checks the argument count (Validate) and keeps the arguments whatever it finds.
    QVSLRuleRef(QVSLRule* inRule, const QVArray<QVSLStackRef>& inArguments);

    // Reports "Rule " + name + " requires N parameters, but M were passed in." when the rule's
    // parameter count differs from the argument count; answers whether they match.
    bool Validate() const;

    // "Fact", then the rule (name + ", " + parameter count) and one line per argument, each
    // level four blanks deeper.
    void Print(std::ostream& ioStream) const { Print(ioStream, "Fact", ", "); }
    // The same form under another heading and with another separator between the rule's name
    // and its parameter count (sub-rule statements).
    void Print(std::ostream& ioStream, const char* inHeading, const char* inCountSeparator) const;
};
