// QVEntity: the operations scripts call on an entity that are not geometry or rendering.

#include "entities/entity/QVEntity.h"

#include "entities/entity/QVEntityScene.h"
#include "entities/entity/QVEntityScriptValues.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScriptVar.h"

namespace
{
// The script instance of the first entity among the node and its ancestors that passes the
// test, or nil.
template <typename TTest>
QVScriptVar FindOwnerScript(QVObject* inStart, TTest&& inTest)
{
    for (QVObject* node = inStart; node; node = node->GetParent())
    {
        QVEntity* entity = node->AsEntity();
        if (entity && inTest(*entity))
            return entity->GetScript();
    }
    return QVScriptVar();
}
} // namespace

QVEntity* QVEntity::CreateChild(const QVScriptVar& inScript, QVID inID, bool inAsSibling)
{
    if (!mpScene)
        return nullptr;
    QVSmartReference<QVCreationInfo> info(QVCreationInfo::TakeFromPool());
    info->mParentID = mID;
    info->mCreateAsSibling = inAsSibling;
    return mpScene->CreateEntity(this, info.Get(), inID, inScript);
}

QVEntity* QVEntity::AddEntityChild(const QVScriptVar& inScript)
{
    return CreateChild(inScript, QVID::None(), false);
}

QVEntity* QVEntity::AddEntitySibling(const QVScriptVar& inScript)
{
    return CreateChild(inScript, QVID::None(), true);
}

QVEntity* QVEntity::AddEntityChildWithID(const QVScriptVar& inScript, QVID inID)
{
    return CreateChild(inScript, inID, false);
}

QVScriptVar QVEntity::GetChildModule(QVEnum inName) const
{
    QVEntity* module = FindModuleEntity(inName);
    return module ? module->mScript : QVScriptVar();
}

QVScriptVar QVEntity::GetSceneScript() const
{
    return mpScene ? mpScene->GetScriptObject() : QVScriptVar();
}

QVEntity* QVEntity::GetParentWorldspace()
{
    return IsWorldspaceEntity() ? mpPlanet : GetPlanet();
}

QVScriptVar QVEntity::GetVehicleOwner()
{
    return FindOwnerScript(this, [](QVEntity& inEntity) { return inEntity.IsVehicleActor(); });
}

QVScriptVar QVEntity::GetCharacterOwner()
{
    return FindOwnerScript(this, [](QVEntity& inEntity) { return inEntity.IsCharacterActor(); });
}

QVScriptVar QVEntity::FindParentActorScript()
{
    return FindOwnerScript(GetParent(), [](QVEntity& inEntity) { return inEntity.IsActor(); });
}

void QVEntity::ToScript(QVScriptVar& ioTable)
{
    if (!ioTable.IsTable())
        return;
    ioTable.SetTableValue("Type", "Entity");
    ioTable.SetTableValue("Class", mScript);
    ioTable.SetTableValue("Name", GetName());
    ioTable.SetTableValue("ID", mID.GetValue());
    QVObject* parent = GetParent();
    ioTable.SetTableValue("Parent", parent ? parent->GetName() : QVString());
    ioTable.SetTableValue("CurrentPlanet", mpCurrentPlanet ? mpCurrentPlanet->GetName() : QVString());
    QVScriptSetTransform(ioTable, "LocalTransform", mLocalTransform);
    const QVPreciseVector& position = mWorldTransform.mTranslation;
    ioTable.SetTableValue("Position", QVVector(static_cast<float>(position.x), static_cast<float>(position.y),
                                               static_cast<float>(position.z)));
    ioTable.SetTableValue("OrientationChanged", mTransformDirty);
    const QVPreciseVector& centre = mBounds.mCenter;
    ioTable.SetTableValue("WorldspaceBoundCenter",
                          QVVector(static_cast<float>(centre.x), static_cast<float>(centre.y), static_cast<float>(centre.z)));
    ioTable.SetTableValue("WorldspaceBoundRadius", mBounds.mRadius);
}

QVVector QVEntity::GetBoundsPosition() const
{
    const QVPreciseVector& centre = mBounds.mCenter;
    return QVVector(static_cast<float>(centre.x), static_cast<float>(centre.y), static_cast<float>(centre.z));
}
