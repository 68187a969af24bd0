/*
 * Passes the name "Table Initializer" to the sequence base it builds on.
 */
#include "rules/QVSLTableInitializerParser.h"

QVSLTableInitializerParser::QVSLTableInitializerParser() : QVSLSequenceParser("Table Initializer") {}

QVSLTableInitializerParser::~QVSLTableInitializerParser() = default;
