/*
 * Passes the name "Production Call" to the sequence base, nothing more.
 */
#include "rules/QVSLProductionCallParser.h"

QVSLProductionCallParser::QVSLProductionCallParser() : QVSLSequenceParser("Production Call") {}

QVSLProductionCallParser::~QVSLProductionCallParser() = default;
