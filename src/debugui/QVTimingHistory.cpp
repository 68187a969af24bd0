#include "debugui/QVTimingHistory.h"

#include <algorithm>

QVTimingHistory::QVTimingHistory(int32_t inLength) : mTables(static_cast<size_t>(inLength > 0 ? inLength : 1), Table{})
{
}

void QVTimingHistory::Push(const Table& inTable)
{
    std::rotate(mTables.begin(), mTables.begin() + 1, mTables.end());
    mTables.back() = inTable;
    Table sum{};
    for (const Table& table : mTables)
        for (size_t i = 0; i < sum.size(); ++i)
            sum[i] += table[i];
    const float count = static_cast<float>(mTables.size());
    for (size_t i = 0; i < sum.size(); ++i)
        mMean[i] = sum[i] / count;
    // The index kept from the last frame is the first candidate (it is not moved with the
    // history); a later or earlier table replaces it only with a strictly larger total.
    int32_t worst = mWorst;
    for (int32_t i = 0; i < GetLength(); ++i)
        if (mTables[static_cast<size_t>(i)][QV_PROFILE_TOTAL] > mTables[static_cast<size_t>(worst)][QV_PROFILE_TOTAL])
            worst = i;
    mWorst = worst;
}
