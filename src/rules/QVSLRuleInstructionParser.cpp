#include "rules/QVSLRuleInstructionParser.h"

QVSLRuleInstructionParser::QVSLRuleInstructionParser() : QVSLAnyOfParser("Rule Instruction") {}

QVSLRuleInstructionParser::~QVSLRuleInstructionParser() = default;
