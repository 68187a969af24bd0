#pragma once

#include "rules/parser/combinators/QVSLOptionalParser.h"
#include "rules/parser/combinators/QVSLSequenceParser.h"
#include "rules/parser/core/QVSLKeywords.h"
#include "rules/parser/productions/QVSLRuleBodyParser.h"
#include "rules/parser/productions/QVSLRuleDefinitionHeadParser.h"
#include "rules/parser/terminals/QVSLKeywordParser.h"
#include "rules/parser/terminals/QVSLLineParser.h"

class QVSL;

// A rule: its head line, a body of zero or more instruction lines and the "end" line. Children:
// [0] the head line (the head is its child 1), [1] the optional body, [2] the end line.
class QVSLRuleDefinitionParser
    : public QVSLSequenceParser<QVSLLineParser<QVSLRuleDefinitionHeadParser>, QVSLOptionalParser<QVSLRuleBodyParser>,
                                QVSLLineParser<QVSLKeywordParser<endKeyword>>>
{
public:
    QVSLRuleDefinitionParser();
    ~QVSLRuleDefinitionParser() override;

    // Adds a definition for this block (with the block's place in the file) to the rule of the
    // name and parameter count, made when there is none, and compiles the body into it. A body
    // that fails is reported on the block and answers false; the definition stays in the rule.
    bool Compile(QVSL& ioProgram) const;

    QVSLRuleDefinitionHeadParser* GetHead() const { return GetChild<0>()->GetContent(); }
    // The body; null when the definition has no instruction line.
    QVSLRuleBodyParser* GetBody() const { return GetChild<1>()->IsPresent() ? GetChild<1>()->GetChild() : nullptr; }
};
