/*
 * Holds a defaulted constructor and destructor; no name is passed here.
 */
#include "rules/QVSLTableOrAtomInitializerParser.h"

QVSLTableOrAtomInitializerParser::QVSLTableOrAtomInitializerParser() = default;

QVSLTableOrAtomInitializerParser::~QVSLTableOrAtomInitializerParser() = default;
