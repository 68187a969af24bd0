#pragma once

#include "content/registries/QVEntityTypeInfo.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVMutex.h"
#include "runtime/math/QVAABB.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVString.h"

#include <cstdint>
#include <map>

class QVModelRegistry;
class QVScript;

// The content manager's entity types: the classes of placeable objects the scripts register for
// the interiors, by class name, behind the entity-type lock. Ordered by name, so GetObjectTypes
// lists them in a fixed order.
//
// Lock order: the entity-type lock before the model lock (a registration with a "Path" reads
// the bounds of that model while it holds the entity-type lock).
class QVEntityTypeRegistry
{
public:
    // The models give the registered types their bounds.
    explicit QVEntityTypeRegistry(QVModelRegistry& ioModels);
    QVEntityTypeRegistry(const QVEntityTypeRegistry&) = delete;
    QVEntityTypeRegistry& operator=(const QVEntityTypeRegistry&) = delete;

    // Registers the type of the table's "ClassName". A type registered before is filled again in
    // place: its bounds stay when the table names no model that loads.
    void RegisterEntityType(const QVScriptVar& inTable);
    void RemoveEntityType(QVEnum inName);
    bool HasEntityType(QVEnum inName) const;
    // Lookups: a name never registered answers the values of a new record (no class table, not
    // a door, door size 1, empty bounds, no generation) and stays unregistered.
    QVScriptVar GetEntityTypeTable(QVEnum inName) const;
    QVAABB GetEntityTypeBounds(QVEnum inName) const;
    bool IsDoorEntityType(QVEnum inName) const;
    int32_t GetEntityTypeDoorSize(QVEnum inName) const;
    QVEnum GetEntityTypeGeneration(QVEnum inName) const;
    // A new table in inScript's state holding the set class tables under 1, 2, 3 ... in name
    // order; empty when the state makes no table.
    QVScriptVar GetObjectTypes(QVScript& ioScript) const;

    void Clear();

private:
    // The type of the name, or the values of a new record (entity-type lock held).
    const QVEntityTypeInfo& Find(QVEnum inName) const;

    QVModelRegistry& mrModels;
    mutable QVMutex mEntityTypeLock;
    std::map<QVString, QVEntityTypeInfo> mEntityTypes;
};
