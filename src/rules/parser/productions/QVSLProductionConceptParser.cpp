/*
 * Registers the concepts a production makes: the names are gathered from the parsed list, checked
 * against the scope and recorded for the rest of the body.
 */
#include "rules/parser/productions/QVSLProductionConceptParser.h"

#include "rules/program/QVSLRuleScope.h"
#include "rules/program/QVSLUserRuleDef.h"
#include "runtime/text/QVString.h"

QVSLProductionConceptParser::QVSLProductionConceptParser() : QVSLSequenceParser("Production New Concept Definition") {}

QVSLProductionConceptParser::~QVSLProductionConceptParser() = default;

QVArray<QVEnum> QVSLProductionConceptParser::GetConceptNames() const
{
    QVArray<QVEnum> names;
    GetChild<2>()->ForEachElement([&names](QVSLIdentifierParser* inName) {
        names.Add(inName->GetIdentifier());
        return true;
    });
    return names;
}

bool QVSLProductionConceptParser::Compile(QVSL&, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope) const
{
    for (const QVEnum& name : GetConceptNames())
    {
        QVSLStackRef existing;
        // Checked just before each name is added, so a name is also compared with those added
        // earlier from the same list.
        if (ioScope.Resolve(name, existing))
        {
            ReportError(QVString("Production call term ") + name.c_str() + " already exists (cannot be produced)");
            return false;
        }
        // Definition and scope take the name in the same step, so both receive the new names in
        // the same order.
        ioDefinition.AddNewConceptName(name);
        ioScope.AddNewConceptName(name);
    }
    return true;
}
