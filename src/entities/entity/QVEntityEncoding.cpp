// QVEntity: the key/value encoding of save games and entity storage, and the text block.

#include "entities/entity/QVEntity.h"

#include "entities/QVEncodeContext.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityScene.h"
#include "rules/values/QVSLTable.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVStream.h"
#include "runtime/io/QVTransformTextWriter.h"

#include <cstring>

namespace
{
const char* const QV_NO_SCRIPT = "NO SCRIPT";

// Save games of this version and older built robots' modules in a way that no longer fits.
constexpr int32_t QV_LAST_VERSION_WITH_OLD_MODULES = 18;

// Text blocks carry the module list, the stage, the creation flag and the creation parent from
// these stream versions on.
constexpr int32_t QV_TEXT_VERSION_MODULES = 10;
constexpr int32_t QV_TEXT_VERSION_STAGE = 11;
constexpr int32_t QV_TEXT_VERSION_CREATION_FLAG = 16;
constexpr int32_t QV_TEXT_VERSION_CREATION_PARENT = 18;

// A text block carries no seed: a loaded entity with creation data draws one in this range.
constexpr uint32_t QV_LOADED_SEED_MODULUS = 78938201;
constexpr uint32_t QV_LOADED_SEED_OFFSET = 34;

// The element table under the number key, or null when there is none or it is not a table.
const QVSLTable* GetElement(const QVSLTable& inTable, int32_t inIndex)
{
    const QVSLAtom* atom = inTable.Find(QVSLAtom::MakeNumber(inIndex));
    return atom ? atom->GetTable() : nullptr;
}
} // namespace

QVEnum QVEntity::GetSaveTag() const
{
    return QV_SAVE_TAG_ENTITY;
}

QVString QVEntity::GetScriptClassName() const
{
    const QVScriptVar fullName = mScript.GetTableValue("FullName");
    return fullName.IsString() ? fullName.AsString("") : QVString(QV_NO_SCRIPT);
}

QVScriptVar QVEntity::CreateScriptOfClass(const QVString& inClassName)
{
    QVEntityHost& host = QVEntityHost::Get();
    QVScriptVar classTable = host.GetClassTable(inClassName);
    if (!classTable.IsTable())
    {
        if (std::strncmp(inClassName.c_str(), "Light-", 6) == 0)
        {
            // A modified interior light: its class is made on demand from the name.
            host.CreateModifiedInteriorLight(inClassName);
            classTable = host.GetClassTable(inClassName);
        }
        else if (inClassName != QVString(QV_NO_SCRIPT))
            QV_REPORT_ERROR(QVString("Cannot find script for class name: ") + inClassName);
    }
    if (!classTable.IsTable())
        return QVScriptVar();
    return classTable.CallMethod("New");
}

void QVEntity::Encode(QVSLTable& ioTable, const QVEncodeContext& inContext)
{
    mScript.CallMethod("Encode", static_cast<QVTable*>(&ioTable));
    ioTable.SetString("ScriptClass", GetScriptClassName());
    ioTable.SetID("ID", mID);
    ioTable.SetUInt("Seed", mSeed);
    ioTable.SetBool("DefaultChildrenCreated", mDefaultChildrenCreated);
    if (mCreationInfo)
        mCreationInfo->Encode(ioTable);

    const QVSmartReference<QVTable> modules = ioTable.SetTable("ChildModules", QVSLTable::TakeFromPool());
    QVSLTable& moduleTable = *modules->AsSLTable();
    int32_t index = 0;
    for (const auto& [name, id] : mModuleIDs)
    {
        const QVSmartReference<QVSLTable> entry(QVSLTable::TakeFromPool());
        entry->SetEnum("Key", name);
        entry->SetID("ID", id);
        moduleTable.SetAtom(QVSLAtom::MakeNumber(index++), QVSLAtom(entry.Get()));
    }
    moduleTable.SetInt("Count", index);
    if (!mStoredChildren.IsEmpty())
        QVEncodeStoredChildren(mStoredChildren, ioTable);

    ioTable.SetUInt("LODLevel", static_cast<uint32_t>(mLifecycleStage));
    ioTable.SetEnum("PersistenceProfile", mPersistenceProfile);
    const QVSmartReference<QVTable> components = ioTable.SetTable("Components", QVSLTable::TakeFromPool());
    if (mpScene)
    {
        for (const QVEnum& name : mComponents)
            mpScene->EncodeComponent(name, *this, *components->AsSLTable(), inContext);
    }
    QVObject::Encode(ioTable, inContext);
}

void QVEntity::Decode(const QVSLTable& inTable)
{
    mIsDecoded = true;
    const QVString className = inTable.GetEnum("ScriptClass", QV_NO_SCRIPT).GetString();
    mScript = CreateScriptOfClass(className);
    mScript.CallMethod("Decode", static_cast<QVTable*>(const_cast<QVSLTable*>(&inTable)));

    mSeed = inTable.GetUInt("Seed", 0);
    mDefaultChildrenCreated = inTable.GetBool("DefaultChildrenCreated", false);
    if (QVCreationInfo::DecodeParentID(inTable).IsValid())
    {
        if (!mCreationInfo)
            mCreationInfo = QVSmartReference<QVCreationInfo>(QVCreationInfo::TakeFromPool());
        mCreationInfo->Decode(inTable);
    }

    const QVSmartReference<QVTable> modules = inTable.GetTable("ChildModules");
    if (modules && modules->AsSLTable())
    {
        const QVSLTable& moduleTable = *modules->AsSLTable();
        // A damaged count cannot ask for more entries than the table holds.
        int32_t count = moduleTable.GetInt("Count", 0);
        count = count > moduleTable.GetCount() ? moduleTable.GetCount() : count;
        for (int32_t i = 0; i < count; ++i)
        {
            // A missing or damaged element is skipped: its module is built anew.
            const QVSLTable* entry = GetElement(moduleTable, i);
            if (entry)
                mModuleIDs[entry->GetEnum("Key", QVEnum())] = entry->GetID("ID", QVID::None());
        }
    }
    QVDecodeStoredChildren(inTable, mStoredChildren);

    const int32_t targetStage = static_cast<int32_t>(inTable.GetUInt("LODLevel", 0));
    mPersistenceProfile = inTable.GetEnum("PersistenceProfile", QVEnum());
    const QVSmartReference<QVTable> components = inTable.GetTable("Components");
    mComponentData = components && components->AsSLTable() ? QVSmartReference<QVSLTable>(components->AsSLTable()) : nullptr;
    ApplyOldModulesRule();

    QVObject::Decode(inTable);
    InitFromScript();
    RaiseToStage(targetStage);
}

void QVEntity::Save(QVStream& ioStream)
{
    ioStream.WriteString("BEGIN SCRIPT");
    ioStream.WriteString(GetScriptClassName());
    mScript.CallMethod("Save", &ioStream);
    ioStream.WriteString("END SCRIPT");
    ioStream.WriteUInt(mID.GetValue());
    ioStream.WriteInt(static_cast<int32_t>(mModuleIDs.size()));
    for (const auto& [name, id] : mModuleIDs)
    {
        ioStream.WriteString(name.GetString());
        ioStream.WriteInt(static_cast<int32_t>(id.GetValue()));
    }
    ioStream.WriteInt(mLifecycleStage);

    // The rest of what Load reads, so that a written block reads back: the creation flag and
    // parent, then the node block with the saved entity children.
    ioStream.WriteBool(mCreationInfo.Get() != nullptr);
    ioStream.WriteUInt(mCreationInfo ? mCreationInfo->mParentID.GetValue() : 0u);
    ioStream.WriteString("NAME");
    ioStream.WriteString(GetName());
    QVTransformTextWriterFor<QVStream> transformWriter(ioStream);
    mLocalTransform.WriteText(transformWriter);
    int32_t savedChildren = 0;
    for (int32_t i = 0; i < GetChildCount(); ++i)
        savedChildren += GetChild(i)->IsEntity() && GetChild(i)->IsSaved() ? 1 : 0;
    ioStream.WriteString("CHILDREN");
    ioStream.WriteInt(savedChildren);
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        QVObject* child = GetChild(i);
        if (!child->IsEntity() || !child->IsSaved())
            continue;
        ioStream.WriteString("START OBJECT");
        ioStream.WriteString(child->GetSaveTag().GetString());
        child->Save(ioStream);
    }
    ioStream.WriteString("END OBJECT");
}

void QVEntity::Load(QVStream& ioStream)
{
    mIsLoaded = true;
    ioStream.CheckNextString("BEGIN SCRIPT");
    const QVString className = ioStream.ReadString();
    mScript = CreateScriptOfClass(className);
    mScript.CallMethod("Load", &ioStream);
    if (!ioStream.CheckNextString("END SCRIPT"))
        QV_REPORT_ERROR("QVEntity::Load error - END SCRIPT");

    const QVID id(ioStream.ReadUInt());
    if (mID.IsValid())
        QV_REPORT_ERROR("!mID.IsValid()");
    else
        mID = id;

    const int32_t version = ioStream.GetDataVersion();
    if (version >= QV_TEXT_VERSION_MODULES)
    {
        const int32_t count = ioStream.ReadInt();
        for (int32_t i = 0; i < count && !ioStream.IsEOF(); ++i)
        {
            const QVEnum name(ioStream.ReadString());
            mModuleIDs[name] = QVID(ioStream.ReadUInt());
        }
    }
    const int32_t targetStage = version >= QV_TEXT_VERSION_STAGE ? ioStream.ReadInt() : 0;
    const bool hasCreationInfo = version >= QV_TEXT_VERSION_CREATION_FLAG ? ioStream.ReadBool() : false;
    const QVID creationParent = version >= QV_TEXT_VERSION_CREATION_PARENT ? QVID(ioStream.ReadUInt()) : QVID::None();
    ApplyOldModulesRule();
    QVObject::Load(ioStream);

    if (hasCreationInfo)
    {
        QVEntityHost& host = QVEntityHost::Get();
        mSeed = static_cast<uint32_t>(host.DrawRandom()) % QV_LOADED_SEED_MODULUS + QV_LOADED_SEED_OFFSET;
        if (!mCreationInfo)
            mCreationInfo = QVSmartReference<QVCreationInfo>(QVCreationInfo::TakeFromPool());
        mCreationInfo->mSeed = mSeed;
        mCreationInfo->mPosition = mLocalTransform.mTranslation;
        mCreationInfo->mRotation = mLocalTransform.GetYawPitchRoll();
        mCreationInfo->mIsInteriorCreated = true;
        if (creationParent.IsValid())
        {
            mCreationInfo->mParentID = creationParent;
            // The parent finds this child again when it re-creates its children.
            host.SetSeedEntityID(creationParent, mSeed, mID);
        }
    }
    InitFromScript();
    RaiseToStage(targetStage);
}

void QVEntity::LoadFinalize()
{
    mScript.CallMethod("LoadFinalize");
}

void QVEntity::ApplyOldModulesRule()
{
    if (mScript.GetBool("IsRobot", false) &&
        QVEntityHost::Get().GetSaveGameVersion() <= QV_LAST_VERSION_WITH_OLD_MODULES)
        mRebuildModules = true;
}

void QVEntity::RaiseToStage(int32_t inStage)
{
    const int32_t old = mLifecycleStage;
    while (mLifecycleStage < inStage && mLifecycleStage < QV_STAGE_MAX)
    {
        const int32_t before = mLifecycleStage;
        EnterStage(mLifecycleStage + 1);
        if (mLifecycleStage == before)
            break; // the physics world refused the entity
    }
    if (mLifecycleStage != old)
        ApplyComponentStage(old, mLifecycleStage);
}

void QVEncodeStoredChildren(const QVArray<QVID>& inChildren, QVSLTable& ioTable)
{
    const QVSmartReference<QVTable> stored = ioTable.SetTable("StoredChildren", QVSLTable::TakeFromPool());
    QVSLTable& list = *stored->AsSLTable();
    list.SetInt("Length", inChildren.GetCount());
    list.SetInt("Capacity", inChildren.GetCapacity());
    for (int32_t i = 0; i < inChildren.GetCount(); ++i)
    {
        const QVSmartReference<QVSLTable> entry(QVSLTable::TakeFromPool());
        entry->SetID("ID", inChildren[i]);
        list.SetAtom(QVSLAtom::MakeNumber(i), QVSLAtom(entry.Get()));
    }
}

void QVDecodeStoredChildren(const QVSLTable& inTable, QVArray<QVID>& outChildren)
{
    const QVSmartReference<QVTable> stored = inTable.GetTable("StoredChildren");
    if (!stored || !stored->AsSLTable())
        return;
    const QVSLTable& list = *stored->AsSLTable();
    // A damaged capacity or length cannot ask for more than the table holds.
    const int32_t count = list.GetCount();
    int32_t capacity = list.GetInt("Capacity", 0);
    capacity = capacity < 0 ? 0 : (capacity > count ? count : capacity);
    int32_t length = list.GetInt("Length", 0);
    length = length > count ? count : length;
    if (capacity > outChildren.GetCapacity())
        outChildren.SetCapacity(capacity);
    for (int32_t i = 0; i < length; ++i)
    {
        // The atom's table read reports "Not a table" for anything else; the entry keeps its
        // place with the invalid identifier.
        const QVSLTable* entry = list.GetAtom(QVSLAtom::MakeNumber(i)).GetTable();
        outChildren.Add(entry ? entry->GetID("ID", QVID::None()) : QVID::None());
    }
}
