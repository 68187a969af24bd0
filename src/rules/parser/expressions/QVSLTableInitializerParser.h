#pragma once

#include "rules/parser/combinators/QVSLOptionalParser.h"
#include "rules/parser/combinators/QVSLSequenceParser.h"
#include "rules/parser/core/QVSLKeywords.h"
#include "rules/parser/expressions/QVSLTableValuesParser.h"
#include "rules/parser/terminals/QVSLKeywordParser.h"
#include "rules/parser/terminals/QVSLWhiteSpaceParser.h"

class QVSL;
class QVSLAtom;

// "{" zero or more "key: value" pairs separated by commas "}", on one line. Children: [0] "{", [1]
// optional blanks, [2] the optional pair list, [3] optional blanks, [4] "}".
class QVSLTableInitializerParser
    : public QVSLSequenceParser<QVSLKeywordParser<openCurlyKeyword>, QVSLOptionalParser<QVSLWhiteSpaceParser>,
                                QVSLOptionalParser<QVSLTableValuesParser>, QVSLOptionalParser<QVSLWhiteSpaceParser>,
                                QVSLKeywordParser<closeCurlyKeyword>>
{
public:
    QVSLTableInitializerParser();
    ~QVSLTableInitializerParser() override;

    // A new table of the pairs in order (a later duplicate key overwrites), or a new empty one;
    // false at the first pair that cannot be built.
    bool Compile(QVSL& ioProgram, QVSLAtom& outAtom) const;

    // The pair list; null for the empty table.
    QVSLTableValuesParser* GetValues() const
    {
        return GetChild<2>()->IsPresent() ? GetChild<2>()->GetChild() : nullptr;
    }
};
