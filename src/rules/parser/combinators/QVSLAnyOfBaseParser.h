#pragma once

#include "rules/parser/combinators/QVSLCompoundParser.h"

#include <initializer_list>

// A choice whose subclass builds its alternatives itself at each Parse and hands them to
// ParseAlternatives. Successes compete as in the any-of (longest, earlier on ties), but a total
// failure leaves `chosen` at -1 and the cursor where it began.
class QVSLAnyOfBaseParser : public QVSLCompoundParser
{
public:
    explicit QVSLAnyOfBaseParser(const char* inName = nullptr, int32_t inAlternativeCount = 1);
    ~QVSLAnyOfBaseParser() override;

    // "{<display name>}", then the chosen alternative indented.
    void Print(std::ostream& ioStream) const override;

    int32_t GetChosen() const { return mChosen; }
    QVSLParserBase* GetChosenChild() const { return mChosen >= 0 ? mChildren[mChosen] : nullptr; }

protected:
    // Appends each alternative to the children in list order and runs it from the starting
    // cursor; answers whether one succeeded, with the cursor at the chosen one's end.
    bool ParseAlternatives(QVSLParseCursor& ioCursor, std::initializer_list<QVSLParserBase*> inAlternatives);

    int32_t mChosen = -1;
};
