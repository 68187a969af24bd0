// QVSaveLoad: the whole game as one table (the form every save is written in) and the older
// line-oriented text form, which is only read.

#include "game/QVSaveLoad.h"

#include "content/qvon/QVONParser.h"
#include "entities/creation/QVStoredEntity.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "rules/values/QVSLTable.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "runtime/io/QVStream.h"
#include "runtime/script/QVScript.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
constexpr uint32_t QV_GAME_VERSION_MAJOR = 6;
constexpr uint32_t QV_GAME_VERSION_MINOR = 5;
constexpr uint32_t QV_GAME_VERSION_MICRO = 0;

// Text saves carry the object version pair from this savegame version on, the two discarded
// lines from the next, and the play time from the third.
constexpr int32_t QV_TEXT_VERSION_OBJECT = 2;
// The layout changes at versions 2, 8 and 17: a version 8 file has a play time but not yet the two
// strings that LoadText reads past.
constexpr int32_t QV_TEXT_VERSION_PLAY_TIME = 8;
constexpr int32_t QV_TEXT_VERSION_HEADER_TEXT = 17;

// The one tag CreateScene accepts: a scene whose GetSaveTag gives another is written by
// EncodeScenes but not read back.
const QVEnum QV_SAVE_TAG_SCENE("SCENE");

void ReportSceneNotCreated(int32_t inIndex)
{
    char text[80];
    std::snprintf(text, sizeof(text), "Loading savegame; scene #%d cannot be created", inIndex);
    QV_REPORT_ERROR(text);
}

// The number of entries a list or map section may be read for: its count, bounded by the pairs
// the table holds. A count beyond them is damage and is reported.
int32_t CheckedCount(const QVSLTable& inList, const char* inCountKey, const char* inSection)
{
    // The pairs held include the count key itself, so the bound is a little loose. Three seed maps
    // and their "Count" make four pairs: a count of 4 passes and GetEntry finds nothing under 3, a
    // count of 1000 is cut to 4 and -1 becomes 0.
    const int32_t count = inList.GetInt(inCountKey, 0);
    const int32_t held = inList.GetCount();
    if (count >= 0 && count <= held)
        return count;
    QV_REPORT_ERROR(QVString("Damaged savegame: \"") + inSection + "\" counts " + count + " entries but holds " + held);
    return count < 0 ? 0 : held;
}

// The section table under the key; null when absent or not a table.
const QVSLTable* GetSection(const QVSLTable& inRoot, const char* inKey)
{
    // A value of another type counts as absent, so the section's reader returns early and the rest
    // of the save still loads.
    const QVSLAtom* atom = inRoot.Find(QVSLAtom::MakeString(inKey));
    return atom && atom->GetType() == QVSL_ATOM_TABLE ? atom->GetTable() : nullptr;
}

// The entry table under the number key; null, after "Not a table", for anything else.
const QVSLTable* GetEntry(const QVSLTable& inList, int32_t inIndex)
{
    const QVSLAtom* atom = inList.Find(QVSLAtom::MakeNumber(inIndex));
    // A gap in the numbering is no error: the readers pass over the null and go on with the next
    // number.
    if (!atom)
        return nullptr;
    return atom->GetTable();
}

template <typename Map>
std::vector<QVID> SortedKeys(const Map& inMap)
{
    std::vector<QVID> keys;
    keys.reserve(inMap.size());
    for (const auto& pair : inMap)
        keys.push_back(pair.first);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The saved identifier counter. It is only ever raised: reading the file has already raised it
// past every identifier the file holds, and identifiers the running process handed out stay
// taken. Every value is one the counter can hold (QVID::QV_ID_EXHAUSTED: the game that saved
// had used its identifiers up, and this one has then too).
void RestoreNextID(uint32_t inSaved)
{
    // With the counter at 500, a saved 300 changes nothing and a saved 900 moves it to 900.
    // Lowering it could give a new object an identifier already in use.
    if (inSaved > QVID::GetNextValue())
        QVID::SetNextValue(inSaved);
}

// The scene of an object record's tag, not started; null (reported) for any other tag.
QVScene* CreateScene(QVEnum inTag, const char* inReader)
{
    if (inTag == QV_SAVE_TAG_SCENE)
        return new QVScene();
    QV_REPORT_ERROR(QVString(inReader) + ": Not recognizing scene type: " + inTag.GetString());
    return nullptr;
}
} // namespace

// Fills the root for two uses: SaveGame hands it to the write task, and LoadGame keeps it as the
// snapshot that DecodeGame restores when a text read fails. Keys and types must therefore match
// what DecodeGame reads.
void QVSaveLoad::EncodeGame(QVSLTable& ioRoot)
{
    ioRoot.SetEnum("SaveTime", QVEnum(QVGetCurrentDateTimeString()));
    ioRoot.SetUInt("GameVersionMajor", QV_GAME_VERSION_MAJOR);
    ioRoot.SetUInt("GameVersionMinor", QV_GAME_VERSION_MINOR);
    ioRoot.SetUInt("GameVersionMicro", QV_GAME_VERSION_MICRO);
    ioRoot.SetUInt("NextID", QVID::GetNextValue());
    ioRoot.SetUInt("SavegameVersion", QV_SAVEGAME_VERSION);
    // The section goes into the root before the script fills it, so a game without a script still
    // writes an empty table.
    const QVSmartReference<QVTable> script = ioRoot.SetTable("QVGameScript", QVSLTable::TakeFromPool());
    if (QVScript* state = mpContext ? mpContext->GetScript() : nullptr)
        state->GetGlobal("gGame").CallMethod("Encode", script.Get());
    const double playTime = mpContext ? mpContext->GetGameTime() : 0.0;
    // The fraction is dropped, 125.9 becoming 125. A negative time is written as 0, since
    // converting it to an unsigned type is undefined.
    ioRoot.SetUInt("PlayTime", playTime > 0.0 ? static_cast<uint32_t>(playTime) : 0u);
    QVScene* current = mpContext ? mpContext->GetCurrentScene() : nullptr;
    ioRoot.SetID("CurrentSceneID", current ? current->GetSceneID() : QVID::None());
    EncodeScenes(ioRoot);
    EncodeSeedIDMaps(ioRoot);
    EncodeStoredEntities(ioRoot);
}

void QVSaveLoad::EncodeScenes(QVSLTable& ioRoot)
{
    const int32_t count = mpContext ? mpContext->GetSceneCount() : 0;
    if (count == 0)
        return;
    const QVSmartReference<QVTable> scenes = ioRoot.SetTable("Scenes", QVSLTable::TakeFromPool());
    QVSLTable& list = *scenes->AsSLTable();
    list.SetInt("Length", count);
    list.SetInt("Capacity", count);
    for (int32_t i = 0; i < count; ++i)
    {
        QVScene& scene = *mpContext->GetScene(i);
        // Marked entities leave the running scene before Encode, so the save does not bring them
        // back.
        scene.RemoveMarkedEntities();
        const QVSmartReference<QVSLTable> entry(QVSLTable::TakeFromPool());
        entry->SetEnum("EncodeType", scene.GetSaveTag());
        scene.Encode(*entry, true);
        list.SetAtom(QVSLAtom::MakeNumber(i), QVSLAtom(entry.Get()));
    }
}

void QVSaveLoad::EncodeSeedIDMaps(QVSLTable& ioRoot)
{
    const QVSmartReference<QVTable> section = ioRoot.SetTable("SeedIDMapsByParentID", QVSLTable::TakeFromPool());
    QVSLTable& list = *section->AsSLTable();
    int32_t index = 0;
    if (mpContext)
    {
        // Written in identifier and seed order, so that one game always gives the same bytes.
        const auto& maps = mpContext->GetSeedIDMaps();
        for (const QVID parent : SortedKeys(maps))
        {
            const auto& seeds = maps.at(parent);
            std::vector<uint32_t> order;
            order.reserve(seeds.size());
            for (const auto& [seed, id] : seeds)
                order.push_back(seed);
            // Seeds 9 and 4 are written as entry 0 for seed 4 and entry 1 for seed 9, and "Count"
            // becomes 2.
            std::sort(order.begin(), order.end());
            const QVSmartReference<QVSLTable> entry(QVSLTable::TakeFromPool());
            entry->SetID("ParentID", parent);
            const QVSmartReference<QVTable> mappings = entry->SetTable("Mappings", QVSLTable::TakeFromPool());
            int32_t j = 0;
            for (const uint32_t seed : order)
            {
                const QVSmartReference<QVSLTable> mapping(QVSLTable::TakeFromPool());
                mapping->SetUInt("Seed", seed);
                mapping->SetID("ID", seeds.at(seed));
                mappings->SetAtom(QVSLAtom::MakeNumber(j++), QVSLAtom(mapping.Get()));
            }
            mappings->SetInt("Count", j);
            list.SetAtom(QVSLAtom::MakeNumber(index++), QVSLAtom(entry.Get()));
        }
    }
    list.SetInt("Count", index);
}

void QVSaveLoad::EncodeStoredEntities(QVSLTable& ioRoot)
{
    const QVSmartReference<QVTable> section = ioRoot.SetTable("StoredEntities", QVSLTable::TakeFromPool());
    QVSLTable& list = *section->AsSLTable();
    int32_t index = 0;
    for (const QVID key : SortedKeys(mStoredEntities))
    {
        const QVSmartReference<QVSLTable> entry(QVSLTable::TakeFromPool());
        entry->SetID("KeyID", key);
        // The record writes into the same entry as "KeyID". On reading, DecodeStoredEntities files
        // it by the parent the record itself holds.
        mStoredEntities.at(key)->Encode(*entry);
        list.SetAtom(QVSLAtom::MakeNumber(index++), QVSLAtom(entry.Get()));
    }
    list.SetInt("Count", index);
}

// Rebuilds the game from a table, on a context ResetAndDecode has just reset. Identifiers, script
// state and savegame version come before the scenes, and the current scene comes last because
// FindScene can only find what DecodeScenes has added. Nothing is returned: a damaged section or
// entry is skipped and the rest is read.
void QVSaveLoad::DecodeGame(const QVSLTable& inRoot)
{
    if (!mpContext)
        return;
    mpContext->ClearStorage();
    RestoreNextID(inRoot.GetUInt("NextID", 1));
    if (QVScript* state = mpContext->GetScript())
    {
        const QVSLTable* script = GetSection(inRoot, "QVGameScript");
        // Called even when the save has no script section, and then with null, so the script side
        // has to expect that. The cast drops const because the call takes a changeable table.
        state->GetGlobals().CallMemberFunction("QVOnDecodeGame", static_cast<QVTable*>(const_cast<QVSLTable*>(script)));
    }
    mpContext->SetSavegameVersion(static_cast<int32_t>(inRoot.GetUInt("SavegameVersion", QV_SAVEGAME_DEFAULT_VERSION)));
    mpContext->SetGameTime(static_cast<double>(inRoot.GetUInt("PlayTime", 0)));
    const QVID currentID = inRoot.GetID("CurrentSceneID", QVID::None());
    DecodeScenes(inRoot);
    DecodeSeedIDMaps(inRoot);
    DecodeStoredEntities(inRoot);
    mpContext->SetCurrentScene(currentID.IsValid() ? mpContext->FindScene(currentID) : nullptr);
}

QVScene* QVSaveLoad::DecodeScene(const QVSLTable& inEntry, int32_t inIndex)
{
    QVScene* scene = CreateScene(inEntry.GetEnum("EncodeType", QVEnum()), "QVDecodeStartScene");
    if (!scene)
    {
        // Nothing of the entry can be read without its scene: it is skipped.
        ReportSceneNotCreated(inIndex);
        return nullptr;
    }
    // The scene gets its context and joins the context's list before its entry is decoded, so
    // Decode runs on a scene that is already attached.
    scene->SetGameplayContext(mpContext);
    mpContext->AddLoadedScene(scene);
    scene->Decode(inEntry);
    return scene;
}

void QVSaveLoad::DecodeScenes(const QVSLTable& inRoot)
{
    const QVSLTable* scenes = GetSection(inRoot, "Scenes");
    if (!scenes)
        return;
    const int32_t count = CheckedCount(*scenes, "Length", "Scenes");
    for (int32_t i = 0; i < count; ++i)
    {
        // A null entry or a refused tag costs only that scene: with entry 1 missing from three,
        // scenes 0 and 2 still load. LoadText cannot do this, as its scenes have no keys to find
        // the next one by.
        if (const QVSLTable* entry = GetEntry(*scenes, i))
            DecodeScene(*entry, i);
    }
}

void QVSaveLoad::DecodeSeedIDMaps(const QVSLTable& inRoot)
{
    const QVSLTable* maps = GetSection(inRoot, "SeedIDMapsByParentID");
    if (!maps)
        return;
    const int32_t count = CheckedCount(*maps, "Count", "SeedIDMapsByParentID");
    for (int32_t i = 0; i < count; ++i)
    {
        const QVSLTable* entry = GetEntry(*maps, i);
        if (!entry)
            continue;
        // Built aside and moved in whole, so the parent's map is replaced, not merged; an entry
        // without "Mappings" gives an empty map.
        QVGameplayContext::QVSeedIDMap seeds;
        if (const QVSLTable* mappings = GetSection(*entry, "Mappings"))
        {
            const int32_t mappingCount = CheckedCount(*mappings, "Count", "Mappings");
            // The count is already bounded by the pairs held, so a damaged one cannot ask for a
            // huge allocation.
            seeds.reserve(static_cast<size_t>(mappingCount));
            for (int32_t j = 0; j < mappingCount; ++j)
            {
                if (const QVSLTable* mapping = GetEntry(*mappings, j))
                    seeds[mapping->GetUInt("Seed", 0)] = mapping->GetID("ID", QVID::None());
            }
        }
        mpContext->ReplaceSeedIDMap(entry->GetID("ParentID", QVID::None()), std::move(seeds));
    }
}

void QVSaveLoad::DecodeStoredEntities(const QVSLTable& inRoot)
{
    const QVSLTable* stored = GetSection(inRoot, "StoredEntities");
    if (!stored)
        return;
    const int32_t count = CheckedCount(*stored, "Count", "StoredEntities");
    for (int32_t i = 0; i < count; ++i)
    {
        const QVSLTable* entry = GetEntry(*stored, i);
        if (!entry)
            continue;
        QVSmartReference<QVStoredEntity> record(QVStoredEntity::TakeFromPool());
        record->Decode(*entry);
        // A record without a valid entity identifier is dropped; the others are still added.
        if (!record->mEntityID.IsValid())
            continue;
        AddStoredEntity(record->mParentID, *record);
    }
}

// Reads the old form straight into the context, value by value in file order, so every version
// test must agree with what that version wrote: one value too many or too few shifts all that
// follow. A false result makes ResetAndDecode skip FinalizeLoadGame and LoadGame restore its
// snapshot.
bool QVSaveLoad::LoadText(QVStream& ioStream)
{
    if (!mpContext)
        return false;
    mpContext->ClearStorage();
    ioStream.CheckNextString("TOLVAR SAVE");
    const int32_t version = ioStream.ReadInt();
    mpContext->SetSavegameVersion(version);
    ioStream.SetSaveVersion(version);
    if (version >= QV_TEXT_VERSION_OBJECT)
    {
        ioStream.SetDataVersion(ioStream.ReadInt());
        ioStream.SetScriptVersion(ioStream.ReadInt());
    }
    else
    {
        ioStream.SetDataVersion(1);
        ioStream.SetScriptVersion(1);
    }
    if (version >= QV_TEXT_VERSION_HEADER_TEXT)
    {
        // Read only to move the stream on to the identifier counter.
        ioStream.ReadString();
        ioStream.ReadString();
    }
    RestoreNextID(ioStream.ReadUInt());
    // The script reads its part from the same stream and has to stop exactly at its end, since the
    // play time or "BEGIN SCENE" is read from there.
    if (QVScript* state = mpContext->GetScript())
        state->GetGlobals().CallMemberFunction("QVOnLoadGame", &ioStream);
    if (version >= QV_TEXT_VERSION_PLAY_TIME)
        mpContext->SetGameTime(static_cast<double>(ioStream.ReadUInt()));
    if (!ioStream.CheckNextString("BEGIN SCENE"))
        QV_REPORT_ERROR("QVGameplayContext::Load error - BEGIN SCENE");
    const uint32_t currentID = ioStream.ReadUInt();
    const int32_t count = ioStream.ReadInt();
    // A scene takes at least one byte, so a 500-byte file that counts 501 scenes is damaged. A
    // size of 0 turns this bound off, and the end-of-file test in the loop then stops a count that
    // is too high.
    const bool plausible = count >= 0 && (ioStream.GetSize() == 0 || static_cast<uint32_t>(count) <= ioStream.GetSize());
    if (!plausible)
        QV_REPORT_ERROR(QVString("Damaged savegame ") + ioStream.GetName() + ": counts " + count + " scenes");
    bool complete = plausible;
    for (int32_t i = 0; complete && i < count; ++i)
    {
        if (ioStream.IsEOF())
        {
            QV_REPORT_ERROR(QVString("Damaged savegame ") + ioStream.GetName() + ": the file ends after " + i + " of " +
                            count + " scenes");
            complete = false;
            break;
        }
        QVScene* scene = nullptr;
        if (ioStream.CheckNextString("START OBJECT"))
            scene = CreateScene(QVEnum(ioStream.ReadString()), "QVLoadStartScene");
        if (!scene)
        {
            // A scene's lines cannot be skipped without its reader: the read stops here.
            if (ioStream.IsEOF())
                QV_REPORT_ERROR(QVString("Damaged savegame ") + ioStream.GetName() + ": the file ends after " + i +
                                " of " + count + " scenes");
            else
                ReportSceneNotCreated(i);
            complete = false;
            break;
        }
        scene->SetGameplayContext(mpContext);
        mpContext->AddLoadedScene(scene);
        // A false result ends the loop through its condition and skips the "END SCENE" test.
        complete = scene->Load(ioStream);
    }
    if (complete && !ioStream.CheckNextString("END SCENE"))
    {
        QV_REPORT_ERROR("QVGameplayContext::Load error - END SCENE");
        complete = false;
    }
    // Searched after the loop, because the identifier comes in the file before the scenes it
    // names. No match, or an identifier of 0, leaves the current scene null.
    QVScene* current = nullptr;
    for (int32_t i = 0; currentID != 0 && i < mpContext->GetSceneCount() && !current; ++i)
    {
        if (mpContext->GetScene(i)->GetSceneID().GetValue() == currentID)
            current = mpContext->GetScene(i);
    }
    mpContext->SetCurrentScene(current);
    // A file that names a current scene it does not hold is damaged too.
    return complete && (current || currentID == 0);
}
