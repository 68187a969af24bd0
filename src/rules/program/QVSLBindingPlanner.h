#pragma once

#include "rules/values/QVSLSourceSpan.h"
#include "runtime/containers/QVArray.h"

#include <cstdint>
#include <string>
#include <unordered_set>

class QVSLProgramInterface;
class QVSLRule;

// Orders the statements of a rule body so that each can run with an entry point its callee
// has (or can compile) for the binding pattern it meets at that point, and every unbound stack
// entry ends up bound. The search is depth first in statement order with backtracking: at each
// level the earliest pending statement that can run is placed first, so a body already in a
// workable order is planned in that order.
//
// Whether a state (the set of statements placed so far) can be completed depends only on that
// set, so a state known to fail is not searched twice; this keeps the results of the plain
// search and spares it from trying every order of a body that cannot be planned.
class QVSLBindingPlanner
{
public:
    // A statement not yet placed: the callee and the stack indices of its arguments.
    struct PendingStatement
    {
        QVSLRule* mpRule = nullptr;
        QVSLSourceSpan mSpan;
        QVArray<int32_t> mArguments;
        // The statement's position in the body (the key of the search's memory).
        int32_t mOrdinal = 0;
    };
    // A placed statement and the mask it runs with: bit j set when argument j was unbound.
    struct ChosenStatement
    {
        PendingStatement mStatement;
        int32_t mMask = 0;
    };

    // A statement with more arguments has no mask and is never placed.
    static constexpr int32_t QV_MAX_ARGUMENTS = 31;
    // Searches beyond this many placements are given up (reported; Solve answers false).
    static constexpr int64_t QV_SEARCH_LIMIT = 1000000;

    explicit QVSLBindingPlanner(QVSLProgramInterface* inProgram) : mpProgram(inProgram) {}

    // The set-up: unbound indices (free parameters, then variables), then the statements in
    // body order. The fewest-unbound set starts as a copy of the unbound set when Solve runs.
    void AddUnbound(int32_t inIndex) { mUnbound.Add(inIndex); }
    void AddStatement(QVSLRule* inRule, const QVSLSourceSpan& inSpan, const QVArray<int32_t>& inArguments);

    // True when mChosen holds an order of every statement that binds every index (first element
    // runs first). On false the chosen, pending and unbound lists hold what they held before,
    // and GetFewestUnbound holds the smallest unbound set met at the end of a complete order
    // (the unbound set itself when no complete order exists).
    bool Solve();

    const QVArray<ChosenStatement>& GetChosen() const { return mChosen; }
    const QVArray<PendingStatement>& GetPending() const { return mPending; }
    const QVArray<int32_t>& GetUnbound() const { return mUnbound; }
    const QVArray<int32_t>& GetFewestUnbound() const { return mFewestUnbound; }

private:
    bool Search();
    // The placed set as a key: one byte per statement of the body.
    std::string GetStateKey() const;

    QVSLProgramInterface* mpProgram;
    QVArray<int32_t> mUnbound;
    QVArray<PendingStatement> mPending;
    QVArray<ChosenStatement> mChosen;
    QVArray<int32_t> mFewestUnbound;
    // States from which no complete binding order exists.
    std::unordered_set<std::string> mFailedStates;
    int32_t mStatementCount = 0;
    int64_t mPlacements = 0;
    bool mGaveUp = false;
};
