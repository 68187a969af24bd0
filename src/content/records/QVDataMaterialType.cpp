/*
 * Carries a record's single name to and from a table, under the same key both ways.
 */
#include "content/records/QVDataMaterialType.h"

#include "runtime/containers/QVTable.h"

void QVDataMaterialType::Load(const QVTable* inTable)
{
    if (inTable)
        mName = inTable->GetEnum("Name", mName);
}

void QVDataMaterialType::Save(QVTable& ioTable) const
{
    ioTable.SetEnum("Name", mName);
}
