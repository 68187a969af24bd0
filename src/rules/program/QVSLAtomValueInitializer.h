#pragma once

#include "rules/parser/QVSLKeywordParser.h"
#include "rules/parser/QVSLKeywords.h"
#include "rules/parser/QVSLOptionalParser.h"
#include "rules/parser/QVSLSequenceParser.h"
#include "rules/parser/QVSLTableOrAtomInitializerParser.h"
#include "rules/parser/QVSLWhiteSpaceParser.h"

// "=" and a literal, table or array. Children: [0] "=", [1] optional blanks, [2] the value.
class QVSLAtomValueInitializer
    : public QVSLSequenceParser<QVSLKeywordParser<valueInitializerKeyword>, QVSLOptionalParser<QVSLWhiteSpaceParser>,
                                QVSLTableOrAtomInitializerParser>
{
public:
    QVSLAtomValueInitializer();
    ~QVSLAtomValueInitializer() override;

    QVSLTableOrAtomInitializerParser* GetValue() const { return GetChild<2>(); }
};
