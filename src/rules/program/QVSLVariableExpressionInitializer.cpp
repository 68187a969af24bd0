/*
 * Passes the sequence parser its label and defines the destructor out of line.
 */
#include "rules/program/QVSLVariableExpressionInitializer.h"

QVSLVariableExpressionInitializer::QVSLVariableExpressionInitializer()
    : QVSLSequenceParser("Variable Expression Initializer")
{}

QVSLVariableExpressionInitializer::~QVSLVariableExpressionInitializer() = default;
