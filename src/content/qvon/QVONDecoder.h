#pragma once

#include "content/qvon/QVONReadState.h"
#include "rules/values/QVSLAtomMap.h"
#include "runtime/containers/QVArray.h"
#include "runtime/core/QVEnum.h"
#include "runtime/text/QVString.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class QVSLAtom;
class QVSLTable;

// The reader of one QVON read. It checks every byte count against the end of the bytes before
// it reads, stops at the first failure (keeping the error code, the offset and the text for the
// caller's report) and builds tables from the pool as it goes.
class QVONDecoder
{
public:
    // Reads the bytes of the state from its position; the names of the string table go into
    // ioNames (kept by the caller for reuse).
    QVONDecoder(const QVONReadState& inState, QVArray<QVEnum>& ioNames);

    // Reads the string table. The writer gives indices 0 to n - 1, each once; an index given
    // twice keeps its later name, and an index outside that range is kept aside. String atoms
    // whose index the table does not hold read as the empty name. These are warnings (below).
    bool ReadStringTable();
    // Reads a table body (its pairs and the closing 0) into ioTable; inDepth is its level, the
    // root being 1.
    bool ReadBody(QVSLTable& ioTable, int32_t inDepth);

    int32_t GetPosition() const { return static_cast<int32_t>(mpRead - mpBase); }
    bool HasByte() const { return mpRead < mpEnd; }
    uint8_t PeekByte() const { return *mpRead; }
    void SkipByte() { ++mpRead; }

    // Records the first failure (code, offset of the next byte, text) and answers false.
    bool Fail(int32_t inError, const QVString& inText);
    int32_t GetError() const { return mError; }
    int32_t GetErrorOffset() const { return mErrorOffset; }
    const QVString& GetErrorText() const { return mErrorText; }

    // Damage that was read on: how many cases, and the text and offset of the first.
    int32_t GetWarningCount() const { return mWarningCount; }
    int32_t GetWarningOffset() const { return mWarningOffset; }
    const QVString& GetWarningText() const { return mWarningText; }

    // The largest identifier read, for raising the process's counter once the read succeeded.
    bool HasID() const { return mHasID; }
    uint32_t GetLargestID() const { return mLargestID; }

private:
    bool Has(int64_t inCount) const { return mpEnd - mpRead >= inCount; }
    // Reads the payload of the atom of inTag (the tag byte was consumed) and returns the atom.
    // inDepth is the level of the table holding the atom. ioOk becomes false on a failure;
    // ioKeep becomes false for atoms that cannot be restored (concepts, references).
    QVSLAtom ReadPayload(uint8_t inTag, int32_t inDepth, bool& ioOk, bool& ioKeep);
    // A table atom in a key (table values are read by ReadBody itself).
    QVSLAtom ReadTable(int32_t inDepth, bool& ioOk);

    // The name of an index when the string table was not 0 to n - 1 each once.
    QVEnum FindIrregularName(int32_t inIndex);
    void NoteIrregular(const QVString& inText);

    const uint8_t* const mpBase;
    const uint8_t* mpRead;
    const uint8_t* const mpEnd;
    QVArray<QVEnum>& mrNames;
    int32_t mError = QVONReadState::QV_READ_OK;
    int32_t mErrorOffset = 0;
    QVString mErrorText;
    // Which indices of mrNames an entry gave, the entries outside 0 to n - 1, and whether
    // either kind of damage was met (string atoms then look up through FindIrregularName).
    QVArray<char> mHeld;
    std::unordered_map<int32_t, QVEnum> mStrayNames;
    bool mIrregular = false;
    int32_t mWarningCount = 0;
    int32_t mWarningOffset = 0;
    QVString mWarningText;
    uint32_t mLargestID = 0;
    bool mHasID = false;
    // The pairs of the bodies being read, innermost last: a body's pairs gather here and go
    // into its table when its end is reached, so each table is given a block of its exact
    // size at once instead of growing pair by pair.
    std::vector<QVSLAtomMap::Pair> mPairs;
};
