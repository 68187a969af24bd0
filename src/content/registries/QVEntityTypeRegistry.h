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
    // These find or create: a name never registered answers from a new record and stays
    // registered with it.
    QVScriptVar GetEntityTypeTable(QVEnum inName);
    QVAABB GetEntityTypeBounds(QVEnum inName);
    bool IsDoorEntityType(QVEnum inName);
    int32_t GetEntityTypeDoorSize(QVEnum inName);
    QVEnum GetEntityTypeGeneration(QVEnum inName);
    // A new table in inScript's state holding the set class tables under 1, 2, 3 ... in name
    // order; empty when the state makes no table.
    QVScriptVar GetObjectTypes(QVScript& ioScript) const;

    void Clear();

private:
    QVModelRegistry& mrModels;
    mutable QVMutex mEntityTypeLock;
    std::map<QVString, QVEntityTypeInfo> mEntityTypes;
};
