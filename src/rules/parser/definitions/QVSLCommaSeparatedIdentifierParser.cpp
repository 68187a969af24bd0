/*
 * Gives the list of names its trace name; the parsing comes from the QVSLMultiplesOfParser base.
 */
#include "rules/parser/definitions/QVSLCommaSeparatedIdentifierParser.h"

QVSLCommaSeparatedIdentifierParser::QVSLCommaSeparatedIdentifierParser()
    : QVSLMultiplesOfParser("Production New Concept Identifiers")
{}

QVSLCommaSeparatedIdentifierParser::~QVSLCommaSeparatedIdentifierParser() = default;
