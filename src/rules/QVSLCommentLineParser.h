#pragma once

#include "rules/QVSLAnyCharacterParser.h"
#include "rules/QVSLKeywordParser.h"
#include "rules/QVSLKeywords.h"
#include "rules/QVSLOptionalParser.h"
#include "rules/QVSLSequenceParser.h"

// A comment: "--" and the rest of the line, without the line end. Children: [0] the "--"
// keyword, [1] the optional rest of the line.
class QVSLCommentLineParser
    : public QVSLSequenceParser<QVSLKeywordParser<commentKeyword>, QVSLOptionalParser<QVSLAnyCharacterParser>>
{
public:
    QVSLCommentLineParser();
    ~QVSLCommentLineParser() override;
};
