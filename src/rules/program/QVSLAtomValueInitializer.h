/*
 * Declares the grammar node for an initial value: the base sequence matches the sign, blanks and
 * value in order, and the accessor hands out the value node.
 */
#pragma once

#include "rules/parser/combinators/QVSLOptionalParser.h"
#include "rules/parser/combinators/QVSLSequenceParser.h"
#include "rules/parser/core/QVSLKeywords.h"
#include "rules/parser/expressions/QVSLTableOrAtomInitializerParser.h"
#include "rules/parser/terminals/QVSLKeywordParser.h"
#include "rules/parser/terminals/QVSLWhiteSpaceParser.h"

// "=" and a literal, table or array. Children: [0] "=", [1] optional blanks, [2] the value.
class QVSLAtomValueInitializer
    : public QVSLSequenceParser<QVSLKeywordParser<valueInitializerKeyword>, QVSLOptionalParser<QVSLWhiteSpaceParser>,
                                QVSLTableOrAtomInitializerParser>
{
public:
    QVSLAtomValueInitializer();
    ~QVSLAtomValueInitializer() override;

    // The index follows the template argument order above, so a child inserted before the value
    // shifts it.
    QVSLTableOrAtomInitializerParser* GetValue() const { return GetChild<2>(); }
};
