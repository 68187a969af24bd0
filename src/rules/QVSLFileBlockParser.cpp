/*
 * Sets up the block node, passing "File Block" to its any-of base.
 */
#include "rules/QVSLFileBlockParser.h"

QVSLFileBlockParser::QVSLFileBlockParser() : QVSLAnyOfParser("File Block") {}

QVSLFileBlockParser::~QVSLFileBlockParser() = default;
