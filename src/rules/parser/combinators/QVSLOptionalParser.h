#pragma once

#include "rules/parser/core/QVSLIndentingWOStream.h"
#include "rules/parser/core/QVSLParserBase.h"

#include <ostream>

// X or nothing: always succeeds. The child is made with the optional and always exists; after
// the run its `succeeded` says whether the optional part is present. A failed child keeps its
// result and subtree, and the cursor goes back to where the optional began.
template <typename X>
class QVSLOptionalParser : public QVSLParserBase
{
public:
    QVSLOptionalParser() : QVSLParserBase("Optional"), mpChild(NewNode<X>()) {}
    ~QVSLOptionalParser() override { ReleaseNode(mpChild); }

    QVSLParseCursor GetFurthestCursor() const override { return mpChild->GetFurthestCursor(); }

    bool Parse(QVSLParseCursor& ioCursor) override
    {
        const QVSLParseCursor start = ioCursor;
        if (!RunChild(mpChild, ioCursor))
            ioCursor = start;
        return true;
    }

    // The optional adds no trace line of its own: the report is its child's.
    void PrintError(std::ostream& ioStream) const override { mpChild->PrintError(ioStream); }

    // Nothing when the child did not succeed; else "{Optional}" and the child indented.
    void Print(std::ostream& ioStream) const override
    {
        if (!mpChild->HasSucceeded())
            return;
        ioStream << "{Optional}" << std::endl;
        const std::unique_ptr<QVSLIndentingWOStream> indented = QVSLIndentingWOStream::Wrap(ioStream);
        mpChild->Print(*indented);
    }

    X* GetChild() const { return mpChild; }
    bool IsPresent() const { return mpChild->HasSucceeded(); }

private:
    X* mpChild;
};
