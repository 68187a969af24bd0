#pragma once

#include "menus/tiles/QVTile.h"
#include "menus/tiles/QVTileHost.h"
#include "render/animation/QVTileState.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVID.h"
#include "runtime/script/QVScriptVar.h"

#include <memory>
#include <unordered_map>

class QVMenuSystem;

// The part of a scene's menu system that its tiles reach: every tile made for the scene by its
// identifier, the tiles made without a parent (kept alive here until they are destroyed), the
// animation records playing on tiles, the host the tiles send through and the script object
// scripts see as the tiles' "MenuSystem". A scene without one has no menu system, and no tile is
// made for it. Gameplay thread only.
class QVTileTable
{
public:
    explicit QVTileTable(QVTileHost& ioHost) : mpHost(&ioHost) {}
    // The table owns its host.
    explicit QVTileTable(std::unique_ptr<QVTileHost> inHost);
    // Every tile still listed forgets the table (it may outlive it in a script's hands), then the
    // kept tiles are let go. Nothing is sent: the scene's render side goes with the scene.
    ~QVTileTable();
    QVTileTable(const QVTileTable&) = delete;
    QVTileTable& operator=(const QVTileTable&) = delete;

    QVTileHost& GetHost() const { return *mpHost; }
    // What a tile's script instance holds under "MenuSystem" (nil until the menu system sets it).
    const QVScriptVar& GetScriptObject() const { return mScriptObject; }
    void SetScriptObject(const QVScriptVar& inObject) { mScriptObject = inObject; }

    // The menu system that owns the table (closing goes through it); null for a table alone.
    QVMenuSystem* GetMenuSystem() const { return mpMenuSystem; }
    void SetMenuSystem(QVMenuSystem* inMenuSystem) { mpMenuSystem = inMenuSystem; }

    // --- the tiles by identifier ---
    void Add(QVTile& ioTile);
    void Remove(QVID inTile);
    // Every listed tile forgets the table and sends nothing from now on (the table's owner is
    // going with its scene).
    void ForgetAllTiles();
    QVTile* Find(QVID inTile) const;
    int32_t GetCount() const { return static_cast<int32_t>(mTiles.size()); }

    // --- tiles without a parent ---
    // The table holds a reference to the tile until ReleaseRoot (a tile made by a script without
    // a parent has no other owner).
    void KeepRoot(QVTile& ioTile);
    void ReleaseRoot(QVTile& ioTile);
    // The update of every kept tile that still has no parent (each one's tree with it).
    void UpdateRoots();

    // --- animation records ---
    QVTileState* FindTileState(QVID inTile);
    // The animation plays on the tile from time 0: the tile's record restarts, or a new one is
    // appended. The completion value is called once at the end when it is a function.
    void PlayAnimation(QVID inTile, const QVDataValuesAnim& inAnimation, const QVScriptVar& inCompletion);
    // Advances every record by the step (a record whose tile is gone finishes without it), then
    // removes the finished ones.
    void UpdateAnimations(float inSeconds);
    int32_t GetTileStateCount() const { return mStates.GetCount(); }

private:
    std::unique_ptr<QVTileHost> mpOwnedHost;
    QVTileHost* mpHost;
    QVMenuSystem* mpMenuSystem = nullptr;
    QVScriptVar mScriptObject;
    std::unordered_map<QVID, QVTile*> mTiles;
    QVArray<QVSmartReference<QVTile>> mRoots;
    QVArray<QVTileState> mStates;
    // One per record: changed when the record restarts.
    QVArray<uint32_t> mSerials;
    uint32_t mNextSerial = 0;
};
