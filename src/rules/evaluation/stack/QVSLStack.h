#pragma once

#include "rules/values/QVSLAtom.h"
#include "runtime/containers/QVArray.h"

#include <cstdint>

// The argument stack of rule evaluation. Whoever calls a rule fills one entry per argument: a
// known value, a placeholder that the rule is to fill, or a reference to an entry of the
// caller's own stack. Rules read their arguments by index and write results into
// placeholders; since an argument may be a reference, a result written by a callee lands in
// the caller's placeholder. Compiled definitions push their constants and variables after the
// arguments and cut the stack back when they return.
//
// A reference names its stack by the stack object, so it stays valid when that stack's entries
// move as it grows; the caller keeps the referenced stack alive while the referring one is in
// use. Indices are not checked: callers pass indices below the count (the rule's arguments and
// the definition's own entries).
class QVSLStack
{
public:
    enum QVKind : int32_t
    {
        QV_VALUE = 0,
        QV_PLACEHOLDER = 1,
        QV_REFERENCE = 2,
    };

    // A default entry is an empty placeholder.
    struct Entry
    {
        QVSLAtom mAtom;
        QVSLStack* mpStack = nullptr; // the referenced stack of a reference entry
        int32_t mKind = QV_PLACEHOLDER;
        int32_t mIndex = -1; // the referenced entry of a reference entry
    };

    QVSLStack() = default;
    // References point at stack objects: a copy would silently refer to the original's entries.
    QVSLStack(const QVSLStack&) = delete;
    QVSLStack& operator=(const QVSLStack&) = delete;

    int32_t GetCount() const { return mEntries.GetCount(); }
    const Entry& GetEntry(int32_t inIndex) const { return mEntries[inIndex]; }

    // A value entry holding a copy of the atom.
    void Push(const QVSLAtom& inAtom);
    // inCount empty placeholders.
    void PushPlaceholders(int32_t inCount);
    // A reference to entry inIndex of ioStack.
    void PushReference(QVSLStack* ioStack, int32_t inIndex);
    // A copy of the entry; answers its index.
    int32_t PushEntry(const Entry& inEntry);

    // The value of an entry, references followed; a placeholder never written gives nil.
    QVSLAtom Get(int32_t inIndex) const { return Peek(inIndex); }
    // The same without a copy; valid until the stack the value lives in next changes.
    const QVSLAtom& Peek(int32_t inIndex) const { return Follow(inIndex).mAtom; }
    // Writes a result: follows references; a placeholder takes a copy of the atom and stays a
    // placeholder. Any other entry is reported "Not a placeholder!" and keeps its value.
    void SetPlaceholder(int32_t inIndex, const QVSLAtom& inAtom);
    // Appends Get(0) to Get(inCount - 1) to ioTuple.
    void GetValues(int32_t inCount, QVArray<QVSLAtom>& ioTuple) const;

    // Cuts the stack back to inCount entries (the entries beyond are released); never grows it.
    void CutBack(int32_t inCount)
    {
        if (inCount < mEntries.GetCount())
            mEntries.SetCount(inCount);
    }
    // A block of inCount entries: the first min(count, inCount) kept, the count cut to fit.
    void SetCapacity(int32_t inCapacity) { mEntries.SetCapacity(inCapacity); }
    int32_t GetCapacity() const { return mEntries.GetCapacity(); }
    // Releases every entry and frees the block.
    void Clear() { mEntries.Clear(); }

private:
    // The first entry of the reference chain from inIndex that is not a reference.
    const Entry& Follow(int32_t inIndex) const
    {
        const QVSLStack* stack = this;
        const Entry* entry = &mEntries[inIndex];
        while (entry->mKind == QV_REFERENCE)
        {
            stack = entry->mpStack;
            entry = &stack->mEntries[entry->mIndex];
        }
        return *entry;
    }

    QVArray<Entry> mEntries;
};
