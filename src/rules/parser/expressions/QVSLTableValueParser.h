#pragma once

#include "rules/parser/combinators/QVSLOptionalParser.h"
#include "rules/parser/combinators/QVSLSequenceParser.h"
#include "rules/parser/core/QVSLKeywords.h"
#include "rules/parser/expressions/QVSLAtomValueLiteralParser.h"
#include "rules/parser/terminals/QVSLKeywordParser.h"
#include "rules/parser/terminals/QVSLWhiteSpaceParser.h"

class QVSL;
class QVSLAtom;

// One pair of a table literal: key ":" value, both single literals. Children: [0] the key, [1]
// optional blanks, [2] ":", [3] optional blanks, [4] the value.
class QVSLTableValueParser
    : public QVSLSequenceParser<QVSLAtomValueLiteralParser, QVSLOptionalParser<QVSLWhiteSpaceParser>,
                                QVSLKeywordParser<tableValueInitializerKeyword>,
                                QVSLOptionalParser<QVSLWhiteSpaceParser>, QVSLAtomValueLiteralParser>
{
public:
    QVSLTableValueParser();
    ~QVSLTableValueParser() override;

    // The key, then the value; false at the first that cannot be built.
    bool Compile(QVSL& ioProgram, QVSLAtom& outKey, QVSLAtom& outValue) const;

    QVSLAtomValueLiteralParser* GetKey() const { return GetChild<0>(); }
    QVSLAtomValueLiteralParser* GetValue() const { return GetChild<4>(); }
};
