#pragma once

#include "rules/program/QVSLRule.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLCallbacks.h"
#include "runtime/containers/QVArray.h"
#include "runtime/text/QVString.h"

#include <cstdint>
#include <initializer_list>

class QVSLStack;

// A rule built into the language. It supports a fixed list of variants; for one of them it reads
// its bound arguments from the stack, writes its free arguments into the stack's placeholders
// and calls the continuation once per solution. Native rules hold no state between
// evaluations: one instance per program serves every query.
class QVSLNativeRule : public QVSLRule
{
public:
    ~QVSLNativeRule() override;

    bool IsNative() const override { return true; }
    // The signature and an end of line.
    void Print(std::ostream& ioStream) const override;
    QVSLNativeRule* AsNativeRule() override { return this; }

    // The supported variant masks, in the order the rule lists them.
    const QVArray<int32_t>& GetVariants() const { return mVariants; }
    bool HasVariant(int32_t inVariant) const { return mVariants.Contains(inVariant); }

    // Evaluates the rule for one variant; answers the number of solutions (1 or 0, except where
    // a rule says otherwise), however often the continuation ran.
    virtual int32_t Evaluate(QVSLStack& ioStack, int32_t inVariant, QVSLCallback inContinuation) = 0;
    // A fact of this rule made true (by a production or a script); answers whether it applied.
    virtual bool AssertFact(QVArray<QVSLAtom> inAtoms);
    // Withdraws a fact applied before.
    virtual void RetractFact(QVArray<QVSLAtom> inAtoms);
    // Native rules store no facts: the callback is never called.
    virtual void ForEachFact(QVSLFactCallback inCallback);

protected:
    // inMessageSource names the rule's messages in reports (the error reporter's source file).
    QVSLNativeRule(const char* inName, int32_t inParameterCount, std::initializer_list<int32_t> inVariants,
                   const char* inMessageSource);

    // Reports through the error reporter with the rule's message source.
    void Report(const QVString& inText, uint32_t inLine) const;
    // "Unsupported variant for rule " + inRuleName.
    void ReportUnsupportedVariant(const char* inRuleName, uint32_t inLine) const;

    QVArray<int32_t> mVariants;
    const char* mpMessageSource;
};
