/*
 * Sets up the block list node, passing "File" to its repetition base.
 */
#include "rules/QVSLFileBodyParser.h"

QVSLFileBodyParser::QVSLFileBodyParser() : QVSLMultiplesOfParser("File") {}

QVSLFileBodyParser::~QVSLFileBodyParser() = default;
