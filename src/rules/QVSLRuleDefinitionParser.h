#pragma once

#include "rules/QVSLKeywordParser.h"
#include "rules/QVSLKeywords.h"
#include "rules/QVSLLineParser.h"
#include "rules/QVSLOptionalParser.h"
#include "rules/QVSLRuleBodyParser.h"
#include "rules/QVSLRuleDefinitionHeadParser.h"
#include "rules/QVSLSequenceParser.h"

// A rule: its head line, a body of zero or more instruction lines and the "end" line. Children:
// [0] the head line (the head is its child 1), [1] the optional body, [2] the end line.
class QVSLRuleDefinitionParser
    : public QVSLSequenceParser<QVSLLineParser<QVSLRuleDefinitionHeadParser>, QVSLOptionalParser<QVSLRuleBodyParser>,
                                QVSLLineParser<QVSLKeywordParser<endKeyword>>>
{
public:
    QVSLRuleDefinitionParser();
    ~QVSLRuleDefinitionParser() override;

    QVSLRuleDefinitionHeadParser* GetHead() const { return GetChild<0>()->GetContent(); }
    // The body; null when the definition has no instruction line.
    QVSLRuleBodyParser* GetBody() const { return GetChild<1>()->IsPresent() ? GetChild<1>()->GetChild() : nullptr; }
};
