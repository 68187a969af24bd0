#include "rules/evaluation/native/QVSLAtRule.h"

#include "rules/evaluation/stack/QVSLStack.h"
#include "rules/values/QVSLConcept.h"
#include "rules/values/QVSLTable.h"

QVSLAtRule::QVSLAtRule() : QVSLNativeRule("_at", 3, {0, 4, 6}, "..\\QVSLAtRule")
{
}

int32_t QVSLAtRule::Evaluate(QVSLStack& ioStack, int32_t inVariant, QVSLCallback inContinuation)
{
    if (inVariant != 0 && inVariant != 4 && inVariant != 6)
    {
        ReportUnsupportedVariant("_at", __LINE__);
        return 0;
    }
    // The copy holds a reference, so the table lives through the walk even when the concept it
    // came from is given another value meanwhile.
    const QVSLAtom tableAtom = ioStack.Peek(0).Resolve();
    const QVSLTable* table = tableAtom.GetTable();
    if (!table)
        return 0;

    if (inVariant == 0)
    {
        if (table->GetAtom(ioStack.Peek(1).Resolve()) != ioStack.Peek(2).Resolve())
            return 0;
        inContinuation();
        return 1;
    }
    if (inVariant == 4)
    {
        ioStack.SetPlaceholder(2, table->GetAtom(ioStack.Peek(1).Resolve()));
        inContinuation();
        return 1;
    }

    // Pairs are visited by position and copied before the continuation runs: a continuation
    // that changes the table (a script asserting a fact) cannot leave the walk on freed pairs.
    int32_t visited = 0;
    for (int32_t i = 0; i < table->GetCount(); ++i)
    {
        const QVSLAtom key = table->GetPairs()[i].mKey;
        const QVSLAtom value = table->GetPairs()[i].mValue;
        ioStack.SetPlaceholder(1, key);
        ioStack.SetPlaceholder(2, value);
        ++visited;
        if (inContinuation() == QVSL_STOP)
            break;
    }
    return visited;
}

bool QVSLAtRule::AssertFact(QVArray<QVSLAtom> inAtoms)
{
    if (inAtoms.GetCount() != 3 || inAtoms[0].GetType() != QVSL_ATOM_CONCEPT)
        return false;
    QVSLConcept* target = inAtoms[0].GetConcept();
    if (target->GetValue().IsNil())
        target->SetValue(QVSLAtom(QVSLTable::TakeFromPool()));
    else if (target->GetValue().GetType() != QVSL_ATOM_TABLE)
        return false;
    target->GetValue().GetTable()->SetAtom(inAtoms[1].Resolve(), inAtoms[2].Resolve());
    return true;
}

void QVSLAtRule::RetractFact(QVArray<QVSLAtom> inAtoms)
{
    if (inAtoms.GetCount() != 3 || inAtoms[0].GetType() != QVSL_ATOM_CONCEPT)
        return;
    const QVSLAtom tableAtom = inAtoms[0].GetConcept()->GetValue();
    if (tableAtom.GetType() != QVSL_ATOM_TABLE)
        return;
    QVSLTable* table = tableAtom.GetTable();
    const QVSLAtom key = inAtoms[1].Resolve();
    if (table->GetAtom(key) == inAtoms[2])
        table->Erase(key);
}
