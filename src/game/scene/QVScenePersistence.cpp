// QVScene: its share of the savegames, the table form (Encode, Decode), the older text form
// (Save, Load) and the pass that finishes a load.

#include "game/scene/QVScene.h"

#include "entities/QVEncodeContext.h"
#include "entities/QVObjectCodec.h"
#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "rules/values/QVSLTable.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVStream.h"
#include "runtime/script/QVScript.h"

#include <cstdio>
#include <limits>

namespace
{
const char* const QV_SCENE_PERSISTENCE_NO_SCRIPT = "NO SCRIPT";

// Text streams carry the camera actor's line from this object version on, the spawn-group
// block from the next, and its marker lines from the last.
constexpr int32_t QV_TEXT_VERSION_CAMERA = 5;
constexpr int32_t QV_TEXT_VERSION_SPAWN_GROUPS = 9;
constexpr int32_t QV_TEXT_VERSION_SPAWN_MARKERS = 12;

void ReportNotAnEntity(int32_t inIndex)
{
    char text[96];
    std::snprintf(text, sizeof(text), "Loading savegame; scene #%d cannot be created as an entity", inIndex);
    QV_REPORT_ERROR(text);
}

// A count read from a text save: a negative one, or one the rest of the file cannot hold
// (every counted item takes at least one line, and a line at least one byte), is damage.
bool IsPlausibleCount(QVStream& ioStream, int32_t inCount)
{
    if (inCount < 0 || ioStream.IsEOF())
        return inCount == 0;
    const uint32_t size = ioStream.GetSize();
    return size == 0 || static_cast<uint32_t>(inCount) <= size;
}

// An identifier line of a text save; the counter's end is no identifier (making it one would
// wrap the counter): damage, read as none.
QVID ReadTextID(QVStream& ioStream)
{
    const uint32_t value = ioStream.ReadUInt();
    if (value == 0 || value >= QVID::QV_ID_EXHAUSTED)
        return QVID::None();
    return QVID(value);
}

// One spawn-group record, read and dropped (the game keeps no spawn groups); false when the
// file is damaged.
bool SkipSpawnGroup(QVStream& ioStream)
{
    ioStream.ReadInt();
    ioStream.ReadInt();
    ioStream.ReadString();
    const int32_t members = ioStream.ReadInt();
    if (!IsPlausibleCount(ioStream, members))
        return false;
    for (int32_t i = 0; i < members && !ioStream.IsEOF(); ++i)
    {
        ioStream.ReadInt();
        ReadTextID(ioStream);
    }
    const int32_t points = ioStream.ReadInt();
    if (!IsPlausibleCount(ioStream, points))
        return false;
    for (int32_t i = 0; i < points && !ioStream.IsEOF(); ++i)
    {
        ioStream.ReadInt();
        ioStream.ReadVector();
    }
    return true;
}

bool SkipSpawnGroupList(QVStream& ioStream)
{
    const int32_t count = ioStream.ReadInt();
    if (!IsPlausibleCount(ioStream, count))
        return false;
    for (int32_t i = 0; i < count && !ioStream.IsEOF(); ++i)
    {
        ReadTextID(ioStream);
        if (!SkipSpawnGroup(ioStream))
            return false;
    }
    return true;
}
} // namespace

QVEnum QVScene::GetSaveTag() const
{
    static const QVEnum sTag("SCENE");
    return sTag;
}

QVString QVScene::GetScriptClassName() const
{
    const QVScriptVar fullName = mScript.GetTableValue("FullName");
    return fullName.IsString() ? fullName.AsString("") : QVString(QV_SCENE_PERSISTENCE_NO_SCRIPT);
}

void QVScene::CreateScriptOfClass(const QVString& inClassName)
{
    mScript = QVScriptVar();
    QVScript* script = mpContext ? mpContext->GetScript() : nullptr;
    if (!script || inClassName == QVString(QV_SCENE_PERSISTENCE_NO_SCRIPT))
        return;
    const QVScriptVar classTable = script->GetGlobal(inClassName.c_str());
    if (classTable.IsTable())
        mScript = classTable.CallMethod("New");
}

void QVScene::Encode(QVSLTable& ioTable, bool inSaveGame)
{
    mScript.CallMethod("Encode", static_cast<QVTable*>(&ioTable));
    ioTable.SetString("ScriptClass", GetScriptClassName());
    ioTable.SetID("ID", mID);
    ioTable.SetID("PlayerControlledActor", mpPlayerControlledActor ? mpPlayerControlledActor->GetID() : QVID::None());
    ioTable.SetID("PlayerCameraActor", mpPlayerCameraActor ? mpPlayerCameraActor->GetID() : QVID::None());
    // Where the scene is between two fixed steps: a loaded game takes its steps on the same
    // frames as the saved one would have.
    ioTable.SetFloat("TimeRemainder", mTimeRemainder);
    if (mRootEntities.IsEmpty())
        return;
    const QVSmartReference<QVTable> roots = ioTable.SetTable("RootEntities", QVSLTable::TakeFromPool());
    QVSLTable& list = *roots->AsSLTable();
    list.SetInt("Length", mRootEntities.GetCount());
    list.SetInt("Capacity", mRootEntities.GetCapacity());
    const QVEncodeContext context{inSaveGame};
    for (int32_t i = 0; i < mRootEntities.GetCount(); ++i)
    {
        const QVSmartReference<QVSLTable> entry(QVSLTable::TakeFromPool());
        QVEntity* entity = mRootEntities[i].Get();
        // An unsaved entity keeps its place as an empty entry.
        if (entity && entity->IsSaved())
            QVObjectCodec::Get().EncodeObject(*entity, *entry, context);
        list.SetAtom(QVSLAtom::MakeNumber(i), QVSLAtom(entry.Get()));
    }
}

void QVScene::Decode(const QVSLTable& inTable)
{
    CreateScriptOfClass(inTable.GetEnum("ScriptClass", QV_SCENE_PERSISTENCE_NO_SCRIPT).GetString());
    mScript.CallMethod("Decode", static_cast<QVTable*>(const_cast<QVSLTable*>(&inTable)));
    mID = inTable.GetID("ID", QVID::None());
    mPendingPlayerControlledActorID = inTable.GetID("PlayerControlledActor", QVID::None());
    mPendingPlayerCameraActorID = inTable.GetID("PlayerCameraActor", QVID::None());
    // Only a remainder within one step is a phase between steps; anything else is damage.
    const float remainder = inTable.GetFloat("TimeRemainder", 0.0f);
    mTimeRemainder = remainder >= 0.0f && remainder < QV_PHYSICS_STEP ? remainder : 0.0f;
    mTimeTotal = mTimeRemainder;
    mTimeStepped = 0.0f;
    OnEngineInit();

    const QVSmartReference<QVTable> roots = inTable.GetTable("RootEntities");
    if (!roots || !roots->AsSLTable())
        return;
    const QVSLTable& list = *roots->AsSLTable();
    // A length the list cannot hold is damage: the entries it does hold are read.
    const int32_t length = list.GetInt("Length", 0);
    const int32_t held = list.GetCount();
    if (length < 0 || length > held)
        QV_REPORT_ERROR(QVString("Damaged scene in savegame: \"RootEntities\" counts ") + length + " entries but holds " +
                        held);
    const int32_t count = length < 0 ? 0 : (length > held ? held : length);
    for (int32_t i = 0; i < count; ++i)
    {
        // The atom's table read reports "Not a table" for anything else; the entry is skipped.
        const QVSLTable* entry = list.GetAtom(QVSLAtom::MakeNumber(i)).GetTable();
        if (!entry)
            continue;
        const QVSmartReference<QVObject> object = QVDecodeEntity(*entry, GetEntityHost());
        QVEntity* entity = object ? object->AsEntity() : nullptr;
        if (!entity)
        {
            ReportNotAnEntity(i);
            continue;
        }
        entity->Decode(*entry);
        AddEntity(*entity);
    }
}

void QVScene::Save(QVStream& ioStream)
{
    ioStream.WriteString("BEGIN SCRIPT");
    ioStream.WriteString(GetScriptClassName());
    mScript.CallMethod("Save", &ioStream);
    ioStream.WriteString("END SCRIPT");
    ioStream.WriteUInt(mID.GetValue());
    ioStream.WriteUInt(mpPlayerControlledActor ? mpPlayerControlledActor->GetID().GetValue() : 0u);
    ioStream.WriteUInt(mpPlayerCameraActor ? mpPlayerCameraActor->GetID().GetValue() : 0u);
    ioStream.WriteInt(mRootEntities.GetCount());
    for (int32_t i = 0; i < mRootEntities.GetCount(); ++i)
    {
        QVSaveObject(ioStream, *mRootEntities[i]);
    }
    // An empty spawn-group block, with its markers: what Load reads at the current version.
    ioStream.WriteString("XENO SPAWN GROUPS BEGIN");
    ioStream.WriteInt(0);
    ioStream.WriteInt(0);
    ioStream.WriteString("XENO SPAWN GROUPS END");
}

bool QVScene::Load(QVStream& ioStream)
{
    ioStream.CheckNextString("BEGIN SCRIPT");
    CreateScriptOfClass(ioStream.ReadString());
    mScript.CallMethod("Load", &ioStream);
    ioStream.CheckNextString("END SCRIPT");

    const int32_t version = ioStream.GetDataVersion();
    mID = ReadTextID(ioStream);
    mPendingPlayerControlledActorID = ReadTextID(ioStream);
    mPendingPlayerCameraActorID = mPendingPlayerControlledActorID;
    if (version >= QV_TEXT_VERSION_CAMERA)
        mPendingPlayerCameraActorID = ReadTextID(ioStream);
    OnEngineInit();

    const int32_t count = ioStream.ReadInt();
    if (!IsPlausibleCount(ioStream, count))
    {
        QV_REPORT_ERROR(QVString("Damaged scene in savegame ") + ioStream.GetName() + ": counts " + count +
                        " root entities");
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        if (ioStream.IsEOF())
        {
            QV_REPORT_ERROR(QVString("Damaged scene in savegame ") + ioStream.GetName() + ": the file ends after " + i +
                            " of " + count + " root entities");
            return false;
        }
        const QVSmartReference<QVObject> object = QVObjectCodec::Get().LoadObject(ioStream);
        QVEntity* entity = object ? object->AsEntity() : nullptr;
        if (!entity)
        {
            ReportNotAnEntity(i);
            continue;
        }
        entity->SetHost(GetEntityHost());
        entity->Load(ioStream);
        AddEntity(*entity);
    }
    if (version < QV_TEXT_VERSION_SPAWN_GROUPS)
        return true;
    const bool markers = version >= QV_TEXT_VERSION_SPAWN_MARKERS;
    if (markers)
        ioStream.CheckNextString("XENO SPAWN GROUPS BEGIN");
    if (!SkipSpawnGroupList(ioStream) || !SkipSpawnGroupList(ioStream))
    {
        QV_REPORT_ERROR(QVString("Damaged spawn groups in savegame ") + ioStream.GetName());
        return false;
    }
    if (markers)
        ioStream.CheckNextString("XENO SPAWN GROUPS END");
    return true;
}

void QVScene::LoadFinalize()
{
    // A finishing script may add entities: the list is walked by index.
    for (int32_t i = 0; i < mAllEntities.GetCount(); ++i)
        mAllEntities[i]->LoadFinalize();
}
