#include "content/qvon/QVONDecoder.h"

#include "content/qvon/QVONParser.h"
#include "content/qvon/QVONTag.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"
#include "runtime/io/QVLittleEndian.h"

#include <cstring>

QVONDecoder::QVONDecoder(const QVONReadState& inState, QVArray<QVEnum>& ioNames)
    : mpBase(reinterpret_cast<const uint8_t*>(inState.mpBuffer)),
      mpRead(mpBase + inState.mPosition),
      mpEnd(mpBase + inState.mLength),
      mrNames(ioNames)
{
}

bool QVONDecoder::ReadStringTable()
{
    mrNames.Reset();
    if (!Has(4))
        return Fail(QVONReadState::QV_READ_TRUNCATED, "missing string table length");
    const int32_t length = QVLoadLittleEndian<int32_t>(mpRead);
    if (length < 0)
        return Fail(QVONReadState::QV_READ_DAMAGED, QVString("negative string table length ") + length);
    mpRead += 4;
    if (!Has(length))
        return Fail(QVONReadState::QV_READ_TRUNCATED, QVString("string table length ") + length + " runs past the end");
    const uint8_t* const tableEnd = mpRead + length;

    // Entries first, then the names by index: the writer numbers its names 0 to n - 1 and
    // writes each once, in any order. A damaged table may give an index twice (the later entry
    // wins) or one outside 0 to n - 1 (kept aside): both are reported once, and read on.
    struct Entry
    {
        int32_t mIndex;
        const char* mpText;
    };
    QVArray<Entry> entries;
    while (mpRead < tableEnd)
    {
        if (tableEnd - mpRead < 4)
            return Fail(QVONReadState::QV_READ_DAMAGED, "string table entry cut short");
        const int32_t index = QVLoadLittleEndian<int32_t>(mpRead);
        const uint8_t* const text = mpRead + 4;
        const void* terminator = std::memchr(text, 0, static_cast<size_t>(tableEnd - text));
        if (!terminator)
            return Fail(QVONReadState::QV_READ_DAMAGED, "string table entry without terminator");
        entries.Add(Entry{index, reinterpret_cast<const char*>(text)});
        mpRead = static_cast<const uint8_t*>(terminator) + 1;
    }

    const int32_t count = entries.GetCount();
    mrNames.SetCount(count);
    mHeld.Reset();
    mHeld.SetCount(count);
    mStrayNames.clear();
    mIrregular = false;
    for (const Entry& entry : entries)
    {
        if (entry.mIndex < 0 || entry.mIndex >= count)
        {
            NoteIrregular(QVString("string table index ") + entry.mIndex + " outside 0 to " + (count - 1));
            mStrayNames[entry.mIndex] = QVEnum(entry.mpText);
            continue;
        }
        if (mHeld[entry.mIndex])
            NoteIrregular(QVString("string table index ") + entry.mIndex + " given twice; the later name is kept");
        mHeld[entry.mIndex] = 1;
        mrNames[entry.mIndex] = QVEnum(entry.mpText);
    }
    return true;
}

QVEnum QVONDecoder::FindIrregularName(int32_t inIndex)
{
    if (inIndex >= 0 && inIndex < mHeld.GetCount() && mHeld[inIndex])
        return mrNames[inIndex];
    const auto stray = mStrayNames.find(inIndex);
    if (stray != mStrayNames.end())
        return stray->second;
    NoteIrregular(QVString("string index ") + inIndex + " is not in the string table; read as the empty name");
    return QVEnum();
}

void QVONDecoder::NoteIrregular(const QVString& inText)
{
    mIrregular = true;
    if (mWarningCount++ == 0)
    {
        mWarningOffset = GetPosition();
        mWarningText = inText;
    }
}

bool QVONDecoder::Fail(int32_t inError, const QVString& inText)
{
    if (mError == QVONReadState::QV_READ_OK)
    {
        mError = inError;
        mErrorOffset = GetPosition();
        mErrorText = inText;
    }
    return false;
}

// Every atom of a body goes through here: kept inline, with table keys (the only recursive
// case besides table values) handed to ReadTable.
[[gnu::always_inline]] inline QVSLAtom QVONDecoder::ReadPayload(uint8_t inTag, int32_t inDepth, bool& ioOk, bool& ioKeep)
{
    switch (static_cast<QVONTag>(inTag))
    {
    case QVONTag::QV_NIL:
        return QVSLAtom();
    case QVONTag::QV_CONCEPT:
    case QVONTag::QV_REFERENCE:
        ioKeep = false;
        return QVSLAtom();
    case QVONTag::QV_BOOL:
        if (!Has(1))
            break;
        mpRead += 1;
        return QVSLAtom::MakeBool(mpRead[-1] == 1);
    case QVONTag::QV_NUMBER:
        if (!Has(8))
            break;
        mpRead += 8;
        return QVSLAtom::MakeNumber(QVLoadLittleEndian<double>(mpRead - 8));
    case QVONTag::QV_UNSIGNED:
        if (!Has(4))
            break;
        mpRead += 4;
        return QVSLAtom::MakeUnsigned(QVLoadLittleEndian<uint32_t>(mpRead - 4));
    case QVONTag::QV_VECTOR:
        if (!Has(12))
            break;
        mpRead += 12;
        return QVSLAtom::MakeVector(QVLoadLittleEndian<float>(mpRead - 12), QVLoadLittleEndian<float>(mpRead - 8), QVLoadLittleEndian<float>(mpRead - 4));
    case QVONTag::QV_PRECISE_VECTOR:
        if (!Has(24))
            break;
        mpRead += 24;
        return QVSLAtom::MakePreciseVector(QVLoadLittleEndian<double>(mpRead - 24), QVLoadLittleEndian<double>(mpRead - 16),
                                           QVLoadLittleEndian<double>(mpRead - 8));
    case QVONTag::QV_ID:
    {
        if (!Has(4))
            break;
        const uint32_t id = QVLoadLittleEndian<uint32_t>(mpRead);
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
    case QVONTag::QV_STRING:
    {
        if (!Has(4))
            break;
        const int32_t index = QVLoadLittleEndian<int32_t>(mpRead);
        mpRead += 4;
        // A regular table holds every index from 0 to its count - 1; anything else looks aside.
        if (!mIrregular && static_cast<uint32_t>(index) < static_cast<uint32_t>(mrNames.GetCount())) [[likely]]
            return QVSLAtom::MakeString(mrNames[index]);
        return QVSLAtom::MakeString(FindIrregularName(index));
    }
    case QVONTag::QV_TABLE:
        return ReadTable(inDepth, ioOk);
    default:
        // Reported at the tag byte itself.
        --mpRead;
        ioOk = Fail(QVONReadState::QV_READ_DAMAGED,
                    QVString("Unsupported Atom Type: ") + static_cast<int>(static_cast<int8_t>(inTag)));
        return QVSLAtom();
    }
    ioOk = Fail(QVONReadState::QV_READ_TRUNCATED, "value cut short by the end");
    return QVSLAtom();
}

[[gnu::noinline]] QVSLAtom QVONDecoder::ReadTable(int32_t inDepth, bool& ioOk)
{
    // The table joins the atom first, so a failure part-way returns it to the pool.
    QVSLTable* table = QVSLTable::TakeFromPool();
    QVSLAtom atom(table);
    ioOk = ReadBody(*table, inDepth + 1);
    return atom;
}

bool QVONDecoder::ReadBody(QVSLTable& ioTable, int32_t inDepth)
{
    if (inDepth > QVONParser::QV_MAX_DEPTH)
        return Fail(QVONReadState::QV_READ_TOO_DEEP,
                    QVString("tables nested deeper than ") + QVONParser::QV_MAX_DEPTH + " levels");
    const size_t first = mPairs.size();
    for (;;)
    {
        if (mpRead >= mpEnd)
            return Fail(QVONReadState::QV_READ_TRUNCATED, "table body without its end");
        const uint8_t keyTag = *mpRead;
        if (keyTag == static_cast<uint8_t>(QVONTag::QV_END))
        {
            ++mpRead;
            // Stored in the order read, so a repeated key still ends with its last value.
            ioTable.Reserve(ioTable.GetCount() + static_cast<int32_t>(mPairs.size() - first));
            for (size_t i = first; i < mPairs.size(); ++i)
                ioTable.SetAtomMove(std::move(mPairs[i].mKey), std::move(mPairs[i].mValue));
            mPairs.resize(first);
            return true;
        }
        ++mpRead;
        bool ok = true;
        bool keep = true;
        QVSLAtom key = ReadPayload(keyTag, inDepth, ok, keep);
        if (!ok)
            return false;
        if (mpRead >= mpEnd)
            return Fail(QVONReadState::QV_READ_TRUNCATED, "key without a value");
        const uint8_t valueTag = *mpRead++;
        QVSLAtom value;
        if (valueTag == static_cast<uint8_t>(QVONTag::QV_TABLE))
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
            mPairs.push_back(QVSLAtomMap::Pair{std::move(key), std::move(value)});
    }
}
