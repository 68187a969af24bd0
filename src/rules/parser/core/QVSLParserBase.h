#pragma once

#include "rules/parser/core/QVSLParseCursor.h"
#include "rules/values/QVSLSourceSpan.h"

#include <cstdint>
#include <iosfwd>

class QVString;

// Base of every production-rule parser. There is no separate parse tree: every parser object is
// also the tree node of what it recognised, with the cursors where its run began and ended and
// whether it succeeded. Those three are written by whoever runs the node (RunChild), never by
// the node's own Parse.
//
// Nodes are built by their parents while they parse. Within one parse session a finished node
// can be shared by several parents (the session's memo hands the node of a class that already
// ran at a place to the next parent that wants that class there), so nodes are counted: every
// parent holds one share and ReleaseNode deletes a node when its last share goes. A node that
// nobody shares behaves exactly like a node owned by one parent.
class QVSLParserBase
{
public:
    explicit QVSLParserBase(const char* inName = nullptr);
    virtual ~QVSLParserBase();

    QVSLParserBase(const QVSLParserBase&) = delete;
    QVSLParserBase& operator=(const QVSLParserBase&) = delete;

    // The furthest place the node reached, used to choose where a failure is reported: `end`
    // after a success, `start` after a failure (a failed leaf is placed where it began). A node
    // that never ran answers a cursor with a null position.
    virtual QVSLParseCursor GetFurthestCursor() const;
    // Recognises the node's syntax at the cursor and advances the cursor over it. On failure the
    // cursor stays where the failing part stopped; the runner decides whether it goes back.
    virtual bool Parse(QVSLParseCursor& ioCursor) = 0;
    // Writes the report of a failed parse of this node, one line per line end.
    virtual void PrintError(std::ostream& ioStream) const;
    // Writes the subtree of a node whose Parse succeeded, one node a line.
    virtual void Print(std::ostream& ioStream) const = 0;

    // Display name for the error trace; null or empty adds no trace line.
    const char* GetName() const { return mpName; }
    bool HasSucceeded() const { return mSucceeded; }
    const QVSLParseCursor& GetStart() const { return mStart; }
    const QVSLParseCursor& GetEnd() const { return mEnd; }
    // False for a node that was created but never run (its start has a null position).
    bool WasRun() const { return !mStart.IsNull(); }

    // Writes "(Line l, Col c) " for the end cursor (1-based) and returns the stream; leaf error
    // texts begin with it.
    std::ostream& PrintPosition(std::ostream& ioStream) const;
    // Reports a semantic error found in the tree at the node's start: "(Line l, Col c): " and
    // the message, through the error reporter. Compilation decides whether it goes on.
    void ReportError(const QVString& inMessage) const;
    // Where the node stands in its text: its start and end lines and columns, counted from 1.
    QVSLSourceSpan GetSourceSpan() const
    {
        return QVSLSourceSpan{mStart.mLine + 1, mStart.mColumn + 1, mEnd.mLine + 1, mEnd.mColumn + 1};
    }

    // Runs a node at the cursor: start = cursor, Parse, succeeded = result, end = cursor. A node
    // that already ran (one shared from the session's memo) is not parsed again: the cursor
    // moves to its end and its result is answered. A freshly run node made by NewNode or
    // AcquireNode is offered to the session's memo.
    static bool RunChild(QVSLParserBase* ioChild, QVSLParseCursor& ioCursor);

    // Whether the memo keeps nodes of a class. Leaves (classes without children) set it false:
    // a leaf reads its token in time proportional to the token, so parsing it again costs less
    // than keeping it; only nodes with children can multiply the work.
    static constexpr bool QV_MEMOISED = true;

    // A fresh node of class T that the memo may keep once it has run.
    template <typename T>
    static T* NewNode()
    {
        T* node = new T();
        node->mpMemoKey = T::QV_MEMOISED ? GetKindKey<T>() : nullptr;
        return node;
    }

    // The node a parent wants of class T at the cursor: the finished one of the session's memo
    // (one more share) when there is one, else a fresh one.
    template <typename T>
    static T* AcquireNode(const QVSLParseCursor& inCursor)
    {
        if constexpr (T::QV_MEMOISED)
        {
            if (QVSLParserBase* shared = FindShared(GetKindKey<T>(), inCursor))
                return static_cast<T*>(shared);
        }
        return NewNode<T>();
    }

    // Drops one share; the last share deletes the node through its virtual destructor.
    static void ReleaseNode(QVSLParserBase* ioNode);
    void AddShare() { ++mShareCount; }
    int32_t GetShareCount() const { return mShareCount; }

    // One address per parser class, the class's key in the memo.
    template <typename T>
    static const void* GetKindKey()
    {
        return &sKindTag<T>;
    }

private:
    template <typename T>
    static inline const char sKindTag = 0;

    static QVSLParserBase* FindShared(const void* inKindKey, const QVSLParseCursor& inCursor);

    const char* mpName = nullptr;
    bool mSucceeded = false;
    QVSLParseCursor mStart;
    QVSLParseCursor mEnd;
    // Shares held by parents and by the memo; the tree is used by one thread only.
    int32_t mShareCount = 1;
    // Class key under which the memo may keep the node; null for nodes the memo must not keep
    // (roots, temporary separators, embedded members).
    const void* mpMemoKey = nullptr;
};
