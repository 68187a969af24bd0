#pragma once

#include "content/qvon/QVONReadState.h"
#include "runtime/containers/QVArray.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"

#include <cstdint>

class QVSLAtom;
class QVSLTable;

// Writes a QVSLTable tree as QVON bytes and reads the bytes back into a table. Save games in
// table form and interior map files are stored this way.
//
// Layout (little-endian): an int32 L, the string table (L bytes of entries: int32 index, the
// name's characters, 0), the root table's body, and one more 0 byte. A body is any number of
// pairs (key, then value: a tag byte and its payload each) ended by a 0 byte; a table value
// carries its body as payload. Tags are the atom type + 1 for nil to identifier, 11 for a
// string (payload: int32 index into the string table) and 12 for a table. Concepts and
// references are written as bare tags (their objects are not stored) and are dropped when read.
//
// Save games and map files are outside input. The reader never reads past the end of its
// bytes, and refuses damaged bytes with a report that names the buffer and the byte offset:
// a truncated value, a table body without its end, an unknown tag, a string index the string
// table does not hold, a malformed string table, tables nested deeper than QV_MAX_DEPTH, and
// an identifier value no identifier can take (above QV_MAX_LOADED_ID). A refused read leaves
// the target table empty and the identifier counter untouched.
//
// One parser serves one encoding, on one thread: made empty, filled by Write (or its data
// array filled with a file's bytes), then read or written out.
class QVONParser
{
public:
    // Deepest table nesting read or written; the root table is level 1.
    static constexpr int32_t QV_MAX_DEPTH = 256;
    // Largest identifier accepted from bytes: every value the identifier counter can hand out or
    // be raised to (all below QVID::QV_ID_EXHAUSTED), since the game saves whatever identifiers
    // it holds and a save it wrote must load. Reading the largest uses the counter up, as it
    // was in the game that wrote it.
    static constexpr uint32_t QV_MAX_LOADED_ID = QVID::QV_ID_EXHAUSTED - 1u;

    QVONParser();

    // Encodes the table tree into the three arrays (emptied first). The caller writes
    // GetHeader, GetStrings and GetData in this order, with nothing between them.
    void Write(const QVSLTable& inTable);

    // Decodes the bytes of the state from its position into ioTable and returns the state: the
    // error code and the position just after the root body (the final 0 byte of a complete
    // encoding is not consumed). Identifiers raise the process's next identifier only when the
    // whole read succeeds. A failed read is reported and leaves ioTable empty.
    QVONReadState Read(QVONReadState inState, QVSLTable& ioTable);

    // Decodes a complete encoding held in the data array (the whole file, from byte 0): as
    // Read, and the root body must be followed by exactly the final 0 byte. Answers whether the
    // bytes were accepted; on failure ioTable is left empty.
    bool Decode(const QVString& inName, QVSLTable& ioTable);

    const QVArray<char>& GetHeader() const { return mHeader; }
    const QVArray<char>& GetStrings() const { return mStrings; }
    const QVArray<char>& GetData() const { return mData; }
    // Loaders put a file's bytes here before Decode.
    QVArray<char>& GetData() { return mData; }
    // Appends the complete encoding (header, strings, data) to outBytes.
    void AppendEncoding(QVArray<char>& outBytes) const;

private:
    // The whole read; with inRequireEnd the root body must be followed by exactly one 0 byte.
    QVONReadState ReadEncoding(QVONReadState inState, QVSLTable& ioTable, bool inRequireEnd);

    // Starting capacities of the byte arrays: a typical save game needs no growth.
    static constexpr int32_t QV_HEADER_CAPACITY = 1;
    static constexpr int32_t QV_STRINGS_CAPACITY = 10000;
    static constexpr int32_t QV_DATA_CAPACITY = 1000000;

    void WriteBody(const QVSLTable& inTable, int32_t inDepth);
    void WriteAtom(const QVSLAtom& inAtom, int32_t inDepth);
    // A table atom: its tag and body, or nil beyond the deepest level.
    void WriteTableAtom(const QVSLTable& inTable, int32_t inDepth);
    // Makes room for inCount more bytes at the write cursor (the data array grows by doubling).
    void EnsureRoom(int32_t inCount)
    {
        if (mpWriteEnd - mpWrite < inCount)
            GrowData(inCount);
    }
    void GrowData(int32_t inCount);
    // Sets the data array's count to the write cursor.
    void CommitData() { mData.SetCount(static_cast<int32_t>(mpWrite - mData.GetItems())); }
    // The string-table index of a name, given the next free one when first met.
    int32_t GetStringIndex(QVEnum inName)
    {
        const int32_t nameIndex = inName.GetIndex();
        if (nameIndex < mStringIndices.GetCount() && mStringIndices[nameIndex] >= 0)
            return mStringIndices[nameIndex];
        return AddStringIndex(inName);
    }
    int32_t AddStringIndex(QVEnum inName);

    int32_t mNextStringIndex = 0;
    // String-table index by name index (-1: not yet written), and the names in index order.
    QVArray<int32_t> mStringIndices;
    QVArray<QVEnum> mStringNames;
    QVArray<char> mHeader;
    QVArray<char> mStrings;
    QVArray<char> mData;
    // The write cursor into mData's block while a body is written.
    char* mpWrite = nullptr;
    char* mpWriteEnd = nullptr;

    // Reader: the name of each string-table index of the encoding being read.
    QVArray<QVEnum> mReadNames;
};
