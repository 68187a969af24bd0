#pragma once

#include "rules/parser/combinators/QVSLCompoundParser.h"
#include "rules/parser/core/QVSLIndentingWOStream.h"

#include <concepts>
#include <ostream>

// One or more X elements with a Sep between each two. A separator is taken only together with
// the element that follows it; separators are run on a temporary node and never kept, so the
// children are elements only. The last child is always an element that failed or never ran, so
// a parse that recognised k elements leaves k + 1 children; ForEachElement gives the k.
template <typename Sep, typename X>
class QVSLMultiplesOfParser : public QVSLCompoundParser
{
public:
    explicit QVSLMultiplesOfParser(const char* inName = nullptr) : QVSLCompoundParser(inName) {}

    bool Parse(QVSLParseCursor& ioCursor) override
    {
        QVSLParserBase* first = AcquireNode<X>(ioCursor);
        AddChild(first);
        if (!RunChild(first, ioCursor))
            return false;
        ElementFinished(ioCursor);
        for (;;)
        {
            const QVSLParseCursor beforeSeparator = ioCursor;
            // An element that will not run is always a fresh one: the trailing child of the
            // list stays unrun whatever the memo holds.
            if (ioCursor.IsAtEnd())
            {
                AddChild(NewNode<X>());
                return true;
            }
            Sep separator;
            if (!RunChild(&separator, ioCursor))
            {
                AddChild(NewNode<X>());
                ioCursor = beforeSeparator;
                return true;
            }
            QVSLParserBase* element = AcquireNode<X>(ioCursor);
            AddChild(element);
            if (!RunChild(element, ioCursor))
            {
                ioCursor = beforeSeparator;
                return true;
            }
            ElementFinished(ioCursor);
        }
    }

    // "{Multiples Of}", then every element (all children but the last) indented.
    void Print(std::ostream& ioStream) const override
    {
        ioStream << "{Multiples Of}" << std::endl;
        const std::unique_ptr<QVSLIndentingWOStream> indented = QVSLIndentingWOStream::Wrap(ioStream);
        for (int32_t i = 0; i + 1 < mChildren.GetCount(); ++i)
        {
            if (mChildren[i])
                mChildren[i]->Print(*indented);
        }
    }

    // Calls inCallback(X*) with each element in text order (children 0 to count - 2; the
    // trailing child is never an element); stops when it answers false.
    template <typename Callback>
    requires std::is_invocable_r_v<bool, Callback, X*>
    void ForEachElement(Callback&& inCallback) const
    {
        for (int32_t i = 0; i + 1 < mChildren.GetCount(); ++i)
        {
            if (!inCallback(static_cast<X*>(mChildren[i])))
                return;
        }
    }

    // Called after each element that succeeded, with the cursor at its end.
    virtual void ElementFinished(const QVSLParseCursor& inCursor) { (void)inCursor; }

    int32_t GetElementCount() const { return mChildren.GetCount() > 0 ? mChildren.GetCount() - 1 : 0; }
    X* GetElement(int32_t inIndex) const { return static_cast<X*>(mChildren[inIndex]); }
};
