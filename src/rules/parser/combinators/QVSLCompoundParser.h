#pragma once

#include "rules/parser/core/QVSLParserBase.h"
#include "runtime/containers/QVArray.h"

#include <cstdint>

// A parser made of other parsers. It holds its children in creation order (the order of the
// grammar) and one share of each; destroying it releases them.
class QVSLCompoundParser : public QVSLParserBase
{
public:
    // inChildCapacity: room for the children the compound expects, so that a choice among eight
    // alternatives allocates its child list once instead of growing it four times.
    explicit QVSLCompoundParser(const char* inName = nullptr, int32_t inChildCapacity = 1);
    ~QVSLCompoundParser() override;

    // Over the children in order, the furthest child answer: a positioned answer replaces the
    // kept one when the kept one has no position or the answer's offset is at least as great
    // (so the later child wins ties); an answer without a position (a child that never ran)
    // counts only while nothing positioned has been seen. No children: the zero cursor.
    // Computed once and kept: call it only after the parse is over.
    QVSLParseCursor GetFurthestCursor() const override;
    // The report of the furthest child (chosen as above), then, for a named compound, the line
    // "(Line l, Col c) While attempting to parse <name>" at its start. No children: "Error".
    void PrintError(std::ostream& ioStream) const override;

    int32_t GetChildCount() const { return mChildren.GetCount(); }
    QVSLParserBase* GetChildAt(int32_t inIndex) const { return mChildren[inIndex]; }
    const QVArray<QVSLParserBase*>& GetChildren() const { return mChildren; }

protected:
    void AddChild(QVSLParserBase* inChild) { mChildren.Add(inChild); }
    // The child that GetFurthestCursor follows; null without children.
    const QVSLParserBase* GetFurthestChild() const;

    QVArray<QVSLParserBase*> mChildren;

private:
    mutable bool mFurthestKnown = false;
    mutable QVSLParseCursor mFurthest;
};
