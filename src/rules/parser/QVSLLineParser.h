#pragma once

#include "rules/parser/QVSLCommentLineParser.h"
#include "rules/parser/QVSLNewlineParser.h"
#include "rules/parser/QVSLOptionalParser.h"
#include "rules/parser/QVSLSequenceParser.h"
#include "rules/parser/QVSLWhiteSpaceParser.h"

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
