/*
 * Turns texts into indices and back through the process-wide QVNameTable; an object holds only its
 * index.
 */
#include "runtime/core/QVEnum.h"

#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVNameTable.h"

// Null registers as the empty text, because a std::string_view must not be built from a null
// pointer.
QVEnum::QVEnum(const char* inName)
    : mIndex(QVNameTable::Get().Register(inName ? std::string_view(inName) : std::string_view()))
{
}

QVEnum::QVEnum(const QVString& inName) : mIndex(QVNameTable::Get().Register(inName.GetView())) {}

const QVString& QVEnum::GetString() const
{
    return QVNameTable::Get().GetName(mIndex);
}

QVScriptVar QVEnum::ToWatch(const QVScriptVar& ioTable) const
{
    QVScriptVar table(ioTable);
    table.SetTableValue("Index", mIndex);
    table.SetTableValue("Name", GetString());
    return table;
}

int32_t QVEnum::GetNameCount()
{
    return QVNameTable::Get().GetCount();
}

// Objects that outlive this call keep indices the emptied table no longer backs.
void QVEnum::StaticCleanup()
{
    QVNameTable::Get().Cleanup();
}
