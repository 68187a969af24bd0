/*
 * Solve clears what the last search remembered and runs Search, which places one statement per
 * recursion level: the statement moves from mPending to mChosen, its arguments leave mUnbound, and
 * the next level works on what remains. The levels share these three lists, so a failed branch
 * must undo its changes before the next candidate is tried. AddUnbound and AddStatement belong
 * before Solve, because the keys of failed states are sized by the statement count.
 */
#include "rules/program/QVSLBindingPlanner.h"

#include "rules/evaluation/calls/QVSLProgramInterface.h"
#include "rules/program/QVSLRule.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/text/QVString.h"

void QVSLBindingPlanner::AddStatement(QVSLRule* inRule, const QVSLSourceSpan& inSpan,
                                      const QVArray<int32_t>& inArguments)
{
    PendingStatement statement;
    statement.mpRule = inRule;
    statement.mSpan = inSpan;
    statement.mArguments = inArguments;
    statement.mOrdinal = mStatementCount++;
    mPending.Add(std::move(statement));
}

bool QVSLBindingPlanner::Solve()
{
    mFewestUnbound = mUnbound;
    mFailedStates.clear();
    mPlacements = 0;
    mGaveUp = false;
    const bool solved = Search();
    if (mGaveUp)
    {
        QV_REPORT_ERROR(QVString("The binding-order search gave up after ") + static_cast<int>(QV_SEARCH_LIMIT) +
                        " placements");
    }
    return solved;
}

bool QVSLBindingPlanner::Search()
{
    if (mPending.IsEmpty())
    {
        // The strict comparison keeps the first of several equally small sets.
        if (mUnbound.GetCount() < mFewestUnbound.GetCount())
            mFewestUnbound = mUnbound;
        return mUnbound.IsEmpty();
    }
    const std::string state = GetStateKey();
    if (mFailedStates.count(state) != 0)
        return false;

    for (int32_t row = 0; row < mPending.GetCount(); ++row)
    {
        if (mGaveUp)
            return false;
        // Read in place: only a statement that gets placed is copied (into the chosen list).
        const PendingStatement& statement = mPending[row];

        // A mask has 31 usable bits; no rule takes more arguments than that.
        if (statement.mArguments.GetCount() > QV_MAX_ARGUMENTS)
            continue;
        // Arguments {4, 7, 4} with only 4 unbound give bits 0 and 2, mask 5: the mask is taken
        // before anything is bound, so a repeated index counts at each position.
        int32_t mask = 0;
        for (int32_t j = 0; j < statement.mArguments.GetCount(); ++j)
        {
            if (mUnbound.Contains(statement.mArguments[j]))
                mask |= 1 << j;
        }
        if (!mpProgram->IsVariantAvailable(QVSLRuleVariant{statement.mpRule, mask}))
            continue;

        if (++mPlacements > QV_SEARCH_LIMIT)
        {
            mGaveUp = true;
            return false;
        }

        // Bind the arguments, remembering (once each, in argument order) what was unbound.
        QVArray<int32_t> removed;
        for (int32_t index : statement.mArguments)
        {
            if (mUnbound.Contains(index))
            {
                mUnbound.Remove(index);
                removed.Add(index);
            }
        }
        mChosen.Add(ChosenStatement{statement, mask});
        mPending.RemoveAt(row); // statement no longer refers to it from here on

        if (Search())
            return true;

        // Going back in at the same row restores body order, so ++row moves on to the next
        // candidate.
        mPending.Insert(row, mChosen[mChosen.GetCount() - 1].mStatement);
        mChosen.Pop();
        for (int32_t index : removed)
            mUnbound.Add(index);
    }
    // After giving up, part of this state was not searched, so it is not known to fail.
    if (!mGaveUp)
        mFailedStates.insert(state);
    return false;
}

std::string QVSLBindingPlanner::GetStateKey() const
{
    // With three statements and only the second placed, the bytes are 0, 1, 0, whatever the order
    // of placing.
    std::string key(static_cast<size_t>(mStatementCount), '\0');
    for (const ChosenStatement& chosen : mChosen)
        key[static_cast<size_t>(chosen.mStatement.mOrdinal)] = '\1';
    return key;
}
