/*
 * Holds the defaulted constructor and destructor of the file parser.
 */
#include "rules/parser/QVSLFileParser.h"

QVSLFileParser::QVSLFileParser() = default;

QVSLFileParser::~QVSLFileParser() = default;
