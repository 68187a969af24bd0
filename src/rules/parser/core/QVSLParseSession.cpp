/*
 * Runs a root parser over a text and, when memoising, keeps finished nodes in an open-addressed
 * hash table keyed by kind pointer and source offset. Run resets the nesting state, passes a
 * cursor carrying this session to the root, then empties the table. StoreNode takes one share per
 * entry, which ReleaseBefore or ReleaseMemo gives back. EnterExpression limits nesting, and its
 * first refusal replaces the root's own error report.
 */
#include "rules/parser/core/QVSLParseSession.h"

#include "rules/parser/core/QVSLParserBase.h"

#include <ostream>

namespace
{
size_t HashKey(const void* inKindKey, int32_t inOffset)
{
    uint64_t h = reinterpret_cast<uintptr_t>(inKindKey) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(static_cast<uint32_t>(inOffset)) * 0xC2B2AE3D27D4EB4Full;
    // Folds high bits into the low ones, the only bits FindSlot's mask keeps.
    h ^= h >> 29;
    return static_cast<size_t>(h);
}
} // namespace

QVSLParseSession::QVSLParseSession(bool inMemoise) : mMemoise(inMemoise) {}

QVSLParseSession::~QVSLParseSession()
{
    ReleaseMemo();
}

bool QVSLParseSession::Run(QVSLParserBase& ioRoot, const char* inText)
{
    mExpressionDepth = 0;
    mNestingExceeded = false;
    mReleasedCount = 0;
    QVSLParseCursor cursor = QVSLParseCursor::AtStart(inText, this);
    const bool succeeded = QVSLParserBase::RunChild(&ioRoot, cursor);
    // Must precede ReleaseMemo, which zeroes the stored count. With 300 entries released during
    // the run and 50 still held, the result is 350.
    mLastRunStoredCount = mStoredCount + mReleasedCount;
    ReleaseMemo();
    // Matching a prefix is not enough, and a nesting refusal fails the run even if the root
    // recovered from it and succeeded.
    return succeeded && cursor.IsAtEnd() && !mNestingExceeded;
}

void QVSLParseSession::PrintError(const QVSLParserBase& inRoot, std::ostream& ioStream) const
{
    if (mNestingExceeded)
    {
        ioStream << "(Line " << mNestingCursor.mLine + 1 << ", Col " << mNestingCursor.mColumn + 1
                 << ") Expressions nested more than " << QV_MAX_EXPRESSION_DEPTH << " levels deep" << std::endl;
        return;
    }
    inRoot.PrintError(ioStream);
}

QVSLParserBase* QVSLParseSession::FindNode(const void* inKindKey, int32_t inOffset) const
{
    // FindSlot needs a non-empty table, and none exists until the first store.
    if (!mMemoise || mSlots.empty())
        return nullptr;
    return mSlots[FindSlot(inKindKey, inOffset)].mpNode;
}

void QVSLParseSession::StoreNode(const void* inKindKey, int32_t inOffset, QVSLParserBase* ioNode)
{
    if (!mMemoise)
        return;
    // Keep the table at most half full, so probes stay short.
    if ((mStoredCount + 1) * 2 > static_cast<int32_t>(mSlots.size()))
        Grow();
    // Looked up only after Grow, since a slot index depends on the table size. A table of 256
    // takes 128 entries; the next store doubles it.
    Entry& entry = mSlots[FindSlot(inKindKey, inOffset)];
    if (entry.mpNode)
        return; // the first finished node of a class at a place stays the shared one
    entry.mpKindKey = inKindKey;
    entry.mOffset = inOffset;
    entry.mpNode = ioNode;
    ioNode->AddShare();
    ++mStoredCount;
}

bool QVSLParseSession::EnterExpression(const QVSLParseCursor& inCursor)
{
    if (mExpressionDepth >= QV_MAX_EXPRESSION_DEPTH)
    {
        // Only the first refusal is recorded, so the report names the earliest one. A refused call
        // leaves the depth unchanged.
        if (!mNestingExceeded)
        {
            mNestingExceeded = true;
            mNestingCursor = inCursor;
        }
        return false;
    }
    ++mExpressionDepth;
    return true;
}

size_t QVSLParseSession::FindSlot(const void* inKindKey, int32_t inOffset) const
{
    // Works because the size is a power of two: 256, then doubled. The half-empty table guarantees
    // a free slot, which ends the probe when the key is absent.
    const size_t mask = mSlots.size() - 1;
    size_t slot = HashKey(inKindKey, inOffset) & mask;
    while (mSlots[slot].mpNode && (mSlots[slot].mpKindKey != inKindKey || mSlots[slot].mOffset != inOffset))
        slot = (slot + 1) & mask;
    return slot;
}

void QVSLParseSession::Grow()
{
    std::vector<Entry> old;
    old.swap(mSlots);
    mSlots.resize(old.empty() ? 256 : old.size() * 2);
    for (const Entry& entry : old)
    {
        if (entry.mpNode)
            mSlots[FindSlot(entry.mpKindKey, entry.mOffset)] = entry;
    }
}

// Drops the entries that start before inOffset: with 100, one at 99 is released and one at 100
// stays.
void QVSLParseSession::ReleaseBefore(int32_t inOffset)
{
    if (mStoredCount == 0)
        return;
    // The table stays where it is: the entries that stay are taken out, every slot emptied and
    // the kept ones put back, so a run of small blocks neither allocates nor rehashes much.
    mKept.clear();
    for (Entry& entry : mSlots)
    {
        if (!entry.mpNode)
            continue;
        if (entry.mOffset >= inOffset)
            mKept.push_back(entry);
        else
        {
            QVSLParserBase::ReleaseNode(entry.mpNode);
            ++mReleasedCount;
        }
        // Every slot is cleared, because emptying only some would break probe chains and hide
        // entries stored past the gap.
        entry = Entry();
    }
    mStoredCount = static_cast<int32_t>(mKept.size());
    for (const Entry& entry : mKept)
        mSlots[FindSlot(entry.mpKindKey, entry.mOffset)] = entry;
}

void QVSLParseSession::ReleaseMemo()
{
    // Swapping first leaves the session with an empty table before any node is released.
    std::vector<Entry> slots;
    slots.swap(mSlots);
    mStoredCount = 0;
    for (const Entry& entry : slots)
        QVSLParserBase::ReleaseNode(entry.mpNode);
}
