#pragma once

#include "rules/parser/QVSLKeywordParser.h"
#include "rules/parser/QVSLKeywords.h"
#include "rules/parser/QVSLOptionalParser.h"
#include "rules/parser/QVSLSequenceParser.h"
#include "rules/parser/QVSLTableValuesParser.h"
#include "rules/parser/QVSLWhiteSpaceParser.h"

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
