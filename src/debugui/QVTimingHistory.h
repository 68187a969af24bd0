#pragma once

#include "debugui/QVProfileSections.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The last N profile tables of a context, their element-wise mean and the index of the worst
// frame (the largest total) among them. Starts with N zero tables, a zero mean and worst index 0.
class QVTimingHistory
{
public:
    using Table = std::array<float, QV_PROFILE_TABLE_SIZE>;

    explicit QVTimingHistory(int32_t inLength);

    // The history moves one place towards the start and the table becomes its last; the mean is
    // recomputed over all N tables; the worst index keeps its value when its table (now the
    // next one along) still holds a largest total, else it becomes the first largest total's.
    void Push(const Table& inTable);

    int32_t GetLength() const { return static_cast<int32_t>(mTables.size()); }
    const Table& GetTable(int32_t inIndex) const { return mTables[static_cast<size_t>(inIndex)]; }
    const Table& GetMean() const { return mMean; }
    int32_t GetWorstIndex() const { return mWorst; }
    const Table& GetWorst() const { return GetTable(mWorst); }

private:
    std::vector<Table> mTables;
    Table mMean{};
    int32_t mWorst = 0;
};
