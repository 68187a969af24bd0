/*
 * Releases a compound's children and finds which of them to blame for an error. GetFurthestChild
 * compares the children's furthest cursors, and both GetFurthestCursor and PrintError follow the
 * child it picks, so position and report come from the same branch. The cursor answer is cached
 * with no reset here, so asking before the children have run would freeze an early answer.
 */
#include "rules/parser/combinators/QVSLCompoundParser.h"

#include <ostream>

QVSLCompoundParser::QVSLCompoundParser(const char* inName, int32_t inChildCapacity)
    : QVSLParserBase(inName), mChildren(inChildCapacity)
{}

QVSLCompoundParser::~QVSLCompoundParser()
{
    for (QVSLParserBase* child : mChildren)
        ReleaseNode(child);
    mChildren.Clear();
}

const QVSLParserBase* QVSLCompoundParser::GetFurthestChild() const
{
    const QVSLParserBase* furthestChild = nullptr;
    QVSLParseCursor kept;
    for (const QVSLParserBase* child : mChildren)
    {
        const QVSLParseCursor answer = child->GetFurthestCursor();
        if (!answer.IsNull())
        {
            // With child offsets 4, 9 and 9 the third child is picked, because an equal offset
            // replaces the kept one.
            if (kept.IsNull() || answer.mOffset >= kept.mOffset)
            {
                kept = answer;
                furthestChild = child;
            }
        }
        else if (kept.IsNull())
        {
            // The kept cursor stays null here, so the first positioned answer still replaces it,
            // whatever its offset.
            kept = answer;
            furthestChild = child;
        }
    }
    return furthestChild;
}

QVSLParseCursor QVSLCompoundParser::GetFurthestCursor() const
{
    // Nodes are shared in the tree, so without the kept answer the walk would visit a shared
    // subtree once per path that leads to it.
    if (!mFurthestKnown)
    {
        const QVSLParserBase* child = GetFurthestChild();
        mFurthest = child ? child->GetFurthestCursor() : QVSLParseCursor();
        mFurthestKnown = true;
    }
    return mFurthest;
}

void QVSLCompoundParser::PrintError(std::ostream& ioStream) const
{
    const QVSLParserBase* child = GetFurthestChild();
    if (!child)
        ioStream << "Error" << std::endl;
    else
        child->PrintError(ioStream);
    const char* name = GetName();
    if (name && name[0] != '\0')
    {
        // Written after the child's report, so a nested trace reads from the innermost failure
        // outwards.
        ioStream << "(Line " << GetStart().mLine + 1 << ", Col " << GetStart().mColumn + 1 << ") "
                 << "While attempting to parse " << name << std::endl;
    }
}
