/*
 * Gives the pair list of a table literal its parser name.
 */
#include "rules/parser/expressions/QVSLTableValuesParser.h"

QVSLTableValuesParser::QVSLTableValuesParser() : QVSLMultiplesOfParser("Table Value List") {}

QVSLTableValuesParser::~QVSLTableValuesParser() = default;
