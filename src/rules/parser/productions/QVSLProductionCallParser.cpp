/*
 * Compiles a production call inside a body: the target is looked up, the arguments are compiled
 * into operands, and the call is added to the definition.
 */
#include "rules/parser/productions/QVSLProductionCallParser.h"

#include "rules/program/QVSL.h"
#include "rules/program/QVSLUserRule.h"
#include "rules/program/QVSLUserRuleDef.h"
#include "runtime/text/QVString.h"

QVSLProductionCallParser::QVSLProductionCallParser() : QVSLSequenceParser("Production Call") {}

QVSLProductionCallParser::~QVSLProductionCallParser() = default;

bool QVSLProductionCallParser::Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope) const
{
    const QVEnum name = GetCalledName();
    const QVSLRuleParameterListParser* arguments = GetArguments();
    // The target must be in the program by the time the call is compiled. A call with (a, b) asks
    // for count 2, so a one-argument production of that name does not match.
    QVSLUserRule* production = ioProgram.FindProduction(name, arguments->GetArgumentCount());
    if (!production)
    {
        ReportError(QVString("Production Call ") + name.c_str() + " is Unknown");
        return false;
    }
    QVArray<QVSLStackRef> operands;
    if (!arguments->CompileArguments(ioProgram, ioDefinition, ioScope, operands))
        return false;
    // Added last, so a failed lookup or argument adds no call.
    ioDefinition.AddProductionCall(production, operands);
    return true;
}
