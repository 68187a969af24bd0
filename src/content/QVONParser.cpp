/*
 * Encodes a table into a compact byte form and rebuilds it. Write fills three buffers: the body in
 * mData, the names it uses in mStrings and the byte length of those names in mHeader, which
 * AppendEncoding then joins in reading order. Read and Decode both go through ReadEncoding, where
 * a Decoder first restores the names, since string values in the body are indices into them, and
 * then builds the tables recursively. Any failure clears the target table and is reported with its
 * byte offset.
 */
#include "content/QVONParser.h"

#include "rules/QVSLAtom.h"
#include "rules/QVSLTable.h"
#include "runtime/QVErrorReporter.h"
#include "runtime/QVID.h"

#include <bit>
#include <cstring>

namespace
{
// Tags of the encoding.
constexpr uint8_t QV_TAG_END = 0;
constexpr uint8_t QV_TAG_NIL = 1;
constexpr uint8_t QV_TAG_CONCEPT = 2;
constexpr uint8_t QV_TAG_REFERENCE = 3;
constexpr uint8_t QV_TAG_BOOL = 4;
constexpr uint8_t QV_TAG_NUMBER = 5;
constexpr uint8_t QV_TAG_UNSIGNED = 6;
constexpr uint8_t QV_TAG_VECTOR = 7;
constexpr uint8_t QV_TAG_PRECISE_VECTOR = 8;
constexpr uint8_t QV_TAG_ID = 9;
// 10 has no tag here, so a byte of 10 read as a tag is refused by ReadPayload.
constexpr uint8_t QV_TAG_STRING = 11;
constexpr uint8_t QV_TAG_TABLE = 12;

// Largest payload of an atom that is not a table (a precise vector), plus its tag.
constexpr int32_t QV_MAX_ATOM_BYTES = 1 + 24;

// Turns an atom type into its tag by offset, stepping over 10 after the identifier type. WriteAtom
// uses it for nil, concept, reference, unsigned and identifier, so those types must keep their
// places in the enum: type 0 gives tag 1 and type 8 gives tag 9.
uint8_t TagOfType(QVSLAtomType inType)
{
    return static_cast<uint8_t>(inType <= QVSL_ATOM_ID ? inType + 1 : inType + 2);
}

// Fixed-width little-endian stores and loads, whatever the machine's byte order.
template <typename T>
char* Store(char* ioWrite, T inValue)
{
    // Bits has just these two widths, and bit_cast needs source and target of equal size.
    static_assert(sizeof(T) == 4 || sizeof(T) == 8);
    using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    // The bit pattern is stored rather than a converted value, so floating-point numbers come back
    // exactly.
    Bits bits = std::bit_cast<Bits>(inValue);
    if constexpr (std::endian::native == std::endian::little)
    {
        // A copy rather than a typed store, because one-byte tags leave the write position
        // unaligned.
        std::memcpy(ioWrite, &bits, sizeof(bits));
    }
    else
    {
        // Lowest byte first: 0x01020304 is written as 04 03 02 01.
        for (size_t i = 0; i < sizeof(bits); ++i, bits >>= 8)
            ioWrite[i] = static_cast<char>(bits & 0xFF);
    }
    return ioWrite + sizeof(T);
}

template <typename T>
T Load(const uint8_t* inRead)
{
    // Same widths as Store, which this mirrors; the caller must have checked that sizeof(T) bytes
    // remain.
    static_assert(sizeof(T) == 4 || sizeof(T) == 8);
    using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    Bits bits = 0;
    if constexpr (std::endian::native == std::endian::little)
    {
        std::memcpy(&bits, inRead, sizeof(bits));
    }
    else
    {
        // Starts at the last byte, the highest one, so each shift makes room for the next lower
        // byte.
        for (size_t i = sizeof(bits); i-- > 0;)
            bits = (bits << 8) | inRead[i];
    }
    return std::bit_cast<T>(bits);
}

void AppendInt32(QVArray<char>& ioBytes, int32_t inValue)
{
    char bytes[4];
    Store(bytes, inValue);
    ioBytes.AddRange(bytes, 4);
}

// The decoder of one read. It checks every byte count against the end before it reads, stops
// at the first failure (the error code and offset are kept for the report) and builds tables
// from the pool as it goes.
class Decoder
{
public:
    // Borrows both the bytes and the name array, which must outlive the decoder. The position has
    // to lie within the length already; ReadEncoding checks that first.
    Decoder(const QVONReadState& inState, QVArray<QVEnum>& ioNames)
        : mpBase(reinterpret_cast<const uint8_t*>(inState.mpBuffer)),
          mpRead(mpBase + inState.mPosition),
          mpEnd(mpBase + inState.mLength),
          mrNames(ioNames)
    {
    }

    // Restores the names that string atoms refer to. The layout is a 4-byte length, then entries
    // of a 4-byte index and a zero-terminated text: the names "a" and "bc" take 6 and 7 bytes, so
    // the length is 13.
    bool ReadStringTable()
    {
        // The array belongs to the caller and may be reused, so names of an earlier read must go
        // first.
        mrNames.Reset();
        if (!Has(4))
            return Fail(QVONReadState::QV_READ_TRUNCATED, "missing string table length");
        const int32_t length = Load<int32_t>(mpRead);
        // Has would accept a negative count, so the sign is checked separately.
        if (length < 0)
            return Fail(QVONReadState::QV_READ_DAMAGED, QVString("negative string table length ") + length);
        mpRead += 4;
        if (!Has(length))
            return Fail(QVONReadState::QV_READ_TRUNCATED, QVString("string table length ") + length + " runs past the end");
        const uint8_t* const tableEnd = mpRead + length;

        // Entries first, then the names by index: the writer numbers its names 0 to n - 1 and
        // writes each once, in any order.
        struct Entry
        {
            int32_t mIndex;
            const char* mpText;
        };
        QVArray<Entry> entries;
        while (mpRead < tableEnd)
        {
            // Entries are measured against the table's end, not the buffer's, so none can run on
            // into the body.
            if (tableEnd - mpRead < 4)
                return Fail(QVONReadState::QV_READ_DAMAGED, "string table entry cut short");
            const int32_t index = Load<int32_t>(mpRead);
            const uint8_t* const text = mpRead + 4;
            // The search stops at the table's end. If the index took the last 4 bytes, nothing is
            // left to search and the entry counts as unterminated.
            const void* terminator = std::memchr(text, 0, static_cast<size_t>(tableEnd - text));
            if (!terminator)
                return Fail(QVONReadState::QV_READ_DAMAGED, "string table entry without terminator");
            if (index < 0)
                return Fail(QVONReadState::QV_READ_DAMAGED, QVString("negative string index ") + index);
            // The entry points into the input buffer; the text becomes a QVEnum below, before this
            // method returns.
            entries.Add(Entry{index, reinterpret_cast<const char*>(text)});
            mpRead = static_cast<const uint8_t*>(terminator) + 1;
        }

        // With n entries, each index below n and none repeated, every slot from 0 to n - 1 gets
        // exactly one name. Indices 0 and 2 in a table of two fail, because 2 is not below 2.
        const int32_t count = entries.GetCount();
        QVArray<char> seen;
        // The duplicate check relies on the new elements starting at 0.
        seen.SetCount(count);
        for (const Entry& entry : entries)
        {
            if (entry.mIndex >= count)
                return Fail(QVONReadState::QV_READ_DAMAGED, QVString("string index ") + entry.mIndex + " out of range");
            if (seen[entry.mIndex])
                return Fail(QVONReadState::QV_READ_DAMAGED, QVString("string index ") + entry.mIndex + " given twice");
            seen[entry.mIndex] = 1;
        }
        mrNames.SetCount(count);
        for (const Entry& entry : entries)
            mrNames[entry.mIndex] = QVEnum(entry.mpText);
        return true;
    }

    // Reads a table body (its pairs and the closing 0) into ioTable; inDepth is its level.
    bool ReadBody(QVSLTable& ioTable, int32_t inDepth)
    {
        // The outermost body is level 1. The limit bounds the recursion, so nested input cannot
        // use up the stack.
        if (inDepth > QVONParser::QV_MAX_DEPTH)
            return Fail(QVONReadState::QV_READ_TOO_DEEP,
                        QVString("tables nested deeper than ") + QVONParser::QV_MAX_DEPTH + " levels");
        for (;;)
        {
            if (mpRead >= mpEnd)
                return Fail(QVONReadState::QV_READ_TRUNCATED, "table body without its end");
            const uint8_t keyTag = *mpRead;
            // A 0 ends the body only where a key is expected; in a value's place it is refused as
            // an unsupported tag.
            if (keyTag == QV_TAG_END)
            {
                ++mpRead;
                return true;
            }
            ++mpRead;
            bool ok = true;
            // Shared by key and value: either one can drop the pair, yet both are still read so
            // that mpRead lands on the next key.
            bool keep = true;
            QVSLAtom key = ReadPayload(keyTag, inDepth, ok, keep);
            if (!ok)
                return false;
            if (mpRead >= mpEnd)
                return Fail(QVONReadState::QV_READ_TRUNCATED, "key without a value");
            const uint8_t valueTag = *mpRead++;
            QVSLAtom value;
            // Table values recurse directly from here, while table keys go through ReadPayload and
            // ReadTable.
            if (valueTag == QV_TAG_TABLE)
            {
                // The table joins the atom first, so a failure part-way returns it to the pool.
                QVSLTable* table = QVSLTable::TakeFromPool();
                value = QVSLAtom(table);
                if (!ReadBody(*table, inDepth + 1))
                    return false;
            }
            else
            {
                value = ReadPayload(valueTag, inDepth, ok, keep);
                if (!ok)
                    return false;
            }
            // A pair with a concept or a reference is dropped: their objects are not stored.
            if (keep)
                ioTable.SetAtomMove(std::move(key), std::move(value));
        }
    }

    int32_t GetPosition() const { return static_cast<int32_t>(mpRead - mpBase); }
    bool HasByte() const { return mpRead < mpEnd; }
    // Call only after HasByte has returned true; there is no check here.
    uint8_t PeekByte() const { return *mpRead; }
    void SkipByte() { ++mpRead; }
    int32_t GetError() const { return mError; }
    int32_t GetErrorOffset() const { return mErrorOffset; }
    const QVString& GetErrorText() const { return mErrorText; }
    uint32_t GetLargestID() const { return mLargestID; }
    bool HasID() const { return mHasID; }

    // Records the first failure and always returns false, so callers can return its result
    // directly. The offset is taken from mpRead at the time of the call, which is why callers
    // check a value before moving past it.
    bool Fail(int32_t inError, const QVString& inText)
    {
        if (mError == QVONReadState::QV_READ_OK)
        {
            mError = inError;
            mErrorOffset = GetPosition();
            mErrorText = inText;
        }
        return false;
    }

private:
    // Compares the bytes left instead of adding inCount to mpRead, which could form a pointer
    // beyond the buffer.
    bool Has(int64_t inCount) const { return mpEnd - mpRead >= inCount; }

    // Reads the payload of the atom of inTag (the tag byte was consumed) and returns the atom.
    // inDepth is the level of the table holding the atom. ioOk becomes false on a failure;
    // ioKeep becomes false for atoms that cannot be restored.
    [[gnu::always_inline]] QVSLAtom ReadPayload(uint8_t inTag, int32_t inDepth, bool& ioOk, bool& ioKeep)
    {
        // A case that lacks bytes breaks out to the shared truncation failure below. As mpRead has
        // not moved yet, the reported offset is the first byte after the tag.
        switch (inTag)
        {
        case QV_TAG_NIL:
            return QVSLAtom();
        case QV_TAG_CONCEPT:
        case QV_TAG_REFERENCE:
            ioKeep = false;
            return QVSLAtom();
        case QV_TAG_BOOL:
            if (!Has(1))
                break;
            mpRead += 1;
            // Only a byte of 1 is true; any other value reads as false.
            return QVSLAtom::MakeBool(mpRead[-1] == 1);
        case QV_TAG_NUMBER:
            if (!Has(8))
                break;
            mpRead += 8;
            return QVSLAtom::MakeNumber(Load<double>(mpRead - 8));
        case QV_TAG_UNSIGNED:
            if (!Has(4))
                break;
            mpRead += 4;
            return QVSLAtom::MakeUnsigned(Load<uint32_t>(mpRead - 4));
        case QV_TAG_VECTOR:
            if (!Has(12))
                break;
            mpRead += 12;
            return QVSLAtom::MakeVector(Load<float>(mpRead - 12), Load<float>(mpRead - 8), Load<float>(mpRead - 4));
        case QV_TAG_PRECISE_VECTOR:
            if (!Has(24))
                break;
            mpRead += 24;
            return QVSLAtom::MakePreciseVector(Load<double>(mpRead - 24), Load<double>(mpRead - 16),
                                               Load<double>(mpRead - 8));
        case QV_TAG_ID:
        {
            if (!Has(4))
                break;
            const uint32_t id = Load<uint32_t>(mpRead);
            // Checked before the identifier is recorded, so one out of range never reaches the
            // counter.
            if (id > QVONParser::QV_MAX_LOADED_ID)
            {
                ioOk = Fail(QVONReadState::QV_READ_DAMAGED, QVString("identifier ") + QVString(id) + " out of range");
                return QVSLAtom();
            }
            // The identifier counter is raised once, for the largest, when the read succeeds.
            if (!mHasID || id > mLargestID)
                mLargestID = id;
            mHasID = true;
            mpRead += 4;
            return QVSLAtom::MakeIDValue(id);
        }
        case QV_TAG_STRING:
        {
            if (!Has(4))
                break;
            const int32_t index = Load<int32_t>(mpRead);
            // Names are complete before the body is read, so the index can be checked against
            // their final count.
            if (index < 0 || index >= mrNames.GetCount())
            {
                ioOk = Fail(QVONReadState::QV_READ_DAMAGED, QVString("string index ") + index + " out of range");
                return QVSLAtom();
            }
            mpRead += 4;
            return QVSLAtom::MakeString(mrNames[index]);
        }
        // Reached for table keys only, as ReadBody handles table values itself.
        case QV_TAG_TABLE:
            return ReadTable(inDepth, ioOk);
        default:
            // Reported at the tag byte itself.
            --mpRead;
            // The tag is shown as a signed byte, so 200 appears as -56.
            ioOk = Fail(QVONReadState::QV_READ_DAMAGED,
                        QVString("Unsupported Atom Type: ") + static_cast<int>(static_cast<int8_t>(inTag)));
            return QVSLAtom();
        }
        ioOk = Fail(QVONReadState::QV_READ_TRUNCATED, "value cut short by the end");
        return QVSLAtom();
    }

    // A table atom (a table key; table values are read by ReadBody itself).
    [[gnu::noinline]] QVSLAtom ReadTable(int32_t inDepth, bool& ioOk)
    {
        // The table joins the atom first, so a failure part-way returns it to the pool.
        QVSLTable* table = QVSLTable::TakeFromPool();
        QVSLAtom atom(table);
        // After a failure the atom holds a partly filled table; ReadBody sees ioOk and gives it up
        // without storing it.
        ioOk = ReadBody(*table, inDepth + 1);
        return atom;
    }

    const uint8_t* const mpBase;
    const uint8_t* mpRead;
    const uint8_t* const mpEnd;
    QVArray<QVEnum>& mrNames;
    int32_t mError = QVONReadState::QV_READ_OK;
    int32_t mErrorOffset = 0;
    QVString mErrorText;
    uint32_t mLargestID = 0;
    // Tells a read whose largest identifier is 0 from one that met none.
    bool mHasID = false;
};
} // namespace

QVONParser::QVONParser()
    : mHeader(QV_HEADER_CAPACITY), mStrings(QV_STRINGS_CAPACITY), mData(QV_DATA_CAPACITY)
{
}

// Encodes the table afresh, replacing the previous result. The body goes first because names get
// their numbers as it meets them; the string table follows, and the header last, since it needs
// that table's size. A single pair of "a" and true gives 4 header bytes, 6 string bytes and 9 data
// bytes: 5 for the key, 2 for the value and two zeros.
void QVONParser::Write(const QVSLTable& inTable)
{
    mNextStringIndex = 0;
    mStringIndices.Reset();
    mStringNames.Reset();
    mHeader.SetCount(0);
    mStrings.SetCount(0);
    mData.SetCount(0);

    // The body is written through raw pointers, so mData's own count lags behind until CommitData.
    mpWrite = mData.GetItems();
    mpWriteEnd = mpWrite + mData.GetCapacity();
    WriteBody(inTable, 1);
    // A second 0 follows the one that closes the outermost body. Decode insists on it; Read stops
    // in front of it.
    EnsureRoom(1);
    *mpWrite++ = 0;
    CommitData();
    mpWrite = mpWriteEnd = nullptr;

    for (int32_t index = 0; index < mStringNames.GetCount(); ++index)
    {
        const QVString& name = mStringNames[index].GetString();
        AppendInt32(mStrings, index);
        // The extra byte is the terminator ReadStringTable searches for.
        mStrings.AddRange(name.c_str(), name.Length() + 1);
    }
    AppendInt32(mHeader, mStrings.GetCount());
}

// Every atom of a body goes through here: kept inline, with tables (the only recursive case)
// handed to WriteTableAtom.
[[gnu::always_inline]] inline void QVONParser::WriteAtom(const QVSLAtom& inAtom, int32_t inDepth)
{
    // One check covers the largest atom, so the cases below write without checking again, as does
    // the single tag byte in WriteTableAtom.
    EnsureRoom(QV_MAX_ATOM_BYTES);
    const QVSLAtomType type = inAtom.GetType();
    switch (type)
    {
    // Concepts and references leave just their tag, which tells the reader to drop the pair.
    case QVSL_ATOM_NIL:
    case QVSL_ATOM_CONCEPT:
    case QVSL_ATOM_REFERENCE:
        *mpWrite++ = static_cast<char>(TagOfType(type));
        break;
    case QVSL_ATOM_BOOL:
        mpWrite[0] = static_cast<char>(QV_TAG_BOOL);
        mpWrite[1] = inAtom.GetRawNumber() != 0.0 ? 1 : 0;
        mpWrite += 2;
        break;
    case QVSL_ATOM_NUMBER:
        *mpWrite++ = static_cast<char>(QV_TAG_NUMBER);
        mpWrite = Store(mpWrite, inAtom.GetRawNumber());
        break;
    case QVSL_ATOM_UNSIGNED:
    case QVSL_ATOM_ID:
        *mpWrite++ = static_cast<char>(TagOfType(type));
        // Atoms keep these as a raw number; the encoding takes 4 bytes, matching the uint32_t that
        // ReadPayload loads.
        mpWrite = Store(mpWrite, QVSLAtom::TruncateToUInt32(inAtom.GetRawNumber()));
        break;
    case QVSL_ATOM_VECTOR:
    {
        const QVRefVector* box = static_cast<const QVRefVector*>(inAtom.GetObject());
        *mpWrite++ = static_cast<char>(QV_TAG_VECTOR);
        mpWrite = Store(mpWrite, box->x);
        mpWrite = Store(mpWrite, box->y);
        mpWrite = Store(mpWrite, box->z);
        break;
    }
    case QVSL_ATOM_PRECISE_VECTOR:
    {
        const QVRefPreciseVector* box = static_cast<const QVRefPreciseVector*>(inAtom.GetObject());
        *mpWrite++ = static_cast<char>(QV_TAG_PRECISE_VECTOR);
        mpWrite = Store(mpWrite, box->x);
        mpWrite = Store(mpWrite, box->y);
        mpWrite = Store(mpWrite, box->z);
        break;
    }
    case QVSL_ATOM_STRING:
        *mpWrite++ = static_cast<char>(QV_TAG_STRING);
        // The atom carries the name's number instead of its text, so a name used many times is
        // stored once.
        mpWrite = Store(mpWrite, GetStringIndex(inAtom.GetString()));
        break;
    case QVSL_ATOM_TABLE:
        WriteTableAtom(*inAtom.GetTable(), inDepth);
        break;
    }
}

// Writes the pairs and the closing 0. The buffer may move during the call, so no pointer into
// mData may be held across it.
void QVONParser::WriteBody(const QVSLTable& inTable, int32_t inDepth)
{
    inTable.ForEachPair([this, inDepth](const QVSLAtom& inKey, const QVSLAtom& inValue) {
        WriteAtom(inKey, inDepth);
        WriteAtom(inValue, inDepth);
    });
    // The atoms before this may have used up the space reserved for them, so the closing byte asks
    // for its own.
    EnsureRoom(1);
    *mpWrite++ = QV_TAG_END;
}

void QVONParser::WriteTableAtom(const QVSLTable& inTable, int32_t inDepth)
{
    // inDepth is the level of the holding table, so this one would be a level deeper. Stopping at
    // equality lets the deepest table written sit exactly at QV_MAX_DEPTH, the last level ReadBody
    // accepts.
    if (inDepth >= QV_MAX_DEPTH)
    {
        // The reader refuses deeper tables, and a table that holds itself would never end:
        // the table is written as nil, so the encoding stays readable.
        QV_REPORT_ERROR(QVString("QVONParser: tables nested deeper than ") + QV_MAX_DEPTH +
                        " levels are written as nil");
        *mpWrite++ = static_cast<char>(QV_TAG_NIL);
        return;
    }
    *mpWrite++ = static_cast<char>(QV_TAG_TABLE);
    WriteBody(inTable, inDepth + 1);
}

// Gives a name its number in this encoding, adding it on first use. mStringIndices is indexed by
// the name's own index and holds -1 for names not met yet. If the first name has index 7, the
// array grows to 8 entries, slot 7 becomes 0 and the name is the first in mStringNames.
int32_t QVONParser::AddStringIndex(QVEnum inName)
{
    const int32_t nameIndex = inName.GetIndex();
    if (nameIndex >= mStringIndices.GetCount())
    {
        const int32_t oldCount = mStringIndices.GetCount();
        mStringIndices.SetCount(nameIndex + 1);
        for (int32_t i = oldCount; i <= nameIndex; ++i)
            mStringIndices[i] = -1;
    }
    // Taken after the growth above, which may move the array.
    int32_t& index = mStringIndices[nameIndex];
    if (index < 0)
    {
        index = mNextStringIndex++;
        mStringNames.Add(inName);
    }
    return index;
}

// Makes room for inCount more bytes. Committing comes first, so that the count covers what was
// written through mpWrite; both pointers are then set again because the storage may have moved.
void QVONParser::GrowData(int32_t inCount)
{
    CommitData();
    mData.Grow(mData.GetCount() + inCount);
    mpWrite = mData.GetItems() + mData.GetCount();
    mpWriteEnd = mData.GetItems() + mData.GetCapacity();
}

// Reads one table and leaves the position just past its body, so the caller can carry on from
// there; the end byte is not consumed or checked.
QVONReadState QVONParser::Read(QVONReadState inState, QVSLTable& ioTable)
{
    return ReadEncoding(std::move(inState), ioTable, false);
}

// Decodes mData as one whole encoding, string table first and nothing after the end byte. Write
// leaves only the body in mData, so its result cannot be decoded from there directly.
bool QVONParser::Decode(const QVString& inName, QVSLTable& ioTable)
{
    return !ReadEncoding(QVONReadState(mData, inName), ioTable, true).HasError();
}

QVONReadState QVONParser::ReadEncoding(QVONReadState inState, QVSLTable& ioTable, bool inRequireEnd)
{
    // An earlier error is handed back unchanged, and ioTable is left alone.
    if (inState.HasError())
        return inState;
    // An empty buffer at position 0 passes this check and fails in ReadStringTable instead, for
    // lack of a length.
    if ((!inState.mpBuffer && inState.mLength != 0) || inState.mLength < 0 || inState.mPosition < 0 ||
        inState.mPosition > inState.mLength)
    {
        inState.mError = QVONReadState::QV_READ_TRUNCATED;
        QV_REPORT_ERROR(QVString("QVONParser: no bytes to read in \"") + inState.mName + "\"");
        ioTable.Clear();
        return inState;
    }

    Decoder decoder(inState, mReadNames);
    // Pairs are set on top of whatever ioTable already holds, whereas a failure clears it
    // entirely.
    bool ok = decoder.ReadStringTable() && decoder.ReadBody(ioTable, 1);
    if (ok && inRequireEnd)
    {
        if (!decoder.HasByte())
            ok = decoder.Fail(QVONReadState::QV_READ_TRUNCATED, "missing end byte");
        else if (decoder.PeekByte() != 0)
            ok = decoder.Fail(QVONReadState::QV_READ_DAMAGED, "end byte is not 0");
        else
        {
            decoder.SkipByte();
            if (decoder.HasByte())
                ok = decoder.Fail(QVONReadState::QV_READ_DAMAGED, "bytes after the end");
        }
    }
    // The names are needed only while the body is being read; the atoms have taken theirs by now.
    mReadNames.Reset();

    if (!ok)
    {
        // The body may have been partly read, and a half-filled table must not pass for a result.
        ioTable.Clear();
        inState.mError = decoder.GetError();
        inState.mPosition = decoder.GetErrorOffset();
        QV_REPORT_ERROR(QVString("QVONParser: ") + decoder.GetErrorText() + " in \"" + inState.mName + "\" at byte " +
                        decoder.GetErrorOffset() + "; the data is refused");
        return inState;
    }
    // Later identifiers must not repeat a loaded one: raise the counter past the largest.
    if (decoder.HasID())
    {
        // Constructing the QVID is what raises the counter; the object itself is not used. This
        // happens only after a successful read, so refused data leaves the counter as it was.
        const QVID largest(decoder.GetLargestID());
        static_cast<void>(largest);
    }
    inState.mPosition = decoder.GetPosition();
    return inState;
}

// Appends the result of the last Write to outBytes, keeping what is already there. The order is
// fixed by ReadStringTable: the length, the names it counts, then the body with its end byte.
void QVONParser::AppendEncoding(QVArray<char>& outBytes) const
{
    outBytes.AddRange(mHeader.GetItems(), mHeader.GetCount());
    outBytes.AddRange(mStrings.GetItems(), mStrings.GetCount());
    outBytes.AddRange(mData.GetItems(), mData.GetCount());
}
