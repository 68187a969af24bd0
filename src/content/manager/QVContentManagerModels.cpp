// QVContentManager: models, their physics variants, PreloadModel and mirrored copies.

#include "content/manager/QVContentManager.h"

// Calls a static function of the registry class, so the answer does not depend on which models
// mModels holds.
QVString QVContentManager::CompleteModelName(const QVString& inName)
{
    return QVModelRegistry::CompleteModelName(inName);
}

QVSmartReference<QVRefObject> QVContentManager::GetModel(const QVString& inName)
{
    return mModels.GetModel(inName);
}

void QVContentManager::StoreModel(const QVString& inName, QVRefObject* inObject)
{
    mModels.StoreModel(inName, inObject);
}

// References that GetModel handed out earlier are counted, so they keep their object alive after
// the drop.
void QVContentManager::DropModel(const QVString& inName)
{
    mModels.DropModel(inName);
}

bool QVContentManager::HasModel(const QVString& inName) const
{
    return mModels.HasModel(inName);
}

void QVContentManager::PreloadModel(const QVString& inName, const QVScriptVar& inOptions)
{
    mModels.PreloadModel(inName, inOptions);
}

// Returns a name, not an object. The axis is a string here, whereas QVContentModelOps::MirrorTree
// takes it as 0 or 1.
QVString QVContentManager::MakeModelMirror(const QVString& inName, const QVString& inAxis)
{
    return mModels.MakeModelMirror(inName, inAxis);
}

// One scale serves for the whole model here, while QVContentModelOps::CloneTree takes a scale per
// axis.
QVSmartReference<QVRefObject> QVContentManager::GetPhysicsMeshModel(const QVString& inName, float inScale)
{
    return mModels.GetPhysicsMeshModel(inName, inScale);
}

QVSmartReference<QVRefObject> QVContentManager::GetPhysicsConvexModel(const QVString& inName, float inScale)
{
    return mModels.GetPhysicsConvexModel(inName, inScale);
}

// Takes no scale, unlike the mesh and convex variants.
QVSmartReference<QVRefObject> QVContentManager::GetPhysicsRagdollModel(const QVString& inName)
{
    return mModels.GetPhysicsRagdollModel(inName);
}
