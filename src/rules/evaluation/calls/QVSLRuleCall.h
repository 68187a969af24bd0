#pragma once

#include "rules/values/QVSLCallbacks.h"
#include "rules/values/QVSLSourceSpan.h"
#include "runtime/containers/QVArray.h"

#include <cstdint>
#include <iosfwd>

class QVSLProgramInterface;
class QVSLRuleEntryPoint;
class QVSLStack;
class QVSLUserRuleDef;

// One step of a compiled definition's plan: a call of the callee's entry point for the binding
// pattern the step meets, with the caller's stack indices as its arguments. Steps form a chain
// in run order; each step owns the rest of the chain.
class QVSLRuleCall
{
public:
    QVSLRuleCall(const QVArray<int32_t>& inArguments, QVSLRuleEntryPoint* inEntryPoint, QVSLRuleCall* inNext,
                 const QVSLSourceSpan& inSpan)
        : mArguments(inArguments), mpEntryPoint(inEntryPoint), mpNext(inNext), mSpan(inSpan)
    {
    }
    ~QVSLRuleCall();
    QVSLRuleCall(const QVSLRuleCall&) = delete;
    QVSLRuleCall& operator=(const QVSLRuleCall&) = delete;

    const QVArray<int32_t>& GetArguments() const { return mArguments; }
    QVSLRuleEntryPoint* GetEntryPoint() const { return mpEntryPoint; }
    const QVSLRuleCall* GetNext() const { return mpNext; }
    const QVSLSourceSpan& GetSpan() const { return mSpan; }

    // Runs this step and, for each of its solutions, the rest of the chain on the same outer
    // stack; the callback runs once per solution of the whole chain. The callee sees its
    // arguments as references into ioStack, so what it writes lands in ioStack's placeholders.
    // A QVSL_STOP from the callback ends every enumeration of the chain. Answers the sum, over
    // the solutions of the steps before the last, of what the last step's query answered.
    int32_t Execute(QVSLProgramInterface& ioProgram, QVSLStack& ioStack, QVSLCallback inCallback) const;

    // The callee + "(" + the argument names ("?" before a free one) + ")", one line per step.
    void Print(std::ostream& ioStream, const QVSLUserRuleDef& inDefinition) const;

private:
    QVArray<int32_t> mArguments;
    QVSLRuleEntryPoint* mpEntryPoint;
    QVSLRuleCall* mpNext; // owned
    QVSLSourceSpan mSpan;
};
