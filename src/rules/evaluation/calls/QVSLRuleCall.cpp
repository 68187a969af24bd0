/*
 * Runs, prints and frees a chain of rule calls. Execute nests the steps: each solution of one step
 * runs the next on the same outer stack, while Print and the destructor walk the links in a loop.
 */
#include "rules/evaluation/calls/QVSLRuleCall.h"

#include "rules/evaluation/entrypoints/QVSLRuleEntryPoint.h"
#include "rules/evaluation/stack/QVSLPooledStack.h"
#include "rules/evaluation/stack/QVSLStack.h"
#include "rules/program/QVSLRule.h"
#include "rules/program/QVSLUserRuleDef.h"

#include <ostream>

QVSLRuleCall::~QVSLRuleCall()
{
    // Unlinked one by one, so a long chain does not recurse once per step.
    QVSLRuleCall* next = mpNext;
    while (next)
    {
        QVSLRuleCall* after = next->mpNext;
        // With its link cleared, the deleted step's own destructor finds no chain to walk.
        next->mpNext = nullptr;
        delete next;
        next = after;
    }
}

int32_t QVSLRuleCall::Execute(QVSLProgramInterface& ioProgram, QVSLStack& ioStack, QVSLCallback inCallback) const
{
    QVSLPooledStack lent;
    QVSLStack& callee = lent.Get();
    for (int32_t index : mArguments)
        callee.PushReference(&ioStack, index);

    if (!mpNext)
        return mpEntryPoint->Query(ioProgram, callee, inCallback);

    int32_t count = 0;
    mpEntryPoint->Query(ioProgram, callee, [&]() -> QVSLEnumeration {
        // Stays at continue when the rest of the chain finds no solution, so this step goes on to
        // its next one.
        QVSLEnumeration answer = QVSL_CONTINUE;
        count += mpNext->Execute(ioProgram, ioStack, [&]() -> QVSLEnumeration {
            answer = inCallback();
            return answer;
        });
        // Carries a stop from the innermost callback out through each enclosing query.
        return answer;
    });
    // If this step has two solutions and the rest answers 3 and 0 for them, the result is 3, not
    // 2.
    return count;
}

void QVSLRuleCall::Print(std::ostream& ioStream, const QVSLUserRuleDef& inDefinition) const
{
    for (const QVSLRuleCall* step = this; step; step = step->mpNext)
    {
        const QVSLRuleVariant key = step->mpEntryPoint->GetKey();
        ioStream << key.mpRule->GetName().c_str() << "(";
        for (int32_t i = 0; i < step->mArguments.GetCount(); ++i)
        {
            // Bit i of the variant marks argument i as free: variant 2 prints "foo(a, ?b)".
            ioStream << (i > 0 ? ", " : "") << (((key.mVariant >> i) & 1) != 0 ? "?" : "")
                     << inDefinition.GetStackName(step->mArguments[i]).c_str();
        }
        ioStream << ")\n";
    }
}
