/*
 * Keeps the records of entities put away in encoded form, and the owner links between them. Encode
 * and Decode move a record through a script table, copying the nested encoding each way. A link
 * between two records lives in two places, the owner's "StoredChildren" list and the child's
 * mParentID, and the add and remove methods change both together.
 */
#include "entities/creation/QVStoredEntity.h"

#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "runtime/core/QVErrorReporter.h"

namespace
{
// Identifiers read from a save raise the process's counter past them: the counter's end is no
// identifier (it would wrap the counter), so it never becomes one.
QVID ReadRecordID(const QVSLTable& inTable, const char* inKey)
{
    const QVID id = inTable.GetID(inKey, QVID::None());
    // The limit itself is refused along with anything above it. Only this identifier is dropped;
    // the caller goes on reading the rest of the record.
    if (id.GetValue() >= QVID::QV_ID_EXHAUSTED)
    {
        QV_REPORT_ERROR(QVString("Damaged stored entity: \"") + inKey + "\" is no usable identifier");
        return QVID::None();
    }
    return id;
}

// Gives a separate array: changes to it reach the encoding only through WriteChildren.
QVArray<QVID> ReadChildren(const QVSLTable& inEncoding)
{
    QVArray<QVID> children;
    QVDecodeStoredChildren(inEncoding, children, inEncoding.GetEnum("Name", QVEnum()).GetString());
    return children;
}

void WriteChildren(QVSLTable& ioEncoding, const QVArray<QVID>& inChildren)
{
    if (inChildren.IsEmpty())
        ioEncoding.Erase(QVSLAtom::MakeString("StoredChildren"));
    else
        QVEncodeStoredChildren(inChildren, ioEncoding);
}
} // namespace

// Lists each field by hand, so a new field must be added here or the next user of the pooled
// record inherits its old value.
void QVStoredEntity::ResetForPool()
{
    mEntityID = QVID::None();
    mParentID = QVID::None();
    mHasReset = false;
    mCreateAsSibling = false;
    mPosition = QVPreciseVector();
    mPersistenceData = QVEnum();
    mEncodedData = nullptr;
}

void QVStoredEntity::Encode(QVSLTable& ioTable) const
{
    ioTable.SetID("EntityID", mEntityID);
    ioTable.SetID("ParentID", mParentID);
    ioTable.SetBool("CreateAsSibling", mCreateAsSibling);
    ioTable.SetBool("HasReset", mHasReset);
    ioTable.SetPreciseVector("Position", mPosition);
    ioTable.SetEnum("PersistenceData", mPersistenceData);
    // The key is written even without an encoding, as an empty table, so such a record decodes
    // with an empty encoding instead of a null one.
    ioTable.SetTable("EncodedData", mEncodedData ? mEncodedData->Clone() : QVSLTable::TakeFromPool());
}

void QVStoredEntity::Decode(const QVSLTable& inTable)
{
    mEntityID = ReadRecordID(inTable, "EntityID");
    mParentID = ReadRecordID(inTable, "ParentID");
    mCreateAsSibling = inTable.GetBool("CreateAsSibling", false);
    mHasReset = inTable.GetBool("HasReset", false);
    mPosition = inTable.GetPreciseVector("Position", QVPreciseVector());
    mPersistenceData = inTable.GetEnum("PersistenceData", QVEnum());
    const QVSLAtom* encoded = inTable.Find(QVSLAtom::MakeString("EncodedData"));
    if (encoded && encoded->GetType() == QVSL_ATOM_TABLE && encoded->GetTable())
        mEncodedData = QVSmartReference<QVSLTable>(encoded->GetTable()->Clone());
}

// The child's mEntityID must be set beforehand, as that is what the list stores. Duplicates are
// not filtered, and a previous owner's list is not touched, so a child changing owners has to be
// removed from the old one first.
void QVStoredEntity::AddStoredChild(QVStoredEntity& ioChild)
{
    if (!mEncodedData)
        mEncodedData = QVSmartReference<QVSLTable>(QVSLTable::TakeFromPool());
    QVArray<QVID> children = ReadChildren(*mEncodedData);
    children.Add(ioChild.mEntityID);
    WriteChildren(*mEncodedData, children);
    ioChild.mParentID = mEntityID;
}

void QVStoredEntity::RemoveStoredChild(QVStoredEntity& ioChild)
{
    if (mEncodedData)
    {
        QVArray<QVID> children = ReadChildren(*mEncodedData);
        // Runs backwards so that a removal does not shift entries still to be checked. Removing 5
        // from [5, 7, 5] drops index 2, keeps 7, then drops index 0 and leaves [7].
        for (int32_t i = children.GetCount() - 1; i >= 0; --i)
        {
            if (children[i] == ioChild.mEntityID)
                children.RemoveAt(i);
        }
        WriteChildren(*mEncodedData, children);
    }
    // Done even when this record has no encoding or did not list the child.
    ioChild.mParentID = QVID::None();
}
