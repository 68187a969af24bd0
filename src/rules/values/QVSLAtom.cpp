/*
 * Builds, reads, compares and prints atoms where the complete concept and table types are needed.
 * The type number decides which member of the value union is valid, so the casts of the object
 * pointer rest on a type test made first. Whatever stores a counted object here adds one
 * reference, which the destructor or an assignment in the header releases again. Failed typed
 * reads go through ReportMismatch and then return a neutral value.
 */
#include "rules/values/QVSLAtom.h"

#include "rules/values/QVSLConcept.h"
#include "rules/values/QVSLScriptConversion.h"
#include "rules/values/QVSLTable.h"
#include "runtime/core/QVErrorReporter.h"

#include <cinttypes>
#include <cstdio>
#include <ostream>

QVSLAtom::QVSLAtom(QVSLTable* inTable)
{
    if (inTable)
    {
        inTable->AddRef();
        mType = QVSL_ATOM_TABLE;
        mValue.mpObject = inTable;
    }
}

QVSLAtom::QVSLAtom(const QVVector& inVector)
{
    // The box is filled before the atom can be copied, because all copies share it and rely on its
    // components staying fixed. The added reference is the one this atom's destructor releases.
    QVRefVector* box = QVRefVector::TakeFromPool();
    box->x = inVector.x;
    box->y = inVector.y;
    box->z = inVector.z;
    box->AddRef();
    mType = QVSL_ATOM_VECTOR;
    mValue.mpObject = box;
}

QVSLAtom::QVSLAtom(const QVPreciseVector& inVector)
{
    QVRefPreciseVector* box = QVRefPreciseVector::TakeFromPool();
    box->x = inVector.x;
    box->y = inVector.y;
    box->z = inVector.z;
    box->AddRef();
    mType = QVSL_ATOM_PRECISE_VECTOR;
    mValue.mpObject = box;
}

// The conversion produces a complete atom, which this constructor merely takes over.
QVSLAtom::QVSLAtom(const QVScriptVar& inValue) : QVSLAtom(QVSLScriptConversion::MakeAtom(inValue)) {}

QVSLAtom QVSLAtom::MakeObject(QVSLAtomType inType, QVRefObject* inObject)
{
    QVSLAtom atom;
    atom.mType = inType;
    // Adds no reference itself: without the caller's AddRef, the destructor would release one too
    // many.
    atom.mValue.mpObject = inObject;
    return atom;
}

QVSLAtom QVSLAtom::MakeConcept(QVSLConcept* inConcept)
{
    // Null has to become nil, since copying or destroying an atom of a counted type dereferences
    // its object without a check.
    if (!inConcept)
        return QVSLAtom();
    inConcept->AddRef();
    return MakeObject(QVSL_ATOM_CONCEPT, inConcept);
}

QVSLAtom QVSLAtom::MakeReference(QVRefObject* inObject)
{
    if (!inObject)
        return QVSLAtom();
    inObject->AddRef();
    return MakeObject(QVSL_ATOM_REFERENCE, inObject);
}

QVSLAtom QVSLAtom::MakeVector(float inX, float inY, float inZ)
{
    return QVSLAtom(QVVector(inX, inY, inZ));
}

QVSLAtom QVSLAtom::MakePreciseVector(double inX, double inY, double inZ)
{
    return QVSLAtom(QVPreciseVector(inX, inY, inZ));
}

QVSLConcept* QVSLAtom::GetConcept() const
{
    // The pointer is lent without a new reference, so it is good only as long as this atom or
    // another holder keeps the concept alive.
    if (mType == QVSL_ATOM_CONCEPT)
        return static_cast<QVSLConcept*>(mValue.mpObject);
    ReportMismatch(QVSL_ATOM_CONCEPT);
    return nullptr;
}

QVRefObject* QVSLAtom::GetReference() const
{
    if (mType == QVSL_ATOM_REFERENCE)
        return mValue.mpObject;
    ReportMismatch(QVSL_ATOM_REFERENCE);
    return nullptr;
}

QVVector QVSLAtom::GetVector() const
{
    if (mType == QVSL_ATOM_VECTOR)
    {
        // The components are copied out, so the result does not depend on the box living on.
        const QVRefVector* box = static_cast<const QVRefVector*>(mValue.mpObject);
        return QVVector(box->x, box->y, box->z);
    }
    ReportMismatch(QVSL_ATOM_VECTOR);
    return QVVector();
}

QVPreciseVector QVSLAtom::GetPreciseVector() const
{
    if (mType == QVSL_ATOM_PRECISE_VECTOR)
    {
        const QVRefPreciseVector* box = static_cast<const QVRefPreciseVector*>(mValue.mpObject);
        return QVPreciseVector(box->x, box->y, box->z);
    }
    ReportMismatch(QVSL_ATOM_PRECISE_VECTOR);
    return QVPreciseVector();
}

QVID QVSLAtom::GetID() const
{
    // A number is cut to an integer, so 7.9 gives identifier 7. An unsigned atom is reported even
    // though it holds a double too.
    if (mType == QVSL_ATOM_ID || mType == QVSL_ATOM_NUMBER)
        return QVID(TruncateToUInt32(mValue.mNumber));
    ReportMismatch(QVSL_ATOM_ID);
    return QVID::None();
}

QVSLTable* QVSLAtom::GetTable() const
{
    if (mType == QVSL_ATOM_TABLE)
        return static_cast<QVSLTable*>(mValue.mpObject);
    ReportMismatch(QVSL_ATOM_TABLE);
    return nullptr;
}

void QVSLAtom::ReportMismatch(QVSLAtomType inWanted)
{
    // One report site per typed read, so silencing one read leaves the others reporting.
    switch (inWanted)
    {
    case QVSL_ATOM_CONCEPT:
        QV_REPORT_ERROR("Not a concept");
        break;
    case QVSL_ATOM_REFERENCE:
        QV_REPORT_ERROR("Not a reference");
        break;
    case QVSL_ATOM_BOOL:
        QV_REPORT_ERROR("Not a bool");
        break;
    case QVSL_ATOM_NUMBER:
        QV_REPORT_ERROR("Not a number");
        break;
    case QVSL_ATOM_UNSIGNED:
        QV_REPORT_ERROR("Not an unsigned int");
        break;
    case QVSL_ATOM_VECTOR:
        QV_REPORT_ERROR("Not a vector");
        break;
    case QVSL_ATOM_PRECISE_VECTOR:
        QV_REPORT_ERROR("Not a precise vector");
        break;
    case QVSL_ATOM_ID:
        // The identifier read names itself a number read.
        QV_REPORT_ERROR("Not a number");
        break;
    case QVSL_ATOM_STRING:
        QV_REPORT_ERROR("Not a string");
        break;
    case QVSL_ATOM_TABLE:
        QV_REPORT_ERROR("Not a table");
        break;
    // None of the typed reads asks for nil; the case completes the switch over the enum.
    case QVSL_ATOM_NIL:
        break;
    }
}

QVSLAtom QVSLAtom::Resolve() const
{
    // Follows one level only: if the concept's value is itself a concept atom, that atom is
    // returned as it is.
    if (mType == QVSL_ATOM_CONCEPT)
        return static_cast<const QVSLConcept*>(mValue.mpObject)->GetValue();
    return *this;
}

void QVSLAtom::DeepCopy(const QVSLAtom& inSource)
{
    // Every type but a table is copied by plain assignment, so concepts and references still share
    // their object with the source. Using an atom as its own source works for tables too, as the
    // clone is finished before the assignment releases the old table.
    if (inSource.mType != QVSL_ATOM_TABLE)
    {
        *this = inSource;
        return;
    }
    // The clone comes unreferenced; the atom takes the first reference.
    *this = QVSLAtom(static_cast<const QVSLTable*>(inSource.mValue.mpObject)->Clone());
}

bool QVSLAtom::operator==(const QVSLAtom& inOther) const
{
    // Nothing is converted between types: number 1, unsigned 1, identifier 1 and true all differ
    // from one another.
    if (mType != inOther.mType)
        return false;
    switch (mType)
    {
    case QVSL_ATOM_NIL:
        return true;
    case QVSL_ATOM_BOOL:
    case QVSL_ATOM_NUMBER:
    case QVSL_ATOM_UNSIGNED:
    case QVSL_ATOM_ID:
        return mValue.mNumber == inOther.mValue.mNumber;
    case QVSL_ATOM_STRING:
        return mValue.mName == inOther.mValue.mName;
    case QVSL_ATOM_CONCEPT:
    case QVSL_ATOM_REFERENCE:
        // Two concepts that hold equal values are still unequal here; comparing the values takes a
        // Resolve on both sides first.
        return mValue.mpObject == inOther.mValue.mpObject;
    case QVSL_ATOM_VECTOR:
        // Looser than IsSameKey, which wants the same box: two atoms made separately from (1, 2,
        // 3) are equal here but are different table keys.
        return GetVector() == inOther.GetVector();
    case QVSL_ATOM_PRECISE_VECTOR:
        return GetPreciseVector() == inOther.GetPreciseVector();
    case QVSL_ATOM_TABLE:
        return *static_cast<const QVSLTable*>(mValue.mpObject) == *static_cast<const QVSLTable*>(inOther.mValue.mpObject);
    }
    // All enumerators return above, so only a type number outside the enum gets here.
    return false;
}

QVString QVSLAtom::ToString() const
{
    switch (mType)
    {
    case QVSL_ATOM_NIL:
        return QVString("{nil}");
    case QVSL_ATOM_CONCEPT:
        return QVString(static_cast<const QVSLConcept*>(mValue.mpObject)->GetName());
    case QVSL_ATOM_REFERENCE:
    {
        // A 64-bit address takes at most 16 hexadecimal digits and a terminator, which fits in 32
        // characters.
        char text[32];
        std::snprintf(text, sizeof(text), "%" PRIXPTR, reinterpret_cast<uintptr_t>(mValue.mpObject));
        return QVString(text);
    }
    case QVSL_ATOM_BOOL:
        return QVString(mValue.mNumber != 0.0 ? "true" : "false");
    case QVSL_ATOM_NUMBER:
        return QVString(mValue.mNumber);
    case QVSL_ATOM_STRING:
        return QVString(mValue.mName);
    case QVSL_ATOM_TABLE:
        return static_cast<const QVSLTable*>(mValue.mpObject)->ToString();
    case QVSL_ATOM_UNSIGNED:
    case QVSL_ATOM_VECTOR:
    case QVSL_ATOM_PRECISE_VECTOR:
    case QVSL_ATOM_ID:
        // Leaves the switch for the report below, so printing a rule definition with a vector
        // among its local atoms raises that report as well.
        break;
    }
    QV_REPORT_ERROR("Unsupported");
    return QVString("{invalid atom}");
}

QVString QVSLAtom::ToStringDetailed() const
{
    if (mType != QVSL_ATOM_CONCEPT)
        return ToString();
    const QVSLConcept* slot = static_cast<const QVSLConcept*>(mValue.mpObject);
    // The value is printed with the plain ToString, so a concept that holds another concept shows
    // only the inner name, and two concepts holding each other cannot recurse. A concept named
    // Speed that holds the number 5 gives "Speed: 5.000000".
    return QVString(slot->GetName()) + ": " + slot->GetValue().ToString();
}

std::ostream& operator<<(std::ostream& ioStream, const QVSLAtom& inAtom)
{
    return ioStream << inAtom.ToStringDetailed().GetStd();
}
