#pragma once

#include "rules/parser/core/QVSLParserBase.h"
#include "runtime/core/QVEnum.h"

// A name: a letter or underscore, then letters, digits or underscores (ASCII only; a byte from
// 0x80 up ends the name). A name equal to a reserved word fails after taking the whole word.
// The text read is interned as the identifier, also when it is reserved.
class QVSLIdentifierParser : public QVSLParserBase
{
public:
    static constexpr bool QV_MEMOISED = false; // a leaf: parsed again rather than kept
    QVSLIdentifierParser();
    ~QVSLIdentifierParser() override;

    bool Parse(QVSLParseCursor& ioCursor) override;
    void PrintError(std::ostream& ioStream) const override;
    void Print(std::ostream& ioStream) const override;

    // The name read; the empty name when nothing was read.
    QVEnum GetIdentifier() const { return mIdentifier; }

    // True when inText equals one of the reserved words (case-sensitive).
    static bool IsReservedWord(const QVString& inText);

private:
    QVEnum mIdentifier;
};
