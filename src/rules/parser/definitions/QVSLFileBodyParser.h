#pragma once

#include "rules/parser/combinators/QVSLMultiplesOfParser.h"
#include "rules/parser/combinators/QVSLNullParser.h"
#include "rules/parser/definitions/QVSLFileBlockParser.h"

// The blocks of a file in text order, with nothing between them.
class QVSLFileBodyParser : public QVSLMultiplesOfParser<QVSLNullParser, QVSLFileBlockParser>
{
public:
    QVSLFileBodyParser();
    ~QVSLFileBodyParser() override;

protected:
    // Nothing parses a finished block's text again: the next block and everything after it
    // start at or beyond its end, so the memo lets go of the nodes it kept before that place.
    void ElementFinished(const QVSLParseCursor& inCursor) override;
};
