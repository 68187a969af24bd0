/*
 * Gives the comma-separated identifier list its name, "Production New Concept Identifiers";
 * parsing is inherited.
 */
#include "rules/parser/QVSLCommaSeparatedIdentifierParser.h"

QVSLCommaSeparatedIdentifierParser::QVSLCommaSeparatedIdentifierParser()
    : QVSLMultiplesOfParser("Production New Concept Identifiers")
{}

QVSLCommaSeparatedIdentifierParser::~QVSLCommaSeparatedIdentifierParser() = default;
