// QVEntity: the interior an entity owns — how it is asked for (generated from the script's
// generator, read from a map file, or the script's own map), how a map arrives on the interior
// child, and what the owner answers about it.

#include "entities/entity/QVEntity.h"

#include "content/manager/QVContentManager.h"
#include "entities/capabilities/QVInteriorMapOwner.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityScene.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVDirectoryKeys.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "runtime/io/QVFileSystem.h"
#include "runtime/io/QVSafePath.h"

namespace
{
// The name of the interior child, and of the 3D object's node the interior hangs at.
const QVEnum QV_INTERIOR_CHILD_NAME("Interior");
const char* const QV_INTERIOR_ROOT_NAME = "InteriorRoot";
// The generation context's request for a generated interior (declared with the generation
// messages; names are interned, so this is the same type): entity QVID, generator QVEnum,
// seed int, bounds path QVEnum, entrance path QVEnum.
const QVEnum QV_GENERATE_INTERIOR_REQUEST("QV_MSG_GENERATE_INTERIOR");
constexpr int32_t QV_DEFAULT_INTERIOR_SEED = 123456;

// The file of a script's "InteriorPath": the mod-resolved path, else the mod-resolved interiors
// folder + path, else the user-data folder + path. The path comes from a script and must stay
// inside those folders: an absolute path or one with ".." is refused with a report (empty).
QVString ResolveInteriorPath(const QVString& inPath, const QVString& inEntityName)
{
    if (!QVIsSafeRelativePath(inPath))
    {
        QVReportError("QVEntity", __LINE__,
                      QVString("Interior path leaves the content folders, not loaded: ") + inPath + " (" + inEntityName + ")");
        return QVString();
    }
    const QVContentManager& content = QVContentManager::Get();
    QVString path = content.ResolveModPath(inPath);
    if (QVFileExists(path))
        return path;
    path = content.ResolveModPath(QVContext::GetDirectoryName(QV_DIR_INTERIORS) + inPath);
    if (QVFileExists(path))
        return path;
    return QVContext::GetDirectoryName(QV_DIR_USERDATA) + inPath;
}
} // namespace

void QVEntity::RequestInterior(bool inAgain)
{
    QVEntityHost& host = GetHost();
    if (!mHighProcess || !mHasInterior || host.IsLoadingGame() || !mStoredChildren.IsEmpty())
        return;
    if (!mpScene || mInteriorCreated)
        return;
    if (!inAgain)
    {
        for (int32_t i = 0; i < GetChildCount(); ++i)
        {
            if (GetChild(i)->GetNameEnum() == QV_INTERIOR_CHILD_NAME)
                return;
        }
    }

    const QVString path = mScript.GetString("InteriorPath", "");
    const QVEnum generator = mScript.GetEnum("InteriorGenerator", QVEnum());
    const int32_t seed = mScript.GetInt("InteriorGenSeed", QV_DEFAULT_INTERIOR_SEED);
    QVLog::Write(GetName() + " : Interior Creation Generator Name: " + generator.GetString());

    if (generator != QVEnum())
    {
        // The generated map comes back through the gameplay context, which hands it to
        // SetInteriorMap; until then no second request goes out.
        mInteriorCreated = true;
        const QVEnum modelPath = mScript.GetEnum("Path", QVEnum());
        const QVEnum boundsPath = mScript.GetEnum("BoundsPath", modelPath);
        const QVEnum entrancePath = mScript.GetEnum("EntrancePath", QVEnum());
        QVMessage* request = QVMessage::Acquire(QV_GENERATE_INTERIOR_REQUEST);
        request->AddArgument(mID);
        request->AddArgument(generator);
        request->AddArgument(seed);
        request->AddArgument(boundsPath);
        request->AddArgument(entrancePath);
        host.PostGenerationMessage(request);
        return;
    }
    if (!path.IsEmpty())
    {
        const QVString file = ResolveInteriorPath(path, GetName());
        if (file.IsEmpty())
            return;
        const QVSmartReference<QVRefObject> map = host.LoadInteriorMap(file);
        if (map.Get())
            SetInteriorMap(map.Get());
        return;
    }
    // A map object the script holds itself ("InteriorMap") is bound by the interior code's
    // script class; until that exists no script value can be one.
}

void QVEntity::SetInteriorMap(QVRefObject* inMap)
{
    mHasInterior = true;
    mInteriorCreated = false;
    QVLog::Write("Attaching Interior");

    QVSmartReference<QVEntity> interior(GetInteriorEntity());
    const bool reused = interior.Get() != nullptr;
    if (!reused)
    {
        interior = GetHost().CreateInteriorEntity();
        if (!interior)
            return;
        interior->SetHost(GetHost());
    }
    QVInteriorMapOwner* map = interior->GetInteriorMapOwner();
    if (map)
    {
        map->SetInteriorMapForOwner(nullptr, this);
        map->SetInteriorMapForOwner(inMap, this);
    }

    if (reused)
    {
        // The viewer is attached again under the rooms of the new map.
        if (QVEntity* viewer = mpScene ? mpScene->GetReferenceEntity() : nullptr)
            viewer->mRenderParentID = QVID::None();
        if (map)
        {
            map->ResetStoredInteriorChildren();
            map->ProcessCreationList();
            map->DropInteriorPhysics();
        }
        interior->EnterPhysicsWorld();
        if (mpScene)
            mpScene->ResetInteriorRecords(interior->GetID());
    }
    else
    {
        // A script without the method is reported once below, not also as a failed call.
        const bool canCreate = mScript.IsTable() && mScript.GetTableValue("CreateInterior").IsFunction();
        QVScriptVar script = canCreate ? mScript.CallMethod("CreateInterior") : QVScriptVar();
        if (!script.IsTable())
            QVReportError("QVEntity", __LINE__, QVString("Vehicle has interior data, but cannot create an interior script"));
        interior->SetScript(script);
        interior->SetName(QV_INTERIOR_CHILD_NAME.GetString());
        interior->InitFromScript();
        interior->SetParent(this);
    }
    interior->UpdateHighProcess();
}

QVEntity* QVEntity::GetInteriorEntity() const
{
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        QVObject* child = GetChild(i);
        if (child->GetNameEnum() == QV_INTERIOR_CHILD_NAME)
            return child->IsInteriorEntity() ? child->AsEntity() : nullptr;
    }
    return nullptr;
}

QVScriptVar QVEntity::GetInteriorScript() const
{
    const QVEntity* interior = GetInteriorEntity();
    return interior ? interior->GetScript() : QVScriptVar();
}

QVRefObject* QVEntity::GetInteriorMap() const
{
    QVEntity* interior = GetInteriorEntity();
    const QVInteriorMapOwner* map = interior ? interior->GetInteriorMapOwner() : nullptr;
    return map ? map->GetOwnInteriorMap() : nullptr;
}

bool QVEntity::GetInteriorRootTransform(QVTransform& ioTransform)
{
    QVObject* root = mpObject3D ? mpObject3D->FindNamed(QVEnum(QV_INTERIOR_ROOT_NAME)) : nullptr;
    if (!root)
    {
        QVReportError("QVEntity", __LINE__,
                      QVString("Cannot find interior root (\"") + QV_INTERIOR_ROOT_NAME + "\") for ship: " + GetName());
        return false;
    }
    ioTransform = root->GetLocalTransform();
    ioTransform.SetScale(1.0f);
    return true;
}

QVTransform QVEntity::GetInteriorRootTransformScript()
{
    QVTransform transform;
    GetInteriorRootTransform(transform);
    return transform;
}

QVTransform QVEntity::GetDefaultPlayerOrientation() const
{
    QVEntity* interior = GetInteriorEntity();
    const QVInteriorMapOwner* map = interior ? interior->GetInteriorMapOwner() : nullptr;
    return map ? map->GetOwnDefaultPlayerOrientation() : QVTransform();
}
