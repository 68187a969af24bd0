/*
 * Passes the name "Table Value" to the sequence base it builds on.
 */
#include "rules/QVSLTableValueParser.h"

QVSLTableValueParser::QVSLTableValueParser() : QVSLSequenceParser("Table Value") {}

QVSLTableValueParser::~QVSLTableValueParser() = default;
