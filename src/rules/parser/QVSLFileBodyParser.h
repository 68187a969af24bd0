#pragma once

#include "rules/parser/QVSLFileBlockParser.h"
#include "rules/parser/QVSLMultiplesOfParser.h"
#include "rules/parser/QVSLNullParser.h"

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
