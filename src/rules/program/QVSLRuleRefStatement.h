#pragma once

#include "rules/program/QVSLRuleRef.h"
#include "rules/program/QVSLRuleStatement.h"
#include "rules/values/QVSLSourceSpan.h"

// A condition of a rule body: the named rule holds for the operands.
class QVSLRuleRefStatement : public QVSLRuleStatement
{
public:
    static constexpr int32_t QV_TYPE = 0;

    QVSLRuleRefStatement(const QVSLRuleRef& inReference, const QVSLSourceSpan& inSpan)
        : mReference(inReference), mSpan(inSpan)
    {
    }

    int32_t GetType() const override { return QV_TYPE; }
    // "Subrule Reference", then the rule as name + "/" + parameter count and the arguments.
    void Print(std::ostream& ioStream) const override;

    const QVSLRuleRef& GetReference() const { return mReference; }
    const QVSLSourceSpan& GetSpan() const { return mSpan; }

private:
    QVSLRuleRef mReference;
    QVSLSourceSpan mSpan;
};
