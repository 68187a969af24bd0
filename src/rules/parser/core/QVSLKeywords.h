#pragma once

#include <array>

// The texts of the production-rule language's keywords. Each keyword parser class is the
// keyword parser template over one of these addresses. Matching is exact and case-sensitive.
inline constexpr char openParenKeyword[] = "(";
inline constexpr char closeParenKeyword[] = ")";
inline constexpr char letKeyword[] = "let";
inline constexpr char periodKeyword[] = ".";
inline constexpr char commaKeyword[] = ",";
inline constexpr char commentKeyword[] = "--";
inline constexpr char valueInitializerKeyword[] = "=";
inline constexpr char conceptDefinitionKeyword[] = "concept";
inline constexpr char plusKeyword[] = "+";
inline constexpr char minusKeyword[] = "-";
inline constexpr char timesKeyword[] = "*";
inline constexpr char divideKeyword[] = "/";
inline constexpr char ruleKeyword[] = "rule";
inline constexpr char endKeyword[] = "end";
inline constexpr char variableKeyword[] = "variable";
inline constexpr char trueKeyword[] = "true";
inline constexpr char falseKeyword[] = "false";
inline constexpr char constDefinitionKeyword[] = "const";
inline constexpr char processKeyword[] = "process";
inline constexpr char productionDefKeyword[] = "production";
inline constexpr char productionCallKeyword[] = "produce";
inline constexpr char productionWeightKeyword[] = "weight";
inline constexpr char productionPriorityKeyword[] = "priority";
inline constexpr char openCurlyKeyword[] = "{";
inline constexpr char closeCurlyKeyword[] = "}";
inline constexpr char propertyDefinitionKeyword[] = "property";
inline constexpr char greaterKeyword[] = ">";
inline constexpr char greaterEqualKeyword[] = ">=";
inline constexpr char lessKeyword[] = "<";
inline constexpr char lessEqualKeyword[] = "<=";
inline constexpr char tableValueInitializerKeyword[] = ":";

// The reserved words: every keyword text, in this order. An identifier never equals one of
// them; only the alphabetic ones can: let, concept, rule, end, variable, true, false, const,
// process, production, produce, weight, priority, property.
inline constexpr std::array<const char*, 31> QV_SL_RESERVED_WORDS = {
    openParenKeyword,
    closeParenKeyword,
    letKeyword,
    periodKeyword,
    commaKeyword,
    commentKeyword,
    valueInitializerKeyword,
    conceptDefinitionKeyword,
    plusKeyword,
    minusKeyword,
    timesKeyword,
    divideKeyword,
    ruleKeyword,
    endKeyword,
    variableKeyword,
    trueKeyword,
    falseKeyword,
    constDefinitionKeyword,
    processKeyword,
    productionDefKeyword,
    productionCallKeyword,
    productionWeightKeyword,
    productionPriorityKeyword,
    openCurlyKeyword,
    closeCurlyKeyword,
    propertyDefinitionKeyword,
    greaterKeyword,
    greaterEqualKeyword,
    lessKeyword,
    lessEqualKeyword,
    tableValueInitializerKeyword,
};
