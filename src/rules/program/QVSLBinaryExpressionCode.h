#pragma once

#include "rules/evaluation/stack/QVSLStackRef.h"
#include "rules/program/QVSL.h"
#include "rules/program/QVSLRuleScope.h"
#include "rules/program/QVSLUserRuleDef.h"
#include "runtime/containers/QVArray.h"
#include "runtime/core/QVEnum.h"

// The code of an operation with two operands (`_add`, `_sub` on multiplicative operands; `_mul`,
// `_div` on primary ones): a new temporary holds the result and is the operand left for the
// caller (appended first, and kept even when the rest fails); the operands are compiled left
// then right, and the statement inRuleName(left, right, temporary) is placed at the left operand.
// So operands come before the operation that uses them, while temporaries are numbered in the
// order the operations are met.
template <typename Node>
bool QVSLCompileBinaryExpression(const Node& inNode, const char* inRuleName, QVSL& ioProgram,
                                 QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope,
                                 QVArray<QVSLStackRef>& ioOperands)
{
    const QVEnum temporary = ioScope.NewTemporaryName();
    const QVSLStackRef result = ioDefinition.AddVariable(temporary);
    ioScope.AddVariableName(temporary);
    ioOperands.Add(result);

    QVSLRule* rule = ioProgram.FindRule(QVEnum(inRuleName), 3);
    if (!rule)
        return false;
    QVArray<QVSLStackRef> operands(3);
    if (!inNode.GetLeft()->Compile(ioProgram, ioDefinition, ioScope, operands) ||
        !inNode.GetRight()->Compile(ioProgram, ioDefinition, ioScope, operands))
        return false;
    operands.Add(result);
    ioDefinition.AddRuleReference(rule, operands, inNode.GetLeft()->GetSourceSpan());
    return true;
}
