#pragma once

#include "rules/parser/core/QVSLParseCursor.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

class QVSLParserBase;

// One parse of one text. It runs the root parser over the whole text and keeps, while the parse
// runs, a memo of the finished nodes by (parser class, offset): the parse of a class at a place
// depends on nothing but the text, so the next parent that wants the same class at the same
// place shares the finished node instead of parsing it again. Every choice of the grammar
// still tries all its alternatives from the same start and keeps all of them in the tree; the
// memo only stops the same text from being parsed again, which without it grows exponentially
// with the nesting of parentheses. Results, trees, printouts and error traces are the same with
// and without the memo.
//
// The session also guards the recursion of the parser: expressions nest through parentheses
// and argument lists, and each level costs stack. A parse that nests expressions deeper than
// QV_MAX_EXPRESSION_DEPTH is rejected with its own message instead of running out of stack.
class QVSLParseSession
{
public:
    static constexpr int32_t QV_MAX_EXPRESSION_DEPTH = 200;

    // inMemoise false gives the plain parse (every alternative re-parsed), for comparison.
    explicit QVSLParseSession(bool inMemoise = true);
    ~QVSLParseSession();

    QVSLParseSession(const QVSLParseSession&) = delete;
    QVSLParseSession& operator=(const QVSLParseSession&) = delete;

    // Runs ioRoot from the first character of inText (line, column and offset 0) and answers
    // whether the text is accepted: the root succeeded, its end stands on the terminating NUL
    // and no expression nested too deeply. The tree stays with the root; the memo's shares are
    // dropped before returning.
    bool Run(QVSLParserBase& ioRoot, const char* inText);

    // The report of a rejected text: the nesting message when the nesting guard refused an
    // expression, else the root's error trace.
    void PrintError(const QVSLParserBase& inRoot, std::ostream& ioStream) const;

    bool IsNestingExceeded() const { return mNestingExceeded; }

    // Memo of finished nodes, used by QVSLParserBase while the parse runs.
    QVSLParserBase* FindNode(const void* inKindKey, int32_t inOffset) const;
    void StoreNode(const void* inKindKey, int32_t inOffset, QVSLParserBase* ioNode);
    // Drops the memo's nodes of places before inOffset, once the parse can no longer ask for
    // them (the file body calls it after each top-level block): the memo then holds about one
    // block's nodes, whatever the length of the text.
    void ReleaseBefore(int32_t inOffset);
    int32_t GetStoredCount() const { return mStoredCount; }
    // How many finished nodes the memo stored during the last run, released ones included: the
    // work of a parse grows with it, and it grows with the length of the text, not with the
    // nesting.
    int32_t GetLastRunStoredCount() const { return mLastRunStoredCount; }

    // Nesting guard, used by the expression parser around its own parse. Enter answers false
    // (and remembers the place of the first refusal) when one more level is too many.
    bool EnterExpression(const QVSLParseCursor& inCursor);
    void LeaveExpression() { --mExpressionDepth; }

private:
    struct Entry
    {
        const void* mpKindKey = nullptr;
        int32_t mOffset = 0;
        QVSLParserBase* mpNode = nullptr;
    };

    size_t FindSlot(const void* inKindKey, int32_t inOffset) const;
    void Grow();
    void ReleaseMemo();

    bool mMemoise;
    std::vector<Entry> mSlots;
    // Scratch of ReleaseBefore.
    std::vector<Entry> mKept;
    int32_t mStoredCount = 0;
    // Nodes released by ReleaseBefore during the current run.
    int32_t mReleasedCount = 0;
    int32_t mLastRunStoredCount = 0;
    int32_t mExpressionDepth = 0;
    bool mNestingExceeded = false;
    QVSLParseCursor mNestingCursor;
};
