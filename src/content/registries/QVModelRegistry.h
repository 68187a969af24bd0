#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVMutex.h"
#include "runtime/text/QVString.h"

#include <unordered_map>
#include <utility>

class QVContentModelOps;
class QVContentObjectOps;
class QVModFileMap;
class QVScriptVar;

// The content manager's models: the master copy of every model by its completed name (model
// lock), and the physics variants made from them (physics-model lock). Callers get clones; the
// master copies and variants stay here until they are dropped or cleared.
//
// Lock order: the physics-model lock before the model lock (a missing variant is made from a
// clone of its model, taken inside GetModel). Callers holding a lock of their own (the entity
// types) take it before the model lock too.
class QVModelRegistry
{
public:
    // Model files are opened at the paths the mod files resolve them to.
    explicit QVModelRegistry(const QVModFileMap& inModFiles);
    QVModelRegistry(const QVModelRegistry&) = delete;
    QVModelRegistry& operator=(const QVModelRegistry&) = delete;

    // The operations on object trees (installed before the contexts start; not owned).
    void SetObjectOps(QVContentObjectOps* inOps) { mpObjectOps = inOps; }
    void SetModelOps(QVContentModelOps* inOps) { mpModelOps = inOps; }
    QVContentModelOps* GetModelOps() const { return mpModelOps; }

    // ".qvm" appended unless the text after the last '.' is exactly "qvm".
    static QVString CompleteModelName(const QVString& inName);
    // A clone of the master copy, loaded first when there is none (a failed load leaves the
    // entry empty); null when there is no master copy.
    QVSmartReference<QVRefObject> GetModel(const QVString& inName);
    // The object becomes the master copy under the name exactly as passed.
    void StoreModel(const QVString& inName, QVRefObject* inObject);
    // Drops the master copy of the completed name.
    void DropModel(const QVString& inName);
    bool HasModel(const QVString& inName) const;
    // Loads the model, then applies the material options of the table to its master copy (or to
    // its sub-object of the table's "SubObject") under the model lock.
    void PreloadModel(const QVString& inName, const QVScriptVar& inOptions);
    // Registers a clone mirrored on "X" or "Y" under "MirrorX:" / "MirrorY:" + name completed,
    // and returns that name; any other axis is reported and the clone registered under the name.
    QVString MakeModelMirror(const QVString& inName, const QVString& inAxis);

    // Clones of the cached physics variants, made and cached first when missing: mesh and convex
    // by scale (within 0.01), ragdoll one per model.
    QVSmartReference<QVRefObject> GetPhysicsMeshModel(const QVString& inName, float inScale);
    QVSmartReference<QVRefObject> GetPhysicsConvexModel(const QVString& inName, float inScale);
    QVSmartReference<QVRefObject> GetPhysicsRagdollModel(const QVString& inName);

    // Empties the physics variants and then the master copies, each under its lock.
    void Clear();

private:
    // Physics-variant list of one model: (scale, variant) sorted by ascending scale.
    using PhysicsVariants = QVArray<std::pair<float, QVSmartReference<QVRefObject>>>;
    QVSmartReference<QVRefObject> GetScaledPhysicsModel(std::unordered_map<QVString, PhysicsVariants>& ioVariants,
                                                        const QVString& inName, float inScale, QVEnum inKind);

    const QVModFileMap& mrModFiles;
    QVContentObjectOps* mpObjectOps = nullptr;
    QVContentModelOps* mpModelOps = nullptr;

    // Model lock: completed name -> master copy (null after a failed load).
    mutable QVMutex mModelLock;
    std::unordered_map<QVString, QVSmartReference<QVRefObject>> mModels;
    // Physics-model lock.
    QVMutex mPhysicsModelLock;
    std::unordered_map<QVString, PhysicsVariants> mPhysicsMeshModels;
    std::unordered_map<QVString, PhysicsVariants> mPhysicsConvexModels;
    std::unordered_map<QVString, QVSmartReference<QVRefObject>> mPhysicsRagdollModels;
};
