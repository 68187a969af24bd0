#include "rules/QVSLProductionInstructionParser.h"

QVSLProductionInstructionParser::QVSLProductionInstructionParser() : QVSLAnyOfParser("Production Instruction") {}

QVSLProductionInstructionParser::~QVSLProductionInstructionParser() = default;
