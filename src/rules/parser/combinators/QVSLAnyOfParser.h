#pragma once

#include "rules/parser/combinators/QVSLTypedCompoundParser.h"
#include "rules/parser/core/QVSLIndentingWOStream.h"

#include <ostream>

// A choice: every alternative is made and run from the same start and all stay in the tree. The
// longest success wins, the earlier on equal lengths; any success beats every failure. When all
// fail, the failure that got furthest (the earlier on equal lengths) is chosen and the cursor is
// left at its end.
template <typename... T>
class QVSLAnyOfParser : public QVSLTypedCompoundParser<T...>
{
public:
    explicit QVSLAnyOfParser(const char* inName = nullptr) : QVSLTypedCompoundParser<T...>(inName) {}

    bool Parse(QVSLParseCursor& ioCursor) override
    {
        mChosen = -1;
        bool anySucceeded = false;
        int32_t bestLength = -1;
        const QVSLParseCursor start = ioCursor;
        this->CreateChildren(ioCursor, [&](int32_t inIndex, QVSLParserBase* inChild) {
            const bool succeeded = QVSLParserBase::RunChild(inChild, ioCursor);
            const int32_t length = inChild->GetEnd().mOffset - inChild->GetStart().mOffset;
            if (!anySucceeded)
            {
                if (succeeded)
                {
                    anySucceeded = true;
                    bestLength = length;
                    mChosen = inIndex;
                }
                else if (length > bestLength)
                {
                    bestLength = length;
                    mChosen = inIndex;
                }
            }
            else if (succeeded && length > bestLength)
            {
                bestLength = length;
                mChosen = inIndex;
            }
            ioCursor = start;
            return true;
        });
        QVSLParseSession* session = ioCursor.mpSession;
        ioCursor = this->mChildren[mChosen]->GetEnd();
        ioCursor.mpSession = session;
        return anySucceeded;
    }

    // "{Any Of}", then the chosen alternative indented.
    void Print(std::ostream& ioStream) const override
    {
        ioStream << "{Any Of}" << std::endl;
        const std::unique_ptr<QVSLIndentingWOStream> indented = QVSLIndentingWOStream::Wrap(ioStream);
        if (mChosen >= 0)
            this->mChildren[mChosen]->Print(*indented);
    }

    // Index of the chosen alternative; -1 until the node has run.
    int32_t GetChosen() const { return mChosen; }
    QVSLParserBase* GetChosenChild() const { return mChosen >= 0 ? this->mChildren[mChosen] : nullptr; }

    // Calls inVisitor with the chosen alternative as its own type and answers what it answers;
    // false while no alternative is chosen. Lets a node hand work to its chosen child without a
    // switch over the alternatives.
    template <typename Visitor>
    bool VisitChosen(Visitor&& inVisitor) const
    {
        return VisitChosenFrom<0>(inVisitor);
    }

protected:
    int32_t mChosen = -1;

private:
    template <int32_t I, typename Visitor>
    bool VisitChosenFrom(Visitor& inVisitor) const
    {
        if constexpr (I == static_cast<int32_t>(sizeof...(T)))
            return false;
        else if (mChosen == I)
            return inVisitor(this->template GetChild<I>());
        else
            return VisitChosenFrom<I + 1>(inVisitor);
    }
};
