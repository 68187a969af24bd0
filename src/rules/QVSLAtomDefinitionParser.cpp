/*
 * Sets up the constant definition node, passing "Atom Definition" to its base.
 */
#include "rules/QVSLAtomDefinitionParser.h"

QVSLAtomDefinitionParser::QVSLAtomDefinitionParser() : QVSLSequenceParser("Atom Definition") {}

QVSLAtomDefinitionParser::~QVSLAtomDefinitionParser() = default;
