/*
 * Default construction and destruction of the file node, with no setup of its own.
 */
#include "rules/QVSLFileParser.h"

QVSLFileParser::QVSLFileParser() = default;

QVSLFileParser::~QVSLFileParser() = default;
