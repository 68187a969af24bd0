#pragma once

#include "rules/parser/core/QVSLParserBase.h"
#include "rules/program/QVSLRuleScope.h"
#include "rules/program/QVSLUserRule.h"
#include "rules/program/QVSLUserRuleDef.h"
#include "runtime/containers/QVArray.h"
#include "runtime/core/QVEnum.h"
#include "runtime/text/QVString.h"

class QVSL;

// The part that rule, process and production blocks share once their rule is found or made: a new
// definition of the rule placed at the block, the head's parameter names in it and in a fresh
// scope, and the body (when there is one) compiled into it. A body that fails is reported on the
// block as inFailureText + the rule's name and answers false; the definition stays in the rule.
template <typename Body>
bool QVSLCompileDefinition(const QVSLParserBase& inBlock, QVSL& ioProgram, QVSLUserRule& ioRule,
                           const QVArray<QVEnum>& inParameters, const Body* inBody, const char* inFailureText)
{
    QVSLUserRuleDef* definition = ioRule.AddDefinition(inBlock.GetSourceSpan());
    QVSLRuleScope scope;
    for (const QVEnum& parameter : inParameters)
    {
        definition->AddParameterName(parameter);
        scope.AddParameterName(parameter);
    }
    if (inBody && !inBody->Compile(ioProgram, *definition, scope))
    {
        inBlock.ReportError(QVString(inFailureText) + ioRule.GetName().c_str());
        return false;
    }
    return true;
}
