// QVEntity: the key/value encoding of save games and entity storage, and the text block.

#include "entities/entity/QVEntity.h"

#include "entities/QVEncodeContext.h"
#include "entities/QVObjectCodec.h"
#include "entities/components/QVSceneComponents.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityScene.h"
#include "rules/values/QVSLTable.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVStream.h"
#include "runtime/io/QVTransformTextWriter.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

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

// Identifiers read from a save: every value the identifier counter can hand out or be raised to
// (all below QVID::QV_ID_EXHAUSTED), as the table-form reader and the scripts take them, since
// the game saves whatever identifiers it holds. Anything else (the counter's end, a negative
// or fractional number) would wrap the counter: damaged data that never becomes an identifier.
constexpr uint32_t QV_LARGEST_SAVED_ID = QVID::QV_ID_EXHAUSTED - 1u;

bool IsSavedIDValue(double inValue)
{
    return inValue >= 0.0 && inValue <= static_cast<double>(QV_LARGEST_SAVED_ID);
}

// The identifier under the key into outID (the invalid one when the key is absent or holds no
// identifier, which the atom's read reports); false, with outID invalid, when the value is one
// the identifier counter cannot take.
bool ReadSavedID(const QVSLTable& inTable, const char* inKey, QVID& outID)
{
    outID = QVID::None();
    const QVSLAtom* atom = inTable.Find(QVSLAtom::MakeString(inKey));
    if (!atom)
        return true;
    if (atom->GetType() != QVSL_ATOM_ID && atom->GetType() != QVSL_ATOM_NUMBER)
    {
        outID = atom->GetID();
        return true;
    }
    const double value = std::trunc(atom->GetRawNumber());
    if (!IsSavedIDValue(value))
        return false;
    outID = QVID(static_cast<uint32_t>(value));
    return true;
}

// The same for an identifier line of a text block.
bool ReadSavedID(QVStream& ioStream, QVID& outID)
{
    const uint32_t value = ioStream.ReadUInt();
    outID = IsSavedIDValue(static_cast<double>(value)) ? QVID(value) : QVID::None();
    return outID.IsValid() || value == 0u;
}

// A damaged part of an entity's saved data is reported with the entity's name and left out.
void ReportDamaged(const QVString& inEntity, const char* inPart, const QVString& inWhat)
{
    QV_REPORT_ERROR(QVString("Damaged save data of entity ") + inEntity + ": \"" + inPart + "\" " + inWhat +
                    "; it is skipped");
}

// The entity's name in an encoding, for reports made before the name is restored.
QVString EncodedName(const QVSLTable& inTable)
{
    return inTable.GetEnum("Name", QVEnum()).GetString();
}

// The number of pairs under number keys 0 .. n-1 that a list table can hold: its pairs less
// the named ones.
int32_t CountElements(const QVSLTable& inTable, std::initializer_list<const char*> inNamedKeys)
{
    int32_t count = inTable.GetCount();
    for (const char* key : inNamedKeys)
        count -= inTable.Find(QVSLAtom::MakeString(key)) ? 1 : 0;
    return count;
}
} // namespace

void QVEntity::DecodeIdentity(const QVSLTable& inTable)
{
    mIsDecoded = true;
    QVID id = QVID::None();
    if (!ReadSavedID(inTable, "ID", id))
        ReportDamaged(EncodedName(inTable), "ID", "is no usable identifier");
    if (id.IsValid())
    {
        if (mID.IsValid())
            QV_REPORT_ERROR("!mID.IsValid()");
        else
            mID = id;
    }
    mSeed = inTable.GetUInt("Seed", 0);
}

QVEnum QVEntity::GetSaveTag() const
{
    return QV_SAVE_TAG_ENTITY;
}

QVString QVEntity::GetScriptClassName() const
{
    const QVScriptVar fullName = mScript.GetTableValue("FullName");
    return fullName.IsString() ? fullName.AsString("") : QVString(QV_NO_SCRIPT);
}

QVScriptVar QVEntity::CreateScriptOfClass(const QVString& inClassName) const
{
    QVEntityHost& host = GetHost();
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
    // Every listed name with a codec gets its sub-table, empty when the entity has no record.
    if (QVSceneComponents* store = mpScene ? mpScene->GetComponentStore() : nullptr; store && components)
    {
        for (const QVEnum& name : mComponents)
            store->EncodeComponent(name, *this, *components, inContext);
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
    const QVString name = EncodedName(inTable);
    QVID creationParent = QVID::None();
    if (!ReadSavedID(inTable, "CreationParentID", creationParent))
        ReportDamaged(name, "CreationParentID", "is no usable identifier");
    else if (creationParent.IsValid() || inTable.Find(QVSLAtom::MakeString("CreationParentID")))
    {
        // A root entity's creation keys (with no parent) come back too: a loaded game encodes
        // as the saved one did.
        if (!mCreationInfo)
            mCreationInfo = QVSmartReference<QVCreationInfo>(QVCreationInfo::TakeFromPool());
        mCreationInfo->Decode(inTable);
    }

    DecodeChildModules(inTable, name);
    QVDecodeStoredChildren(inTable, mStoredChildren, name);

    const int32_t targetStage = static_cast<int32_t>(inTable.GetUInt("LODLevel", 0));
    mPersistenceProfile = inTable.GetEnum("PersistenceProfile", QVEnum());
    const QVSmartReference<QVTable> components = inTable.GetTable("Components");
    mComponentData = components && components->AsSLTable() ? QVSmartReference<QVSLTable>(components->AsSLTable()) : nullptr;
    ApplyOldModulesRule();

    QVObject::Decode(inTable);
    InitFromScript();
    RaiseToStage(targetStage);
}

void QVEntity::DecodeChildModules(const QVSLTable& inTable, const QVString& inName)
{
    const QVSmartReference<QVTable> modules = inTable.GetTable("ChildModules");
    if (!modules || !modules->AsSLTable())
        return;
    const QVSLTable& moduleTable = *modules->AsSLTable();
    // A count the table cannot hold marks the block as damaged: none of it is trusted, and the
    // modules are built anew.
    const int32_t count = moduleTable.GetInt("Count", 0);
    const int32_t held = CountElements(moduleTable, {"Count"});
    if (count < 0 || count > held)
    {
        ReportDamaged(inName, "ChildModules", QVString("counts ") + count + " modules but holds " + held);
        return;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        // A missing element is skipped: its module is built anew.
        const QVSLTable* entry = GetElement(moduleTable, i);
        if (!entry)
            continue;
        QVID id = QVID::None();
        if (!ReadSavedID(*entry, "ID", id))
        {
            ReportDamaged(inName, "ChildModules", "holds an identifier no entity can have");
            continue;
        }
        mModuleIDs[entry->GetEnum("Key", QVEnum())] = id;
    }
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
        QVSaveObject(ioStream, *child);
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

    QVID id = QVID::None();
    if (!ReadSavedID(ioStream, id))
        ReportDamaged(className, "ID", "is no usable identifier");
    if (mID.IsValid())
        QV_REPORT_ERROR("!mID.IsValid()");
    else
        mID = id;

    const int32_t version = ioStream.GetDataVersion();
    if (version >= QV_TEXT_VERSION_MODULES)
        LoadChildModules(ioStream, className);
    const int32_t targetStage = version >= QV_TEXT_VERSION_STAGE ? ioStream.ReadInt() : 0;
    const bool hasCreationInfo = version >= QV_TEXT_VERSION_CREATION_FLAG ? ioStream.ReadBool() : false;
    QVID creationParent = QVID::None();
    if (version >= QV_TEXT_VERSION_CREATION_PARENT && !ReadSavedID(ioStream, creationParent))
        ReportDamaged(className, "creation parent", "is no usable identifier");
    ApplyOldModulesRule();
    QVObject::Load(ioStream);

    if (hasCreationInfo)
    {
        QVEntityHost& host = GetHost();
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

void QVEntity::LoadChildModules(QVStream& ioStream, const QVString& inClassName)
{
    const int32_t count = ioStream.ReadInt();
    if (count < 0)
    {
        ReportDamaged(inClassName, "module list", QVString("counts ") + count + " modules");
        return;
    }
    // Read whole before any of it is kept: a count the file cannot hold ends at the end of the
    // file and marks the list as damaged.
    std::vector<std::pair<QVEnum, QVID>> modules;
    for (int32_t i = 0; i < count; ++i)
    {
        const QVEnum name(ioStream.ReadString());
        QVID id = QVID::None();
        const bool usable = ReadSavedID(ioStream, id);
        if (ioStream.IsEOF())
        {
            ReportDamaged(inClassName, "module list",
                          QVString("counts ") + count + " modules but the file ends after " + i);
            return;
        }
        if (usable)
            modules.emplace_back(name, id);
        else
            ReportDamaged(inClassName, "module list", "holds an identifier no entity can have");
    }
    for (const auto& [name, id] : modules)
        mModuleIDs[name] = id;
}

void QVEntity::LoadFinalize()
{
    mScript.CallMethod("LoadFinalize");
}

void QVEntity::ApplyOldModulesRule()
{
    if (mScript.GetBool("IsRobot", false) &&
        GetHost().GetSaveGameVersion() <= QV_LAST_VERSION_WITH_OLD_MODULES)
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

void QVDecodeStoredChildren(const QVSLTable& inTable, QVArray<QVID>& outChildren, const QVString& inOwnerName)
{
    const QVSmartReference<QVTable> stored = inTable.GetTable("StoredChildren");
    if (!stored || !stored->AsSLTable())
        return;
    const QVSLTable& list = *stored->AsSLTable();
    // A length the table cannot hold marks the list as damaged: none of it is trusted.
    const int32_t length = list.GetInt("Length", 0);
    const int32_t held = CountElements(list, {"Length", "Capacity"});
    if (length < 0 || length > held)
    {
        ReportDamaged(inOwnerName, "StoredChildren", QVString("counts ") + length + " children but holds " + held);
        return;
    }
    // The saved "Capacity" is not trusted: room is taken for the entries the list holds.
    const int32_t needed = outChildren.GetCount() + length;
    if (needed > outChildren.GetCapacity())
        outChildren.SetCapacity(needed);
    for (int32_t i = 0; i < length; ++i)
    {
        // The atom's table read reports "Not a table" for anything else; the entry keeps its
        // place with the invalid identifier.
        const QVSLTable* entry = list.GetAtom(QVSLAtom::MakeNumber(i)).GetTable();
        QVID id = QVID::None();
        if (entry && !ReadSavedID(*entry, "ID", id))
        {
            ReportDamaged(inOwnerName, "StoredChildren", "holds an identifier no entity can have");
            continue;
        }
        outChildren.Add(id);
    }
}
