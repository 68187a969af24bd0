/*
 * Checks and prints a rule applied to stack operands. The constructor runs the check, which only
 * reports a mismatch, so a reference with a wrong argument count still exists and its users must
 * compare the counts themselves. Printing nests two indenting streams, one for the rule and one
 * for its arguments.
 */
#include "rules/program/QVSLRuleRef.h"

#include "rules/parser/core/QVSLIndentingWOStream.h"
#include "rules/program/QVSLRule.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/text/QVString.h"

#include <ostream>

QVSLRuleRef::QVSLRuleRef(QVSLRule* inRule, const QVArray<QVSLStackRef>& inArguments)
    : mpRule(inRule), mArguments(inArguments)
{
    Validate();
}

bool QVSLRuleRef::Validate() const
{
    // A reference without a rule has no count to compare and passes.
    if (!mpRule || mpRule->GetParameterCount() == mArguments.GetCount())
        return true;
    QVReportError("..\\QVSLRuleRef", __LINE__,
                  QVString("Rule ") + mpRule->GetName().c_str() + " requires " + mpRule->GetParameterCount() +
                      " parameters, but " + mArguments.GetCount() + " were passed in.");
    return false;
}

void QVSLRuleRef::Print(std::ostream& ioStream, const char* inHeading, const char* inCountSeparator) const
{
    ioStream << inHeading << "\n";
    QVSLIndentingWOStream level1(ioStream);
    // A missing rule prints as an empty name with count 0.
    level1 << "Rule: " << (mpRule ? mpRule->GetName().c_str() : "") << inCountSeparator
           << (mpRule ? mpRule->GetParameterCount() : 0) << "\n";
    level1 << "Parameters: \n";
    // The cast selects the constructor that wraps a stream; without it this would be a copy of
    // level1. Wrapping level1 adds the two indents together.
    QVSLIndentingWOStream level2(static_cast<std::ostream&>(level1));
    for (const QVSLStackRef& argument : mArguments)
    {
        switch (argument.mKind)
        {
        case QVSL_REF_PARAMETER:
            level2 << "Param: " << argument.mIndex;
            break;
        case QVSL_REF_LOCAL:
            level2 << "Local: " << argument.mIndex;
            break;
        case QVSL_REF_NEW_CONCEPT:
            level2 << "NewConcept: " << argument.mIndex;
            break;
        case QVSL_REF_VARIABLE:
            level2 << "Variable: " << argument.mIndex;
            break;
        default:
            break;
        }
        level2 << "\n";
    }
    level2.flush();
    level1.flush();
}
