// QVContentManager: the entity types the scripts register for the interiors.

#include "content/manager/QVContentManager.h"

// No name is passed beside the table, while the removal and the lookups below take the type's
// name.
void QVContentManager::RegisterEntityType(const QVScriptVar& inTable)
{
    mEntityTypes.RegisterEntityType(inTable);
}

void QVContentManager::RemoveEntityType(QVEnum inName)
{
    mEntityTypes.RemoveEntityType(inName);
}

bool QVContentManager::HasEntityType(QVEnum inName) const
{
    return mEntityTypes.HasEntityType(inName);
}

// Not const, and neither are the bounds, door and generation lookups below. Through a const
// manager HasEntityType and GetObjectTypes can still be called.
QVScriptVar QVContentManager::GetEntityTypeTable(QVEnum inName)
{
    return mEntityTypes.GetEntityTypeTable(inName);
}

QVAABB QVContentManager::GetEntityTypeBounds(QVEnum inName)
{
    return mEntityTypes.GetEntityTypeBounds(inName);
}

bool QVContentManager::IsDoorEntityType(QVEnum inName)
{
    return mEntityTypes.IsDoorEntityType(inName);
}

int32_t QVContentManager::GetEntityTypeDoorSize(QVEnum inName)
{
    return mEntityTypes.GetEntityTypeDoorSize(inName);
}

QVEnum QVContentManager::GetEntityTypeGeneration(QVEnum inName)
{
    return mEntityTypes.GetEntityTypeGeneration(inName);
}

// With no current script the result is a default-constructed QVScriptVar, and mEntityTypes is not
// asked.
QVScriptVar QVContentManager::GetObjectTypes() const
{
    QVScript* script = GetCurrentScript("GetObjectTypes");
    return script ? GetObjectTypes(*script) : QVScriptVar();
}

// Works with the state the caller passes, so no current script is needed.
QVScriptVar QVContentManager::GetObjectTypes(QVScript& ioScript) const
{
    return mEntityTypes.GetObjectTypes(ioScript);
}
