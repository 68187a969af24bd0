#include "rules/evaluation/entrypoints/QVSLUserRuleTrivialEntryPointDef.h"

#include "rules/evaluation/stack/QVSLStack.h"
#include "rules/values/QVSLAtomsEqual.h"

#include <new>

QVSLUserRuleTrivialEntryPointDef::~QVSLUserRuleTrivialEntryPointDef() = default;

int32_t QVSLUserRuleTrivialEntryPointDef::Evaluate(QVSLStack& ioStack, QVSLCallback inCallback) const
{
    // Rules take at most 31 arguments (a variant is a 32-bit mask).
    constexpr int32_t QV_MAX_ARITY = 31;
    const int32_t arity = mFacts->GetArity() < QV_MAX_ARITY ? mFacts->GetArity() : QV_MAX_ARITY;

    // The bound arguments do not change while the facts are walked (only the free ones are
    // written), so their values are read once.
    // Copies, since a callback may grow the stack the values live in. Only the bound ones are
    // constructed: the storage is raw.
    struct BoundValues
    {
        union Slot
        {
            Slot() {}
            ~Slot() {}
            QVSLAtom mAtom;
        };
        Slot mSlots[QV_MAX_ARITY];
        int32_t mCount = 0;
        ~BoundValues()
        {
            for (int32_t k = 0; k < mCount; ++k)
                mSlots[k].mAtom.~QVSLAtom();
        }
        const QVSLAtom& operator[](int32_t inIndex) const { return mSlots[inIndex].mAtom; }
    } boundValues;
    int32_t boundIndices[QV_MAX_ARITY];
    int32_t boundCount = 0;
    for (int32_t i = 0; i < arity; ++i)
    {
        if (((mVariant >> i) & 1) == 0)
        {
            boundIndices[boundCount] = i;
            new (&boundValues.mSlots[boundCount].mAtom) QVSLAtom(ioStack.Peek(i));
            boundValues.mCount = ++boundCount;
        }
    }

    int32_t count = 0;
    // By position: a callback that adds or removes facts (code asserting a fact while it reads
    // a query's answers) neither leaves the walk on freed atoms nor makes it endless. Tuples
    // added during the walk lie past factCount and are not visited.
    const int32_t factCount = mFacts->GetCount();
    const auto visit = [&](int32_t inTuple) -> bool {
        const QVSLAtom* tuple = mFacts->GetTuple(inTuple);
        for (int32_t k = 0; k < boundCount; ++k)
        {
            if (!QVSLAtomsEqual(tuple[boundIndices[k]], boundValues[k]))
                return true;
        }
        for (int32_t i = 0; i < arity; ++i)
        {
            if (((mVariant >> i) & 1) != 0)
                ioStack.SetPlaceholder(i, tuple[i]);
        }
        ++count;
        return inCallback() != QVSL_STOP;
    };

    int32_t scanFrom = 0;
    const uint32_t boundMask = ~static_cast<uint32_t>(mVariant) & ((1u << arity) - 1u);
    if (const QVSLFactIndex* index = boundCount > 0 ? mFacts->FindIndex(boundMask) : nullptr)
    {
        uint64_t hash = 0;
        for (int32_t k = 0; k < boundCount; ++k)
            hash = QVSLFactIndex::Combine(hash, QVSLFactIndex::HashAtom(boundValues[k]));
        // The chain holds the candidates in stored order, so the answers come as a scan would
        // give them.
        const uint64_t layout = mFacts->GetLayoutVersion();
        for (int32_t t = index->GetFirst(hash); t >= 0 && t < factCount; t = index->GetNext(t))
        {
            if (!visit(t))
                return count;
            if (mFacts->GetLayoutVersion() != layout)
            {
                // The callback removed facts: the index is gone and the tuples have moved, so
                // the walk goes on as the scan would, from the next position.
                scanFrom = t + 1;
                break;
            }
        }
        if (mFacts->GetLayoutVersion() == layout)
            return count;
    }
    for (int32_t t = scanFrom; t < factCount && t < mFacts->GetCount(); ++t)
    {
        if (!visit(t))
            break;
    }
    return count;
}
