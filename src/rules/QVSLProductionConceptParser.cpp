/*
 * Names the sequence for new concepts and collects the identifiers of its parsed name list into an
 * array.
 */
#include "rules/QVSLProductionConceptParser.h"

QVSLProductionConceptParser::QVSLProductionConceptParser() : QVSLSequenceParser("Production New Concept Definition") {}

QVSLProductionConceptParser::~QVSLProductionConceptParser() = default;

QVArray<QVEnum> QVSLProductionConceptParser::GetConceptNames() const
{
    // Built anew from the parse tree on each call and returned by value.
    QVArray<QVEnum> names;
    GetChild<2>()->ForEachElement([&names](QVSLIdentifierParser* inName) {
        names.Add(inName->GetIdentifier());
        return true;
    });
    return names;
}
