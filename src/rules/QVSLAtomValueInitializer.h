/*
 * Describes the value part of a constant definition as a fixed sequence of children. The order of
 * the template arguments sets the child indexes, so GetValue has to change along with that list.
 */
#pragma once

#include "rules/QVSLKeywordParser.h"
#include "rules/QVSLKeywords.h"
#include "rules/QVSLOptionalParser.h"
#include "rules/QVSLSequenceParser.h"
#include "rules/QVSLTableOrAtomInitializerParser.h"
#include "rules/QVSLWhiteSpaceParser.h"

// "=" and a literal, table or array. Children: [0] "=", [1] optional blanks, [2] the value.
class QVSLAtomValueInitializer
    : public QVSLSequenceParser<QVSLKeywordParser<valueInitializerKeyword>, QVSLOptionalParser<QVSLWhiteSpaceParser>,
                                QVSLTableOrAtomInitializerParser>
{
public:
    QVSLAtomValueInitializer();
    ~QVSLAtomValueInitializer() override;

    // Optional blanks hold index 1 even when none are written, so "=5" and "= 5" both have the
    // value at index 2.
    QVSLTableOrAtomInitializerParser* GetValue() const { return GetChild<2>(); }
};
