/*
 * Passes the name "Production Body" to the repetition base it builds on.
 */
#include "rules/QVSLProductionBodyParser.h"

QVSLProductionBodyParser::QVSLProductionBodyParser() : QVSLMultiplesOfParser("Production Body") {}

QVSLProductionBodyParser::~QVSLProductionBodyParser() = default;
