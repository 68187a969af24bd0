/*
 * Keeps tileset records, their geometry pieces and light records in hash maps that share one lock.
 * Records are copied in and out while it is held; preparing a piece, cloning it and sorting a
 * listing happen outside it. Replacing or removing a record first passes its script table to the
 * retired list, which only ClearLights empties. Pieces live apart from the tileset records:
 * removing a record leaves its pieces, and clearing the pieces leaves the record.
 */
#include "content/registries/QVInteriorRegistry.h"

#include "content/manager/QVContentObjectOps.h"
#include "runtime/core/QVErrorReporter.h"

#include <string>

namespace
{
// Sorts records by the text of their names, for listings that do not depend on hashing.
template <typename Record>
void SortByName(QVArray<Record>& ioRecords, int32_t inFirst)
{
    // Sorts only from inFirst to the end. With no or one record in that range there is nothing to
    // order, and an empty array would otherwise give a last index of -1.
    if (ioRecords.GetCount() - inFirst < 2)
        return;
    ioRecords.QuickSort(inFirst, ioRecords.GetCount() - 1, [](const Record* a, const Record* b) {
        // Compares character codes, not language order, so "B" comes before "a".
        return a->mName.GetString().GetStd().compare(b->mName.GetString().GetStd());
    });
}
} // namespace

void QVInteriorRegistry::RetireScriptTable(const QVSmartReference<QVTable>& inTable,
                                           const QVSmartReference<QVTable>& inKeep)
{
    // Setting a record again with the table it already has retires nothing, so repeated updates do
    // not make the list grow.
    if (inTable && inTable != inKeep)
        mRetiredScriptTables.Add(inTable);
}

void QVInteriorRegistry::SetInteriorTileset(QVEnum inName, const QVInteriorTileset& inTileset)
{
    QVScopedLock lock(mInteriorLock);
    QVInteriorTileset& stored = mInteriorTilesets[inName];
    // Must come before the assignment, which overwrites the stored reference to the old table.
    RetireScriptTable(stored.mpScriptTable, inTileset.mpScriptTable);
    stored = inTileset;
}

bool QVInteriorRegistry::FindInteriorTileset(QVEnum inName, QVInteriorTileset& outTileset) const
{
    QVScopedLock lock(mInteriorLock);
    const auto found = mInteriorTilesets.find(inName);
    if (found == mInteriorTilesets.end())
        return false;
    outTileset = found->second;
    return true;
}

void QVInteriorRegistry::GetInteriorTilesets(QVArray<QVInteriorTileset>& ioTilesets, bool inIncludeBase,
                                             bool inIncludeDerived) const
{
    // Remembers where the appended records begin, so what the caller already had in the array
    // keeps its place: with 5 records present, sorting starts at index 5.
    const int32_t first = ioTilesets.GetCount();
    {
        QVScopedLock lock(mInteriorLock);
        for (const auto& [name, tileset] : mInteriorTilesets)
        {
            // 2 and 3 have exact float values, so no tolerance is needed; a width of 2.001 is left
            // out.
            if (tileset.mGridWidth != 2.0f || tileset.mGridHeight != 3.0f)
                continue;
            // The kind of tileset picks the flag that decides: a modified one is skipped when
            // inIncludeDerived is false, even if inIncludeBase is true.
            if (tileset.IsModified() ? inIncludeDerived : inIncludeBase)
                ioTilesets.Add(tileset);
        }
    }
    // Works on the caller's copies, so the lock is already free.
    SortByName(ioTilesets, first);
}

void QVInteriorRegistry::RemoveInteriorTileset(QVEnum inName)
{
    QVScopedLock lock(mInteriorLock);
    const auto found = mInteriorTilesets.find(inName);
    if (found == mInteriorTilesets.end())
        return;
    // With no table to keep, a set table is retired in any case, and this must happen before erase
    // destroys the record.
    RetireScriptTable(found->second.mpScriptTable, nullptr);
    mInteriorTilesets.erase(found);
}

QVSmartReference<QVRefObject> QVInteriorRegistry::GetTilesetGeometry(const QVTilesetPieceKey& inKey,
                                                                     bool inPhysics) const
{
    // Taken under the lock and kept past it, so the piece stays alive if another thread replaces
    // it before the clone is made.
    QVSmartReference<QVRefObject> stored;
    {
        QVScopedLock lock(mInteriorLock);
        const auto& stores = inPhysics ? mTilesetPhysicsPieces : mTilesetRenderPieces;
        // Uses find rather than operator[], so asking for an unknown tileset leaves no empty store
        // behind.
        const auto tileset = stores.find(inKey.mTileset);
        if (tileset == stores.end())
            return nullptr;
        const auto piece = tileset->second.find(inKey);
        if (piece == tileset->second.end() || !piece->second)
            return nullptr;
        stored = piece->second;
    }
    // Stored pieces are never changed, only replaced, so the held reference can be cloned
    // without the lock: a large tree does not keep other threads waiting.
    if (!mpObjectOps)
    {
        QV_REPORT_ERROR("QVContentManager::GetTilesetGeometry() has no object operations to clone with");
        return nullptr;
    }
    return mpObjectOps->CloneObject(stored.Get());
}

bool QVInteriorRegistry::HasTilesetGeometry(const QVTilesetPieceKey& inKey, bool inPhysics) const
{
    QVScopedLock lock(mInteriorLock);
    const auto& stores = inPhysics ? mTilesetPhysicsPieces : mTilesetRenderPieces;
    const auto tileset = stores.find(inKey.mTileset);
    if (tileset == stores.end())
        return false;
    const auto piece = tileset->second.find(inKey);
    // A null entry counts as absent here too, matching GetTilesetGeometry.
    return piece != tileset->second.end() && piece->second;
}

void QVInteriorRegistry::SetTilesetGeometry(const QVTilesetPieceKey& inKey, bool inPhysics, QVRefObject* inGeometry)
{
    // Hold the piece while it is prepared: the caller may hand over its only reference.
    const QVSmartReference<QVRefObject> geometry(inGeometry);
    if (geometry)
    {
        if (mpObjectOps)
            mpObjectOps->PrepareObject(geometry.Get());
        else
            QV_REPORT_ERROR("QVContentManager::SetTilesetGeometry() has no object operations to prepare with");
    }
    // Locked only now, so other threads see the piece after PrepareObject has returned, never
    // halfway through it.
    QVScopedLock lock(mInteriorLock);
    (inPhysics ? mTilesetPhysicsPieces : mTilesetRenderPieces)[inKey.mTileset][inKey] = geometry;
    // The style is added once, and only to a record that exists by now. SetInteriorTileset later
    // replaces the whole record, its style list included.
    const auto tileset = mInteriorTilesets.find(inKey.mTileset);
    if (tileset != mInteriorTilesets.end() && !tileset->second.mStyles.Contains(inKey.mStyle))
        tileset->second.mStyles.Add(inKey.mStyle);
}

void QVInteriorRegistry::ClearTilesetGeometry(QVEnum inTilesetName)
{
    // Moved out under the lock and released after it: releasing a tree may take a while.
    PieceStore render;
    // Both stores are declared before the lock, and locals are destroyed in reverse order, so the
    // lock is released before the pieces. Moving the lock above them would release the trees while
    // it is held.
    PieceStore physics;
    QVScopedLock lock(mInteriorLock);
    render.swap(mTilesetRenderPieces[inTilesetName]);
    physics.swap(mTilesetPhysicsPieces[inTilesetName]);
}

void QVInteriorRegistry::SetInteriorLight(QVEnum inName, const QVInteriorLight& inLight)
{
    QVScopedLock lock(mInteriorLock);
    QVInteriorLight& stored = mInteriorLights[inName];
    // Same order as for tilesets: the old class table is retired before the assignment overwrites
    // it.
    RetireScriptTable(stored.mpClassTable, inLight.mpClassTable);
    stored = inLight;
}

bool QVInteriorRegistry::FindInteriorLight(QVEnum inName, QVInteriorLight& outLight) const
{
    QVScopedLock lock(mInteriorLock);
    const auto found = mInteriorLights.find(inName);
    if (found == mInteriorLights.end())
        return false;
    outLight = found->second;
    return true;
}

void QVInteriorRegistry::GetInteriorLights(QVArray<QVInteriorLight>& ioLights) const
{
    const int32_t first = ioLights.GetCount();
    {
        QVScopedLock lock(mInteriorLock);
        for (const auto& [name, light] : mInteriorLights)
            ioLights.Add(light);
    }
    SortByName(ioLights, first);
}

void QVInteriorRegistry::RemoveInteriorLight(QVEnum inName)
{
    QVScopedLock lock(mInteriorLock);
    const auto found = mInteriorLights.find(inName);
    if (found == mInteriorLights.end())
        return;
    RetireScriptTable(found->second.mpClassTable, nullptr);
    mInteriorLights.erase(found);
}

void QVInteriorRegistry::ClearTilesets()
{
    // The retired tables stay, since the list also serves the lights and is emptied in
    // ClearLights.
    QVScopedLock lock(mInteriorLock);
    mInteriorTilesets.clear();
    mTilesetRenderPieces.clear();
    mTilesetPhysicsPieces.clear();
}

void QVInteriorRegistry::ClearLights()
{
    QVScopedLock lock(mInteriorLock);
    mInteriorLights.clear();
    // From here on, a record copy still held elsewhere may own the last reference to its script
    // table.
    mRetiredScriptTables.Clear();
}
