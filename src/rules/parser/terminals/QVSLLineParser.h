#pragma once

#include "rules/parser/combinators/QVSLOptionalParser.h"
#include "rules/parser/combinators/QVSLSequenceParser.h"
#include "rules/parser/terminals/QVSLCommentLineParser.h"
#include "rules/parser/terminals/QVSLNewlineParser.h"
#include "rules/parser/terminals/QVSLWhiteSpaceParser.h"

// One whole source line around X: [0] optional blanks, [1] X, [2] optional blanks, [3] an
// optional "--" comment, [4] one or more line ends (so the empty lines after a line belong to
// its break).
template <typename X>
class QVSLLineParser
    : public QVSLSequenceParser<QVSLOptionalParser<QVSLWhiteSpaceParser>, X, QVSLOptionalParser<QVSLWhiteSpaceParser>,
                                QVSLOptionalParser<QVSLCommentLineParser>, QVSLNewlineParser>
{
public:
    QVSLLineParser() = default;

    void Print(std::ostream& ioStream) const override { this->PrintAs(ioStream, "Line"); }

    // The line's content.
    X* GetContent() const { return this->template GetChild<1>(); }
};
