/*
 * Sets up the array node, passing "Array Initializer" to its sequence base.
 */
#include "rules/QVSLArrayInitializerParser.h"

QVSLArrayInitializerParser::QVSLArrayInitializerParser() : QVSLSequenceParser("Array Initializer") {}

QVSLArrayInitializerParser::~QVSLArrayInitializerParser() = default;
