#pragma once

#include "rules/parser/combinators/QVSLTypedCompoundParser.h"
#include "rules/parser/core/QVSLIndentingWOStream.h"

#include <ostream>

// Every child in order at the shared cursor; fails at the first child that fails. The cursor is
// not restored after a failure: it stays where the failing child left it, and the children after
// the failing one are never made.
template <typename... T>
class QVSLSequenceParser : public QVSLTypedCompoundParser<T...>
{
public:
    explicit QVSLSequenceParser(const char* inName = nullptr) : QVSLTypedCompoundParser<T...>(inName) {}

    bool Parse(QVSLParseCursor& ioCursor) override
    {
        bool result = true;
        this->CreateChildren(ioCursor, [&](int32_t, QVSLParserBase* inChild) {
            if (!QVSLParserBase::RunChild(inChild, ioCursor))
            {
                result = false;
                return false;
            }
            return true;
        });
        return result;
    }

    void Print(std::ostream& ioStream) const override { PrintAs(ioStream, "Sequence"); }

protected:
    // "{<kind>}", then every child indented; only for a sequence that succeeded, where all
    // children exist.
    void PrintAs(std::ostream& ioStream, const char* inKindName) const
    {
        ioStream << "{" << inKindName << "}" << std::endl;
        const std::unique_ptr<QVSLIndentingWOStream> indented = QVSLIndentingWOStream::Wrap(ioStream);
        this->VisitChildren([&](int32_t, QVSLParserBase* inChild) {
            if (!inChild)
                return false;
            inChild->Print(*indented);
            return true;
        });
    }
};
