#pragma once

#include "runtime/core/QVEnum.h"

class QVTable;

// The record of the "MaterialType" and "MaterialForm" data categories: a name and nothing
// else. Its table has the single key "Name".
class QVDataMaterialType
{
public:
    // Reads "Name"; a table without it (or a null table) leaves the name as it was.
    void Load(const QVTable* inTable);
    // Writes "Name" as text.
    void Save(QVTable& ioTable) const;

    QVEnum mName;
};
