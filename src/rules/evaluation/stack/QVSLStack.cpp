/*
 * Fills the entries of an argument stack and writes results back through them. A reference holds
 * no value of its own, so reads and writes walk the chain to the entry that does.
 */
#include "rules/evaluation/stack/QVSLStack.h"

#include "runtime/core/QVErrorReporter.h"

#include <utility>

void QVSLStack::Push(const QVSLAtom& inAtom)
{
    Entry entry;
    entry.mAtom = inAtom;
    entry.mKind = QV_VALUE;
    mEntries.Add(std::move(entry));
}

void QVSLStack::PushPlaceholders(int32_t inCount)
{
    if (inCount <= 0)
        return;
    mEntries.Grow(mEntries.GetCount() + inCount);
    for (int32_t i = 0; i < inCount; ++i)
        mEntries.AddDefault();
}

void QVSLStack::PushReference(QVSLStack* ioStack, int32_t inIndex)
{
    Entry entry;
    entry.mpStack = ioStack;
    entry.mKind = QV_REFERENCE;
    entry.mIndex = inIndex;
    mEntries.Add(std::move(entry));
}

int32_t QVSLStack::PushEntry(const Entry& inEntry)
{
    return mEntries.Add(inEntry);
}

void QVSLStack::SetPlaceholder(int32_t inIndex, const QVSLAtom& inAtom)
{
    // The chain may end in another stack's entry; Follow is const, so the cast is what lets the
    // write land there.
    Entry& entry = const_cast<Entry&>(Follow(inIndex));
    if (entry.mKind != QV_PLACEHOLDER)
    {
        QVReportError("Not a placeholder!", "..\\QVSLStack", __LINE__);
        return;
    }
    // The kind stays QV_PLACEHOLDER, so a later solution can overwrite the atom.
    entry.mAtom = inAtom;
}

void QVSLStack::GetValues(int32_t inCount, QVArray<QVSLAtom>& ioTuple) const
{
    for (int32_t i = 0; i < inCount; ++i)
        ioTuple.Add(Peek(i));
}
