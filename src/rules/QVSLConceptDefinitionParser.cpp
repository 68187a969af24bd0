/*
 * Sets up the concept node, passing "Concept Definition" to its sequence base.
 */
#include "rules/QVSLConceptDefinitionParser.h"

QVSLConceptDefinitionParser::QVSLConceptDefinitionParser() : QVSLSequenceParser("Concept Definition") {}

QVSLConceptDefinitionParser::~QVSLConceptDefinitionParser() = default;
