/*
 * Names the sequence; the parsing is inherited.
 */
#include "rules/program/QVSLAtomValueInitializer.h"

QVSLAtomValueInitializer::QVSLAtomValueInitializer() : QVSLSequenceParser("Atom Value Initializer") {}

QVSLAtomValueInitializer::~QVSLAtomValueInitializer() = default;
