#include "rules/QVSLUserRuleTrivialEntryPointDef.h"

#include "rules/QVSLAtomsEqual.h"
#include "rules/QVSLStack.h"

QVSLUserRuleTrivialEntryPointDef::~QVSLUserRuleTrivialEntryPointDef() = default;

int32_t QVSLUserRuleTrivialEntryPointDef::Evaluate(QVSLStack& ioStack, QVSLCallback inCallback) const
{
    // Rules take at most 31 arguments (a variant is a 32-bit mask).
    constexpr int32_t QV_MAX_ARITY = 31;
    const int32_t arity = mFacts->GetArity() < QV_MAX_ARITY ? mFacts->GetArity() : QV_MAX_ARITY;

    // The bound arguments do not change while the facts are walked (only the free ones are
    // written), so their values are read once.
    QVSLAtom boundValues[QV_MAX_ARITY];
    int32_t boundIndices[QV_MAX_ARITY];
    int32_t boundCount = 0;
    for (int32_t i = 0; i < arity; ++i)
    {
        if (((mVariant >> i) & 1) == 0)
        {
            boundIndices[boundCount] = i;
            boundValues[boundCount++] = ioStack.Peek(i);
        }
    }

    int32_t count = 0;
    // By position: a callback that adds or removes facts (code asserting a fact while it reads
    // a query's answers) neither leaves the walk on freed atoms nor makes it endless.
    const int32_t factCount = mFacts->GetCount();
    for (int32_t t = 0; t < factCount && t < mFacts->GetCount(); ++t)
    {
        const QVSLAtom* tuple = mFacts->GetTuple(t);
        bool matches = true;
        for (int32_t k = 0; k < boundCount && matches; ++k)
            matches = QVSLAtomsEqual(tuple[boundIndices[k]], boundValues[k]);
        if (!matches)
            continue;
        for (int32_t i = 0; i < arity; ++i)
        {
            if (((mVariant >> i) & 1) != 0)
                ioStack.SetPlaceholder(i, tuple[i]);
        }
        ++count;
        if (inCallback() == QVSL_STOP)
            break;
    }
    return count;
}
