#pragma once

#include "game/services/QVSaveLoadInterface.h"
#include "runtime/containers/QVArray.h"
#include "runtime/text/QVString.h"

#include <cstdint>
#include <unordered_map>

class QVCreationInfo;
class QVSavegameTask;
class QVScene;
class QVSLTable;
class QVStream;

// The game's savegames and its stored entities, for one gameplay context (gameplay thread).
//
// Stored entities: records of entities put away while far from the player, filed by
// identifier under their owner (a live entity or another record); each frame their expiry
// clocks run (records of expiring profiles are deleted, those of resetting profiles put back to
// their creation state once), then the live owners bring back the children the player has come
// near; deletions take effect at the flush that ends the frame.
//
// Savegames: a save or load asked for by the scripts runs at the next frame. A save backs the
// old file up into numbered copies, encodes the whole game into one table here and hands the
// table to a background task, which writes it as QVON bytes into a temporary file renamed over
// the old one; a failed write is reported when the poll finds the task done. A load reads the
// file (QVON table, or the older text form that starts with "TOLVAR SAVE") and checks it before
// anything of the running game is touched: a file that cannot be read is reported and the
// running game goes on. Save names are file names of the user-data folder.
class QVSaveLoad : public QVSaveLoadInterface
{
public:
    // Current version of the table form; files without one read as the last older version.
    static constexpr uint32_t QV_SAVEGAME_VERSION = 19;
    static constexpr int32_t QV_SAVEGAME_DEFAULT_VERSION = 18;
    static constexpr int32_t QV_DEFAULT_BACKUP_COUNT = 5;
    // The most numbered backups a save keeps ("SaveBackupCount" is held to 0 .. this).
    static constexpr int32_t QV_MAX_BACKUP_COUNT = 99;
    // How long shut-down waits for one savegame write before it reports the save as unfinished.
    static constexpr double QV_SHUTDOWN_WRITE_SECONDS = 60.0;

    QVSaveLoad();
    ~QVSaveLoad() override;

    // --- QVSaveLoadInterface ---
    void AttachContext(QVGameplayContext* inContext) override;
    void UpdateStoredEntities(float inSeconds) override;
    void FlushStoredDeletions() override;
    void ClearStorage() override;
    void UpdateSaveLoad() override;
    void RequestSave(const QVString& inName) override;
    void RequestLoad(const QVString& inName) override;
    const QVString& GetRecentSavegame() const override { return mRecentSavegame; }
    void FinishSaves() override;
    void OnEntityRegistered(QVID inID, QVEntity& ioEntity) override;
    void OnEntityUnregistered(QVID inID) override;
    bool StoreEntity(QVEntity& ioEntity) override;
    QVSmartReference<QVStoredEntity> GetStoredEntity(QVID inID) const override;
    void DeleteStoredEntity(QVID inID) override;
    void AddStoredOwner(QVEntity& ioOwner) override;

    // --- stored entities ---
    // Files the record under its identifier (replacing an earlier one), restarts its clock when
    // its profile expires or resets it, and moves it under the parent.
    bool AddStoredEntity(QVID inParentID, QVStoredEntity& ioRecord);
    // Moves the record from its owner (live entity or record) to the new one; false when the new
    // owner exists nowhere.
    bool SetStoredParent(QVID inID, QVID inParentID);
    // The record's encoding put back to the creation state, moved under the creation parent;
    // with inDeleteWhenOrphaned a record whose new owner exists nowhere is deleted.
    void ResetStoredEntity(QVID inID, const QVCreationInfo& inInfo, bool inDeleteWhenOrphaned) override;
    void UpdateStoredExpiry(float inSeconds);
    void UpdateStoredOwners();
    int32_t GetStoredCount() const { return static_cast<int32_t>(mStoredEntities.size()); }
    int32_t GetStoredExpiringCount() const { return static_cast<int32_t>(mStoredExpiring.size()); }
    int32_t GetStoredOwnerCount() const { return mStoredOwners.GetCount(); }

    // --- savegames ---
    // The whole game into the root table / back from it (the table form).
    void EncodeGame(QVSLTable& ioRoot);
    void DecodeGame(const QVSLTable& inRoot);
    // The older text form, read from the stream (the reader stops at the first scene that
    // cannot be made: its lines cannot be skipped). False when the read stopped at damage or
    // the current scene it names is none of its scenes.
    bool LoadText(QVStream& ioStream);
    // Encodes the game and queues the task that writes the file (the name already resolved to
    // a path of the save folder).
    void SaveGame(const QVString& inPath);
    // Reads and checks the file, then resets the running game and builds the saved one; false,
    // with the running game untouched, when the file cannot be read.
    bool LoadGame(const QVString& inPath);
    // Reports each finished write that failed and forgets the finished ones.
    void PollSaveTask();
    int32_t GetPendingWriteCount() const { return mWrites.GetCount(); }
    // The save and load asked for and not yet run (empty when none).
    const QVString& GetPendingSaveName() const { return mPendingSaveName; }
    const QVString& GetPendingLoadName() const { return mPendingLoadName; }
    // Drops the load asked for.
    void ClearPendingLoad() { mPendingLoadName = QVString(); }

    // The path of a save name in the save folder (the user-data folder): a bare file name, or
    // one after the folder's own name. False (the caller reports) for a name that is empty,
    // holds a separator or a character no file name may hold, or is "." or "..".
    static bool ResolveSavegameName(const QVString& inName, QVString& outPath);
    // Whether a decoded savegame table holds what a load needs: its scenes (scene records of
    // classes the game's scripts have), its current scene among them and the player in that
    // scene. False, with what is missing in outReason, before anything of the running game goes.
    bool CheckLoadable(const QVSLTable& inRoot, QVString& outReason) const;

private:
    // A write stopped by the end of the process (a kill, a power cut) leaves its temporary
    // "<name>.tmp" beside the save it was to replace, which stays whole. Such files are removed
    // (and logged) when a context attaches: a temporary file is never taken for a save, since
    // nothing tells a complete one from one cut short but its decoding.
    void RemoveUnfinishedWrites();
    void RunPendingLoad();
    void RunPendingSave();
    void ResetForLoad();
    // Resets the running game and builds the one of the table, or of the text file when a path
    // is given (mTextLoadFailed tells whether its read stopped at damage), then finalizes.
    void ResetAndDecode(const QVSLTable* inRoot, const QVString* inTextPath);
    void FinalizeLoadGame();
    // The scene of a table entry / text record; null after a report.
    QVScene* DecodeScene(const QVSLTable& inEntry, int32_t inIndex);
    void EncodeScenes(QVSLTable& ioRoot);
    void EncodeSeedIDMaps(QVSLTable& ioRoot);
    void EncodeStoredEntities(QVSLTable& ioRoot);
    void DecodeScenes(const QVSLTable& inRoot);
    void DecodeSeedIDMaps(const QVSLTable& inRoot);
    void DecodeStoredEntities(const QVSLTable& inRoot);
    // The live registered entity of the identifier, or null.
    QVEntity* FindLive(QVID inID) const;

    QVGameplayContext* mpContext = nullptr;
    QVString mPendingSaveName;
    QVString mPendingLoadName;
    QVString mRecentSavegame;
    std::unordered_map<QVID, QVSmartReference<QVStoredEntity>> mStoredEntities;
    QVArray<QVID> mStoredOwners;
    std::unordered_map<QVID, float> mStoredExpiring;
    QVArray<QVID> mStoredToDelete;
    QVArray<QVID> mStoredUntracked;
    // The save tasks not yet polled as finished.
    QVArray<QVSmartReference<QVSavegameTask>> mWrites;
    bool mTextLoadFailed = false;
};
