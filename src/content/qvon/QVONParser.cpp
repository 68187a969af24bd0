/*
 * Turns a table tree into tagged bytes and back. Writing walks the tree depth first through a raw
 * cursor into the data array and numbers names as it meets them; the string table and its length
 * are built afterwards, because they depend on that walk. Reading runs a QVONDecoder over the
 * string table and then the root body, and settles the outcome in one place: a failure empties the
 * target table, while damaged string references are reported and the rest is kept. The cursor is
 * set only during Write, and the array's count lags behind it until CommitData.
 */
#include "content/qvon/QVONParser.h"

#include "content/qvon/QVONDecoder.h"
#include "content/qvon/QVONTag.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVID.h"
#include "runtime/io/QVLittleEndian.h"

#include <cstring>

namespace
{
// Largest payload of an atom that is not a table (a precise vector), plus its tag.
constexpr int32_t QV_MAX_ATOM_BYTES = 1 + 24;

// Stores a fixed-width little-endian value and answers the position after it.
template <typename T>
char* Store(char* ioWrite, T inValue)
{
    QVStoreLittleEndian(ioWrite, inValue);
    // The argument's type sets the width: an int32 moves the cursor 4 bytes, a double 8. Changing
    // the type of a stored field therefore changes the format.
    return ioWrite + sizeof(T);
}

void AppendInt32(QVArray<char>& ioBytes, int32_t inValue)
{
    char bytes[4];
    Store(bytes, inValue);
    ioBytes.AddRange(bytes, 4);
}

} // namespace

QVONParser::QVONParser()
    : mHeader(QV_HEADER_CAPACITY), mStrings(QV_STRINGS_CAPACITY), mData(QV_DATA_CAPACITY)
{
}

void QVONParser::Write(const QVSLTable& inTable)
{
    // Numbering restarts with each encoding. An index left from an earlier Write would be taken as
    // already assigned, and its name would be missing from the new string table.
    mNextStringIndex = 0;
    mStringIndices.Reset();
    mStringNames.Reset();
    // The arrays are refilled from their start; their old bytes need no clearing.
    mHeader.ForgetItems();
    mStrings.ForgetItems();
    mData.ForgetItems();

    mpWrite = mData.GetItems();
    mpWriteEnd = mpWrite + mData.GetCapacity();
    WriteBody(inTable, 1);
    // WriteBody has closed the root with its own end tag. This second 0 is the one Decode insists
    // on and Read leaves unconsumed.
    EnsureRoom(1);
    *mpWrite++ = 0;
    CommitData();
    mpWrite = mpWriteEnd = nullptr;

    for (int32_t index = 0; index < mStringNames.GetCount(); ++index)
    {
        const QVString& name = mStringNames[index].GetString();
        AppendInt32(mStrings, index);
        // The extra character is the terminating 0, which ends the entry. A name "ab" takes 4 + 2
        // + 1 = 7 bytes.
        mStrings.AddRange(name.c_str(), name.Length() + 1);
    }
    AppendInt32(mHeader, mStrings.GetCount());
}

// Every atom of a body goes through here: kept inline, with tables (the only recursive case)
// handed to WriteTableAtom.
[[gnu::always_inline]] inline void QVONParser::WriteAtom(const QVSLAtom& inAtom, int32_t inDepth)
{
    // One check covers the tag and the largest fixed payload, three 8-byte components, so the
    // cases below store without checking. A table needs only its tag from this room, as its body
    // asks for more itself. A larger atom kind would need a larger constant.
    EnsureRoom(QV_MAX_ATOM_BYTES);
    const QVSLAtomType type = inAtom.GetType();
    switch (type)
    {
    case QVSL_ATOM_NIL:
    case QVSL_ATOM_CONCEPT:
    case QVSL_ATOM_REFERENCE:
        *mpWrite++ = static_cast<char>(QVONTagOfType(type));
        break;
    case QVSL_ATOM_BOOL:
        mpWrite[0] = static_cast<char>(QVONTag::QV_BOOL);
        mpWrite[1] = inAtom.GetRawNumber() != 0.0 ? 1 : 0;
        mpWrite += 2;
        break;
    case QVSL_ATOM_NUMBER:
        *mpWrite++ = static_cast<char>(QVONTag::QV_NUMBER);
        mpWrite = Store(mpWrite, inAtom.GetRawNumber());
        break;
    case QVSL_ATOM_UNSIGNED:
    case QVSL_ATOM_ID:
        *mpWrite++ = static_cast<char>(QVONTagOfType(type));
        mpWrite = Store(mpWrite, QVSLAtom::TruncateToUInt32(inAtom.GetRawNumber()));
        break;
    case QVSL_ATOM_VECTOR:
    {
        const QVRefVector* box = static_cast<const QVRefVector*>(inAtom.GetObject());
        *mpWrite++ = static_cast<char>(QVONTag::QV_VECTOR);
        mpWrite = Store(mpWrite, box->x);
        mpWrite = Store(mpWrite, box->y);
        mpWrite = Store(mpWrite, box->z);
        break;
    }
    case QVSL_ATOM_PRECISE_VECTOR:
    {
        const QVRefPreciseVector* box = static_cast<const QVRefPreciseVector*>(inAtom.GetObject());
        *mpWrite++ = static_cast<char>(QVONTag::QV_PRECISE_VECTOR);
        mpWrite = Store(mpWrite, box->x);
        mpWrite = Store(mpWrite, box->y);
        mpWrite = Store(mpWrite, box->z);
        break;
    }
    case QVSL_ATOM_STRING:
        *mpWrite++ = static_cast<char>(QVONTag::QV_STRING);
        // Giving out a new index may grow the index and name arrays but never the data array, so
        // the cursor stays valid across the call.
        mpWrite = Store(mpWrite, GetStringIndex(inAtom.GetString()));
        break;
    case QVSL_ATOM_TABLE:
        WriteTableAtom(*inAtom.GetTable(), inDepth);
        break;
    }
}

void QVONParser::WriteBody(const QVSLTable& inTable, int32_t inDepth)
{
    // Nested tables lie anywhere in memory, and the walk would wait for each one. It looks
    // ahead instead: the table object some pairs ahead, then its pairs a little later (the
    // object's pointer to them has arrived by then).
    constexpr int32_t QV_OBJECT_AHEAD = 8;
    constexpr int32_t QV_PAIRS_AHEAD = 2;
    const QVSLAtomMap::Pair* pairs = inTable.GetPairs();
    const int32_t count = inTable.GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
        // With 10 pairs, the steps i = 0 and i = 1 fetch the objects of pairs 8 and 9; later steps
        // have nothing that far ahead. The bound also keeps the look-ahead inside the pairs.
        if (i + QV_OBJECT_AHEAD < count)
        {
            if (const QVRefObject* object = pairs[i + QV_OBJECT_AHEAD].mValue.GetObject())
                __builtin_prefetch(object);
        }
        if (i + QV_PAIRS_AHEAD < count && pairs[i + QV_PAIRS_AHEAD].mValue.GetType() == QVSL_ATOM_TABLE)
            pairs[i + QV_PAIRS_AHEAD].mValue.GetTable()->PrefetchPairs();
        // Key and value get the same level, that of the table holding them; only WriteTableAtom
        // adds one.
        WriteAtom(pairs[i].mKey, inDepth);
        WriteAtom(pairs[i].mValue, inDepth);
    }
    // The last atom may have used up the room it asked for, and an empty table has asked for none.
    // Such a table's body is this single byte.
    EnsureRoom(1);
    *mpWrite++ = static_cast<char>(QVONTag::QV_END);
}

void QVONParser::WriteTableAtom(const QVSLTable& inTable, int32_t inDepth)
{
    // The level is that of the holding table. A table held at level 255 is still written, as level
    // 256, while one held at level 256 becomes nil.
    if (inDepth >= QV_MAX_DEPTH)
    {
        // The reader refuses deeper tables, and a table that holds itself would never end:
        // the table is written as nil, so the encoding stays readable.
        QV_REPORT_ERROR(QVString("QVONParser: tables nested deeper than ") + QV_MAX_DEPTH +
                        " levels are written as nil");
        *mpWrite++ = static_cast<char>(QVONTag::QV_NIL);
        // Exactly one atom has been written in the table's place, so keys and values still
        // alternate for the reader.
        return;
    }
    *mpWrite++ = static_cast<char>(QVONTag::QV_TABLE);
    WriteBody(inTable, inDepth + 1);
}

int32_t QVONParser::AddStringIndex(QVEnum inName)
{
    const int32_t nameIndex = inName.GetIndex();
    // The array is indexed by the name's global index, so it may have gaps. New slots get -1
    // because 0 is a real string index. If names 7 and then 3 come first, slots 0 to 7 are made,
    // name 7 gets 0 and name 3 gets 1.
    if (nameIndex >= mStringIndices.GetCount())
    {
        const int32_t oldCount = mStringIndices.GetCount();
        mStringIndices.SetCount(nameIndex + 1);
        for (int32_t i = oldCount; i <= nameIndex; ++i)
            mStringIndices[i] = -1;
    }
    int32_t& index = mStringIndices[nameIndex];
    if (index < 0)
    {
        index = mNextStringIndex++;
        // Added in the same step as the count rises, so a name's position equals its index. Write
        // relies on this when it numbers the entries by position.
        mStringNames.Add(inName);
    }
    return index;
}

void QVONParser::GrowData(int32_t inCount)
{
    // The count keeps the cursor's offset while Grow may move the block. Both raw pointers are
    // then rebuilt from it, so no copy of the cursor may be held across EnsureRoom.
    CommitData();
    mData.Grow(mData.GetCount() + inCount);
    mpWrite = mData.GetItems() + mData.GetCount();
    mpWriteEnd = mData.GetItems() + mData.GetCapacity();
}

QVONReadState QVONParser::Read(QVONReadState inState, QVSLTable& ioTable)
{
    return ReadEncoding(std::move(inState), ioTable, false);
}

bool QVONParser::Decode(const QVString& inName, QVSLTable& ioTable)
{
    return !ReadEncoding(QVONReadState(mData, inName), ioTable, true).HasError();
}

QVONReadState QVONParser::ReadEncoding(QVONReadState inState, QVSLTable& ioTable, bool inRequireEnd)
{
    // A state that already failed comes back with its first error and position, and without a
    // second report.
    if (inState.HasError())
        return inState;
    // A null buffer passes only with length 0, and a position equal to the length also passes, so
    // empty input gets its verdict from the decoder.
    if ((!inState.mpBuffer && inState.mLength != 0) || inState.mLength < 0 || inState.mPosition < 0 ||
        inState.mPosition > inState.mLength)
    {
        inState.mError = QVONReadState::QV_READ_TRUNCATED;
        QV_REPORT_ERROR(QVString("QVONParser: no bytes to read in \"") + inState.mName + "\"");
        ioTable.Clear();
        return inState;
    }

    QVONDecoder decoder(inState, mReadNames);
    // The string table must come first, since string atoms in the body are looked up in the names
    // it fills.
    bool ok = decoder.ReadStringTable() && decoder.ReadBody(ioTable, 1);
    if (ok && inRequireEnd)
    {
        // PeekByte does not check the end itself, so HasByte has to be asked first.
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
    mReadNames.Reset();

    if (!ok)
    {
        // A failure can come after the root was filled, for example at a missing end byte, so
        // whatever was read is dropped here.
        ioTable.Clear();
        inState.mError = decoder.GetError();
        // After a failure the position marks where the trouble was met, not a place to read on
        // from.
        inState.mPosition = decoder.GetErrorOffset();
        QV_REPORT_ERROR(QVString("QVONParser: ") + decoder.GetErrorText() + " in \"" + inState.mName + "\" at byte " +
                        decoder.GetErrorOffset() + "; the data is refused");
        return inState;
    }
    if (decoder.GetWarningCount() > 0)
        QV_REPORT_ERROR(QVString("QVONParser: ") + decoder.GetWarningText() + " in \"" + inState.mName + "\" at byte " +
                        decoder.GetWarningOffset() + " (" + decoder.GetWarningCount() +
                        " damaged string references in all); the rest of the data is kept");
    // Later identifiers must not repeat a loaded one: raise the counter past the largest.
    if (decoder.HasID())
    {
        // Constructing the QVID is what raises the counter; the object itself is not needed. This
        // stands after the failure return, so refused bytes leave the counter alone.
        const QVID largest(decoder.GetLargestID());
        static_cast<void>(largest);
    }
    inState.mPosition = decoder.GetPosition();
    return inState;
}

// The three arrays form one encoding after Write. A file placed in the data array for Decode is
// already complete there by itself.
void QVONParser::AppendEncoding(QVArray<char>& outBytes) const
{
    outBytes.AddRange(mHeader.GetItems(), mHeader.GetCount());
    outBytes.AddRange(mStrings.GetItems(), mStrings.GetCount());
    outBytes.AddRange(mData.GetItems(), mData.GetCount());
}
