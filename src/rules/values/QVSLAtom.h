#pragma once

#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVRefPreciseVector.h"
#include "runtime/containers/QVRefVector.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"
#include "runtime/text/QVString.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>

class QVScriptVar;
class QVSLConcept;
class QVSLTable;

// The type numbers of an atom. They are tested throughout the engine and map one to one to
// the tags of the QVON encoding, so they never change.
enum QVSLAtomType : int32_t
{
    QVSL_ATOM_NIL = 0,
    QVSL_ATOM_CONCEPT = 1,
    QVSL_ATOM_REFERENCE = 2,
    QVSL_ATOM_BOOL = 3,
    QVSL_ATOM_NUMBER = 4,
    QVSL_ATOM_UNSIGNED = 5,
    QVSL_ATOM_VECTOR = 6,
    QVSL_ATOM_PRECISE_VECTOR = 7,
    QVSL_ATOM_ID = 8,
    QVSL_ATOM_STRING = 9,
    QVSL_ATOM_TABLE = 10,
};

// The one value type of the rule language and of the native table: a type number and an
// 8-byte value. Bools, numbers, unsigned values and identifiers are held as doubles; a string
// is an interned name (QVEnum), so comparing strings compares integers; concepts, references,
// vectors and tables hold one counted reference to their object.
//
// Vector boxes never change after they are filled, so atoms share them: copying (by
// construction or by assignment) shares the object of every counted type.
//
// Typed reads check the type and report a mismatch ("Not a number" ...); after a report they
// answer a neutral value (0, false, null, the zero vector, the empty name).
class QVSLAtom
{
public:
    QVSLAtom() = default;
    // A table atom; one more reference to the table (null gives nil).
    explicit QVSLAtom(QVSLTable* inTable);
    // A vector atom in a box taken from the vector pool.
    explicit QVSLAtom(const QVVector& inVector);
    // A precise-vector atom in a box taken from the precise-vector pool.
    explicit QVSLAtom(const QVPreciseVector& inVector);
    // The atom of a script value: nil, bool, number, string (interned) or table (a native
    // table from the pool, converted pair by pair). Other values (userdata such as vectors,
    // functions) are reported "QVSLAtom cannnot take script of type: " and give nil.
    explicit QVSLAtom(const QVScriptVar& inValue);

    QVSLAtom(const QVSLAtom& inOther) : mType(inOther.mType), mValue(inOther.mValue)
    {
        if (IsCounted())
            mValue.mpObject->AddRef();
    }

    QVSLAtom(QVSLAtom&& ioOther) noexcept : mType(ioOther.mType), mValue(ioOther.mValue)
    {
        ioOther.mType = QVSL_ATOM_NIL;
        ioOther.mValue.mBits = 0;
    }

    ~QVSLAtom()
    {
        if (IsCounted())
            mValue.mpObject->Release();
    }

    QVSLAtom& operator=(const QVSLAtom& inOther)
    {
        // Reference the new object first: the old one may be what keeps it alive.
        if (inOther.IsCounted())
            inOther.mValue.mpObject->AddRef();
        QVRefObject* old = IsCounted() ? mValue.mpObject : nullptr;
        mType = inOther.mType;
        mValue = inOther.mValue;
        if (old)
            old->Release();
        return *this;
    }

    QVSLAtom& operator=(QVSLAtom&& ioOther) noexcept
    {
        if (this != &ioOther)
        {
            QVRefObject* old = IsCounted() ? mValue.mpObject : nullptr;
            mType = ioOther.mType;
            mValue = ioOther.mValue;
            ioOther.mType = QVSL_ATOM_NIL;
            ioOther.mValue.mBits = 0;
            if (old)
                old->Release();
        }
        return *this;
    }

    // --- making atoms of the plain types ---
    static QVSLAtom MakeBool(bool inValue) { return MakeDouble(QVSL_ATOM_BOOL, inValue ? 1.0 : 0.0); }
    static QVSLAtom MakeNumber(double inValue) { return MakeDouble(QVSL_ATOM_NUMBER, inValue); }
    static QVSLAtom MakeUnsigned(uint32_t inValue) { return MakeDouble(QVSL_ATOM_UNSIGNED, static_cast<double>(inValue)); }
    static QVSLAtom MakeID(QVID inValue) { return MakeDouble(QVSL_ATOM_ID, static_cast<double>(inValue.GetValue())); }
    // The value of an identifier without building a QVID (which would touch the ID counter).
    static QVSLAtom MakeIDValue(uint32_t inValue) { return MakeDouble(QVSL_ATOM_ID, static_cast<double>(inValue)); }
    static QVSLAtom MakeString(QVEnum inName)
    {
        QVSLAtom atom;
        atom.mType = QVSL_ATOM_STRING;
        atom.mValue.mName = inName;
        return atom;
    }
    // The text is interned.
    static QVSLAtom MakeString(const char* inText) { return MakeString(QVEnum(inText)); }
    static QVSLAtom MakeConcept(QVSLConcept* inConcept);
    static QVSLAtom MakeReference(QVRefObject* inObject);
    static QVSLAtom MakeVector(float inX, float inY, float inZ);
    static QVSLAtom MakePreciseVector(double inX, double inY, double inZ);

    // --- type ---
    QVSLAtomType GetType() const { return mType; }
    bool IsNil() const { return mType == QVSL_ATOM_NIL; }
    // Bool, number, unsigned and identifier atoms hold a double.
    bool IsNumeric() const { return ((QV_NUMERIC_MASK >> mType) & 1u) != 0; }
    // Concept, reference, vector, precise-vector and table atoms hold a counted object.
    bool IsCounted() const { return ((QV_COUNTED_MASK >> mType) & 1u) != 0; }
    static bool IsCountedType(int32_t inType) { return inType >= 0 && inType <= QVSL_ATOM_TABLE && ((QV_COUNTED_MASK >> inType) & 1u) != 0; }

    // --- typed reads (the accepted types are named; any other is reported) ---
    // Concept.
    QVSLConcept* GetConcept() const;
    // Reference: the object (the engine keeps addresses at their full width).
    QVRefObject* GetReference() const;
    // Bool or number: the value is not 0.
    bool GetBool() const
    {
        if (mType == QVSL_ATOM_BOOL || mType == QVSL_ATOM_NUMBER)
            return mValue.mNumber != 0.0;
        ReportMismatch(QVSL_ATOM_BOOL);
        return false;
    }
    // Number.
    double GetNumber() const
    {
        if (mType == QVSL_ATOM_NUMBER)
            return mValue.mNumber;
        ReportMismatch(QVSL_ATOM_NUMBER);
        return 0.0;
    }
    // Unsigned or number: truncated to a 64-bit integer whose low 32 bits are the result
    // (-1 gives 4294967295; NaN gives 0).
    uint32_t GetUnsignedInt() const
    {
        if (mType == QVSL_ATOM_UNSIGNED || mType == QVSL_ATOM_NUMBER)
            return TruncateToUInt32(mValue.mNumber);
        ReportMismatch(QVSL_ATOM_UNSIGNED);
        return 0;
    }
    // Vector.
    QVVector GetVector() const;
    // Precise vector.
    QVPreciseVector GetPreciseVector() const;
    // Identifier or number: a QVID with the truncated value; building it keeps the process's
    // next identifier above it.
    QVID GetID() const;
    // String: the interned name.
    QVEnum GetString() const
    {
        if (mType == QVSL_ATOM_STRING)
            return mValue.mName;
        ReportMismatch(QVSL_ATOM_STRING);
        return QVEnum();
    }
    // Table (no reference is added).
    QVSLTable* GetTable() const;

    // The double of a bool, number, unsigned or identifier atom, unchecked (0 for nil).
    double GetRawNumber() const { return mValue.mNumber; }
    // The counted object, unchecked (null for the plain types).
    QVRefObject* GetObject() const { return IsCounted() ? mValue.mpObject : nullptr; }

    // A concept's current atom; any other atom itself.
    QVSLAtom Resolve() const;
    // This becomes a copy of the source; a table is cloned deeply (nested tables included).
    void DeepCopy(const QVSLAtom& inSource);

    // Equal types and equal values: numbers by double comparison (NaN equals nothing), names
    // by index, vectors component by component, tables pair by pair, objects by identity.
    bool operator==(const QVSLAtom& inOther) const;
    bool operator!=(const QVSLAtom& inOther) const { return !(*this == inOther); }

    // The key match of tables: equal types and, for the counted types, the same object.
    // It agrees with GetHash: atoms that match hash alike.
    bool IsSameKey(const QVSLAtom& inOther) const
    {
        if (mType != inOther.mType)
            return false;
        // Names, objects and nil match exactly when their 8 bytes do. Numbers compare as
        // doubles: 0.0 matches -0.0, and NaN matches nothing, itself included.
        if (mValue.mBits == inOther.mValue.mBits)
            return !IsNumeric() || mValue.mNumber == mValue.mNumber;
        return IsNumeric() && mValue.mNumber == inOther.mValue.mNumber;
    }

    // Numbers hash by value (both zeros alike), names by index, objects by address, so a
    // vector or table key is found again only through an atom sharing its object.
    size_t GetHash() const
    {
        uint64_t h = 0;
        if (IsNumeric())
            h = mValue.mNumber == 0.0 ? 0u : std::bit_cast<uint64_t>(mValue.mNumber);
        else if (mType == QVSL_ATOM_STRING)
            h = static_cast<uint32_t>(mValue.mName.GetIndex());
        else if (mType != QVSL_ATOM_NIL)
        {
            const uint64_t p = reinterpret_cast<uintptr_t>(mValue.mpObject);
            h = p + (p >> 3);
        }
        return static_cast<size_t>(h + 0x9e3779b9u);
    }

    // "{nil}", a concept's name, a reference's address in hexadecimal, "true"/"false", "%f"
    // of a number, a name's text, "{k = v, ...}" of a table; other types are reported
    // "Unsupported" and give "{invalid atom}".
    QVString ToString() const;
    // As ToString, but a concept gives "name: " and the text of its current atom.
    QVString ToStringDetailed() const;

    // The truncation of GetUnsignedInt, also used for identifiers: NaN gives 0; values beyond
    // the 64-bit range saturate before the low 32 bits are taken.
    static uint32_t TruncateToUInt32(double inValue)
    {
        if (!(inValue == inValue))
            return 0;
        if (inValue >= 9.2e18)
            return 0xFFFFFFFFu;
        if (inValue <= -9.2e18)
            return 0;
        return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(inValue)));
    }

private:
    static constexpr uint32_t QV_COUNTED_MASK = (1u << QVSL_ATOM_CONCEPT) | (1u << QVSL_ATOM_REFERENCE) |
                                                (1u << QVSL_ATOM_VECTOR) | (1u << QVSL_ATOM_PRECISE_VECTOR) |
                                                (1u << QVSL_ATOM_TABLE);
    static constexpr uint32_t QV_NUMERIC_MASK = (1u << QVSL_ATOM_BOOL) | (1u << QVSL_ATOM_NUMBER) |
                                                (1u << QVSL_ATOM_UNSIGNED) | (1u << QVSL_ATOM_ID);

    union Value
    {
        Value() : mBits(0) {}
        uint64_t mBits;
        double mNumber;
        QVEnum mName;
        QVRefObject* mpObject;
    };
    static_assert(sizeof(Value) == 8, "an atom's value is 8 bytes");

    static QVSLAtom MakeDouble(QVSLAtomType inType, double inValue)
    {
        QVSLAtom atom;
        atom.mType = inType;
        atom.mValue.mNumber = inValue;
        return atom;
    }
    // Takes over one reference that the caller has already added.
    static QVSLAtom MakeObject(QVSLAtomType inType, QVRefObject* inObject);

    // Reports the mismatch of the typed read of inWanted ("Not a number" ...), each read from
    // its own report site.
    static void ReportMismatch(QVSLAtomType inWanted);

    QVSLAtomType mType = QVSL_ATOM_NIL;
    Value mValue;
};

// Writes ToStringDetailed.
std::ostream& operator<<(std::ostream& ioStream, const QVSLAtom& inAtom);

template <>
struct std::hash<QVSLAtom>
{
    size_t operator()(const QVSLAtom& inAtom) const noexcept { return inAtom.GetHash(); }
};
