/*
 * Converts creation records to and from script tables and defines how they are copied and reset
 * for pooling. Encode and Decode share one set of keys, and two static readers pick a single value
 * out of a table without building a record. Creation data is shared between copied records but
 * deep-copied whenever it crosses into or out of a table.
 */
#include "entities/creation/QVCreationInfo.h"

#include "rules/values/QVSLTable.h"

namespace
{
// These strings are the stored format. Changing one makes existing encodings read back as that
// field's default.
const char* const QV_KEY_PARENT_ID = "CreationParentID";
const char* const QV_KEY_SEED = "CreationSeed";
const char* const QV_KEY_TYPE = "CreationType";
const char* const QV_KEY_POSITION = "CreationPosition";
const char* const QV_KEY_ROTATION = "CreationRotation";
const char* const QV_KEY_CREATE_AS_SIBLING = "CreationCreateAsSibling";
const char* const QV_KEY_IS_INTERIOR_CREATED = "CreationIsInteriorCreated";
const char* const QV_KEY_DATA = "CreationData";

// A deep copy of the table, held by a new counted reference.
QVSmartReference<QVSLTable> CopyTable(const QVSLTable& inTable)
{
    return QVSmartReference<QVSLTable>(inTable.Clone());
}
} // namespace

QVCreationInfo::QVCreationInfo() = default;

// The pooled base is default-constructed instead of copied, so the new object starts with its own
// reference bookkeeping.
QVCreationInfo::QVCreationInfo(const QVCreationInfo& inOther) : QVPooledRefObject()
{
    *this = inOther;
}

// Assigns the fields one by one and leaves the base alone, since the reference count belongs to
// the object and not to its value. The copy constructor and ResetForPool both go through here, so
// a new field missing from this list would be neither copied nor reset.
QVCreationInfo& QVCreationInfo::operator=(const QVCreationInfo& inOther)
{
    mParentID = inOther.mParentID;
    mSeed = inOther.mSeed;
    mType = inOther.mType;
    mPosition = inOther.mPosition;
    mRotation = inOther.mRotation;
    mCreationData = inOther.mCreationData;
    mIsInteriorCreated = inOther.mIsInteriorCreated;
    mCreateAsSibling = inOther.mCreateAsSibling;
    return *this;
}

QVCreationInfo::~QVCreationInfo() = default;

void QVCreationInfo::ResetForPool()
{
    *this = QVCreationInfo();
}

void QVCreationInfo::Encode(QVSLTable& ioTable) const
{
    ioTable.SetID(QV_KEY_PARENT_ID, mParentID);
    ioTable.SetUInt(QV_KEY_SEED, mSeed);
    ioTable.SetEnum(QV_KEY_TYPE, mType);
    ioTable.SetPreciseVector(QV_KEY_POSITION, mPosition);
    ioTable.SetVector(QV_KEY_ROTATION, mRotation);
    ioTable.SetBool(QV_KEY_CREATE_AS_SIBLING, mCreateAsSibling);
    ioTable.SetBool(QV_KEY_IS_INTERIOR_CREATED, mIsInteriorCreated);
    // Without creation data the key is not touched, so a value already in the table under it
    // remains.
    if (mCreationData)
        ioTable.SetTable(QV_KEY_DATA, CopyTable(*mCreationData).Get());
}

void QVCreationInfo::Decode(const QVSLTable& inTable)
{
    mSeed = inTable.GetUInt(QV_KEY_SEED, 0);
    mParentID = inTable.GetID(QV_KEY_PARENT_ID, QVID::None());
    mType = inTable.GetEnum(QV_KEY_TYPE, QVEnum());
    mPosition = inTable.GetPreciseVector(QV_KEY_POSITION, QVPreciseVector());
    mRotation = inTable.GetVector(QV_KEY_ROTATION, QVVector(), false);
    mCreateAsSibling = inTable.GetBool(QV_KEY_CREATE_AS_SIBLING, false);
    mIsInteriorCreated = inTable.GetBool(QV_KEY_IS_INTERIOR_CREATED, false);
    // Looked up as a raw atom so that its type and its native table can both be checked before
    // copying. The copy keeps later edits of the source table out of this record.
    const QVSLAtom* data = inTable.Find(QVSLAtom::MakeString(QV_KEY_DATA));
    if (data && data->GetType() == QVSL_ATOM_TABLE && data->GetTable())
        mCreationData = CopyTable(*data->GetTable());
}

QVID QVCreationInfo::DecodeParentID(const QVSLTable& inTable)
{
    return inTable.GetID(QV_KEY_PARENT_ID, QVID::None());
}

QVEnum QVCreationInfo::GetCreationType(const QVSLTable& inTable)
{
    return inTable.GetEnum(QV_KEY_TYPE, QVEnum());
}

// mCreateAsSibling plays no part here: a sibling and a child with the same position and rotation
// get the same transform.
QVTransform QVCreationInfo::GetTransform() const
{
    QVTransform transform;
    transform.SetTranslate(mPosition);
    transform.SetYawPitchRoll(mRotation);
    return transform;
}
