/*
 * Sets up the "= value" node, passing "Atom Value Initializer" to its base.
 */
#include "rules/QVSLAtomValueInitializer.h"

QVSLAtomValueInitializer::QVSLAtomValueInitializer() : QVSLSequenceParser("Atom Value Initializer") {}

QVSLAtomValueInitializer::~QVSLAtomValueInitializer() = default;
