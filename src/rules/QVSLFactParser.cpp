/*
 * Sets up the "let" node, passing "Fact" to its sequence base.
 */
#include "rules/QVSLFactParser.h"

QVSLFactParser::QVSLFactParser() : QVSLSequenceParser("Fact") {}

QVSLFactParser::~QVSLFactParser() = default;
