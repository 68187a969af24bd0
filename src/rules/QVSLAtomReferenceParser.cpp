/*
 * Default construction and destruction; parsing is inherited from the identifier parser.
 */
#include "rules/QVSLAtomReferenceParser.h"

QVSLAtomReferenceParser::QVSLAtomReferenceParser() = default;

QVSLAtomReferenceParser::~QVSLAtomReferenceParser() = default;
