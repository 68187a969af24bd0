/*
 * Defines construction and destruction of the root; its optional base does the parsing.
 */
#include "rules/parser/definitions/QVSLFileParser.h"

QVSLFileParser::QVSLFileParser() = default;

QVSLFileParser::~QVSLFileParser() = default;
