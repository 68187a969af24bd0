/*
 * Names the pair list "Table Value List"; the matching is inherited.
 */
#include "rules/parser/QVSLTableValuesParser.h"

QVSLTableValuesParser::QVSLTableValuesParser() : QVSLMultiplesOfParser("Table Value List") {}

QVSLTableValuesParser::~QVSLTableValuesParser() = default;
