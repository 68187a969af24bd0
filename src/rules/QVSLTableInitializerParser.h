#pragma once

#include "rules/QVSLKeywordParser.h"
#include "rules/QVSLKeywords.h"
#include "rules/QVSLOptionalParser.h"
#include "rules/QVSLSequenceParser.h"
#include "rules/QVSLTableValuesParser.h"
#include "rules/QVSLWhiteSpaceParser.h"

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

    // The pair list; null for the empty table.
    QVSLTableValuesParser* GetValues() const
    {
        return GetChild<2>()->IsPresent() ? GetChild<2>()->GetChild() : nullptr;
    }
};
