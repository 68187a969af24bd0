#pragma once

#include "rules/parser/combinators/QVSLOptionalParser.h"
#include "rules/parser/definitions/QVSLFileBodyParser.h"

// The root of a production-rule file: an optional file body. Its Parse always succeeds, so a
// text is accepted when the parse has consumed the whole text (QVSLParseSession::Run); an empty
// text is accepted with no blocks. The compile step reads the body's blocks through
// GetBody()->ForEachElement.
class QVSLFileParser : public QVSLOptionalParser<QVSLFileBodyParser>
{
public:
    QVSLFileParser();
    ~QVSLFileParser() override;

    QVSLFileBodyParser* GetBody() const { return GetChild(); }
};
