#pragma once

#include "rules/parser/combinators/QVSLMultiplesOfParser.h"
#include "rules/parser/combinators/QVSLOptionalParser.h"
#include "rules/parser/combinators/QVSLSequenceParser.h"
#include "rules/parser/core/QVSLKeywords.h"
#include "rules/parser/expressions/QVSLAtomValueLiteralParser.h"
#include "rules/parser/terminals/QVSLCommaSeparatorParser.h"
#include "rules/parser/terminals/QVSLKeywordParser.h"
#include "rules/parser/terminals/QVSLWhiteSpaceParser.h"

class QVSL;
class QVSLAtom;

// "{" one or more literals separated by commas "}", on one line; there is no empty array.
// Children: [0] "{", [1] optional blanks, [2] the literal list, [3] optional blanks, [4] "}".
class QVSLArrayInitializerParser
    : public QVSLSequenceParser<QVSLKeywordParser<openCurlyKeyword>, QVSLOptionalParser<QVSLWhiteSpaceParser>,
                                QVSLMultiplesOfParser<QVSLCommaSeparatorParser, QVSLAtomValueLiteralParser>,
                                QVSLOptionalParser<QVSLWhiteSpaceParser>, QVSLKeywordParser<closeCurlyKeyword>>
{
public:
    QVSLArrayInitializerParser();
    ~QVSLArrayInitializerParser() override;

    // A new table of the values under the numbers 0, 1, 2 ...; false (outAtom untouched) when a
    // value cannot be built.
    bool Compile(QVSL& ioProgram, QVSLAtom& outAtom) const;

    QVSLMultiplesOfParser<QVSLCommaSeparatorParser, QVSLAtomValueLiteralParser>* GetElements() const
    {
        return GetChild<2>();
    }
};
