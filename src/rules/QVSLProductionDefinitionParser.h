#pragma once

#include "rules/QVSLKeywordParser.h"
#include "rules/QVSLKeywords.h"
#include "rules/QVSLLineParser.h"
#include "rules/QVSLOptionalParser.h"
#include "rules/QVSLProductionBodyParser.h"
#include "rules/QVSLProductionDefinitionHeadParser.h"
#include "rules/QVSLSequenceParser.h"

// A production: its head line, a body of zero or more instruction lines and the "end" line.
// Children: [0] the head line (the head is its child 1), [1] the optional body, [2] the end line.
class QVSLProductionDefinitionParser : public QVSLSequenceParser<QVSLLineParser<QVSLProductionDefinitionHeadParser>,
                                                                 QVSLOptionalParser<QVSLProductionBodyParser>,
                                                                 QVSLLineParser<QVSLKeywordParser<endKeyword>>>
{
public:
    QVSLProductionDefinitionParser();
    ~QVSLProductionDefinitionParser() override;

    QVSLProductionDefinitionHeadParser* GetHead() const { return GetChild<0>()->GetContent(); }
    // The body; null when the definition has no instruction line.
    QVSLProductionBodyParser* GetBody() const
    {
        return GetChild<1>()->IsPresent() ? GetChild<1>()->GetChild() : nullptr;
    }
};
