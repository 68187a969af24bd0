#pragma once

#include "content/interiors/QVInteriorLight.h"
#include "content/interiors/QVInteriorTileset.h"
#include "content/interiors/QVTilesetPieceKey.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVTable.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVMutex.h"

#include <unordered_map>

class QVContentObjectOps;
class QVModifiedInteriorRecords;

// The content manager's interior tilesets with their geometry pieces (a render and a physics
// store per tileset) and the modified interior lights, all behind the interior lock. Records go
// in and out as copies; pieces come out as clones made outside the lock.
//
// The script table of a replaced or removed tileset or light is kept until the records are
// cleared, so a copy handed to another thread never drops the last reference to a Lua value.
class QVInteriorRegistry
{
public:
    QVInteriorRegistry() = default;
    QVInteriorRegistry(const QVInteriorRegistry&) = delete;
    QVInteriorRegistry& operator=(const QVInteriorRegistry&) = delete;

    // Clones and prepares the pieces (installed before the contexts start; not owned).
    void SetObjectOps(QVContentObjectOps* inOps) { mpObjectOps = inOps; }
    // Brings back the modified lights and tilesets an interior map carries (installed by the
    // interiors before the contexts start; not owned). Null until then: such maps load without
    // them, reported.
    void SetModifiedInteriorRecords(QVModifiedInteriorRecords* inRecords) { mpModifiedRecords = inRecords; }
    QVModifiedInteriorRecords* GetModifiedInteriorRecords() const { return mpModifiedRecords; }

    // Stores a copy of the record under the name, replacing an older one.
    void SetInteriorTileset(QVEnum inName, const QVInteriorTileset& inTileset);
    // Copies the record of the name into outTileset; false (and nothing copied) without one.
    bool FindInteriorTileset(QVEnum inName, QVInteriorTileset& outTileset) const;
    // Appends a copy of every tileset of the standard grid (GridWidth exactly 2 and GridHeight
    // exactly 3) that is selected: modified ones with inIncludeDerived, the others with
    // inIncludeBase. Ordered by name text.
    void GetInteriorTilesets(QVArray<QVInteriorTileset>& ioTilesets, bool inIncludeBase, bool inIncludeDerived) const;
    void RemoveInteriorTileset(QVEnum inName);
    // A clone of the piece stored under the key in the render store (inPhysics false) or the
    // physics store (true), or null. The clone is made outside the lock.
    QVSmartReference<QVRefObject> GetTilesetGeometry(const QVTilesetPieceKey& inKey, bool inPhysics) const;
    bool HasTilesetGeometry(const QVTilesetPieceKey& inKey, bool inPhysics) const;
    // Prepares the piece for drawing (outside the lock), stores it under the key (null stores
    // an entry that reads as absent) and adds the key's style to the tileset's styles.
    void SetTilesetGeometry(const QVTilesetPieceKey& inKey, bool inPhysics, QVRefObject* inGeometry);
    // Empties both piece stores of a tileset.
    void ClearTilesetGeometry(QVEnum inTilesetName);
    void SetInteriorLight(QVEnum inName, const QVInteriorLight& inLight);
    bool FindInteriorLight(QVEnum inName, QVInteriorLight& outLight) const;
    // Appends a copy of every light, ordered by name text.
    void GetInteriorLights(QVArray<QVInteriorLight>& ioLights) const;
    void RemoveInteriorLight(QVEnum inName);

    // Shut-down empties these in two steps, at their places in the content manager's order:
    // the tilesets with both piece stores, and later the lights with the kept script tables.
    void ClearTilesets();
    void ClearLights();

private:
    // Keeps a replaced or removed record's script table (interior lock held).
    void RetireScriptTable(const QVSmartReference<QVTable>& inTable, const QVSmartReference<QVTable>& inKeep);

    QVContentObjectOps* mpObjectOps = nullptr;
    QVModifiedInteriorRecords* mpModifiedRecords = nullptr;

    mutable QVMutex mInteriorLock;
    std::unordered_map<QVEnum, QVInteriorTileset> mInteriorTilesets;
    using PieceStore = std::unordered_map<QVTilesetPieceKey, QVSmartReference<QVRefObject>>;
    std::unordered_map<QVEnum, PieceStore> mTilesetRenderPieces;
    std::unordered_map<QVEnum, PieceStore> mTilesetPhysicsPieces;
    std::unordered_map<QVEnum, QVInteriorLight> mInteriorLights;
    // Script tables of replaced and removed tilesets and lights.
    QVArray<QVSmartReference<QVTable>> mRetiredScriptTables;
};
