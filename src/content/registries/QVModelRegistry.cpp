/*
 * Loads model files into master copies and hands out clones of them, so callers can change what
 * they get without touching the cache. GetModel is the one place that loads; preloading, mirroring
 * and the physics getters all go through it. Physics variants are built from such a clone, cached
 * apart and cloned again for the caller. They do not follow their model: dropping or replacing a
 * master copy leaves its variants as they were until Clear.
 */
#include "content/registries/QVModelRegistry.h"

#include "content/manager/QVContentModelOps.h"
#include "content/manager/QVContentObjectOps.h"
#include "content/manager/QVModFileMap.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVDirectoryKeys.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "runtime/script/QVScriptVar.h"

#include <cmath>
#include <string>

namespace
{
// The clone kinds of the physics variants (the same texts the object tree defines).
const QVEnum QV_KIND_PHYSICS_MESH{"QV_CLONE_PHYSICS_MESH"};
const QVEnum QV_KIND_PHYSICS_CONVEX{"QV_CLONE_PHYSICS_CONVEX"};
const QVEnum QV_KIND_PHYSICS_RAGDOLL{"QV_CLONE_PHYSICS_RAGDOLL"};
// Scales closer than this share a physics variant.
constexpr float QV_PHYSICS_SCALE_TOLERANCE = 0.01f;
} // namespace

QVModelRegistry::QVModelRegistry(const QVModFileMap& inModFiles) : mrModFiles(inModFiles) {}

QVString QVModelRegistry::CompleteModelName(const QVString& inName)
{
    const std::string& text = inName.GetStd();
    // "ship.qvm" stays as it is, while "ship" becomes "ship.qvm" and "ship.v2" becomes
    // "ship.v2.qvm". The comparison is case-sensitive, so "ship.QVM" becomes "ship.QVM.qvm".
    const size_t dot = text.rfind('.');
    if (dot != std::string::npos && text.compare(dot + 1, std::string::npos, "qvm") == 0)
        return inName;
    return inName + ".qvm";
}

QVSmartReference<QVRefObject> QVModelRegistry::GetModel(const QVString& inName)
{
    // Held through the load, so two threads asking for one missing model do not both load it.
    QVScopedLock lock(mModelLock);
    const QVString name = CompleteModelName(inName);
    // Creates a null entry for a new name. It stays null when the load fails, so the next call
    // tries the file again.
    QVSmartReference<QVRefObject>& master = mModels[name];
    if (!master && mpModelOps)
    {
        const QVString path = mrModFiles.Resolve(QVContext::GetDirectoryName(QV_DIR_MODELS) + name);
        QVSmartReference<QVRefObject> loaded = mpModelOps->LoadModelFile(path);
        if (loaded)
        {
            // Prepared before it becomes the master copy, so clones are taken from a prepared
            // tree.
            if (mpObjectOps)
                mpObjectOps->PrepareObject(loaded.Get());
            master = loaded;
        }
    }
    if (!master || !mpObjectOps)
        return nullptr;
    return mpObjectOps->CloneObject(master.Get());
}

void QVModelRegistry::StoreModel(const QVString& inName, QVRefObject* inObject)
{
    QVScopedLock lock(mModelLock);
    // GetModel looks up completed names, so an object meant for it must be stored under one:
    // stored as "ship", it is not found by GetModel, which asks for "ship.qvm".
    mModels[inName] = inObject;
}

void QVModelRegistry::DropModel(const QVString& inName)
{
    QVScopedLock lock(mModelLock);
    mModels.erase(CompleteModelName(inName));
}

bool QVModelRegistry::HasModel(const QVString& inName) const
{
    QVScopedLock lock(mModelLock);
    // The name is not completed here either, and the null entry of a failed load counts as no
    // model.
    const auto found = mModels.find(inName);
    return found != mModels.end() && found->second;
}

void QVModelRegistry::PreloadModel(const QVString& inName, const QVScriptVar& inOptions)
{
    // Called for its loading; the returned clone is dropped at once.
    GetModel(inName);
    if (!inOptions.IsTable())
        return;

    // GetModel has released the lock by now, so the master copy is looked up afresh and may be
    // gone. Holding the lock to the end keeps the raw pointer valid while the options are applied.
    QVScopedLock lock(mModelLock);
    const auto found = mModels.find(CompleteModelName(inName));
    QVRefObject* master = found != mModels.end() ? found->second.Get() : nullptr;

    QVModelMaterialOptions options;
    options.mUnlit = inOptions.GetBool("Unlit", false);
    options.mGlow = inOptions.GetBool("Glow", false);
    options.mGlowAdd = inOptions.GetBool("GlowAdd", false);
    options.mAnimatedCircle = inOptions.GetBool("AnimatedCircle", false);
    const QVScriptVar backside = inOptions.GetTableValue("BacksideColor");
    // Only a bound vector object counts; a plain table of three numbers does not.
    options.mHasBacksideColor = backside.IsUserData() && backside.IsVector(false);
    if (options.mHasBacksideColor)
        options.mBacksideColor = backside.AsVector(QVVector(), false);
    const QVString subObject = inOptions.GetString("SubObject", "");

    QVLog::Write("PreloadModel: " + inName + " - Unlit:" + QVString(options.mUnlit ? 1 : 0) +
                 " - Glow:" + QVString(options.mGlow ? 1 : 0) + " - GlowAdd:" + QVString(options.mGlowAdd ? 1 : 0) +
                 " - AnimatedCircle:" + QVString(options.mAnimatedCircle ? 1 : 0));

    const bool anyFlag = options.mUnlit || options.mGlow || options.mGlowAdd || options.mAnimatedCircle;
    // A backside colour alone is enough to go on. The options change the master copy itself, so
    // clones taken later come from the changed tree.
    if (!master || !mpModelOps || !(anyFlag || options.mHasBacksideColor))
        return;
    QVRefObject* target = master;
    if (!subObject.IsEmpty())
    {
        target = mpModelOps->FindNamed(master, QVEnum(subObject));
        if (!target)
        {
            QV_REPORT_ERROR("QVContentManager::PreloadModel() Cannot find subobject named: " + subObject);
            // With an unknown sub-object, the options go to the whole model.
            target = master;
        }
    }
    mpModelOps->ApplyMaterialOptions(target, options);
}

QVString QVModelRegistry::MakeModelMirror(const QVString& inName, const QVString& inAxis)
{
    QVString result = inName;
    // A clone, so mirroring it leaves the master copy of inName unchanged.
    QVSmartReference<QVRefObject> object = GetModel(inName);
    if (inAxis == "X" || inAxis == "Y")
    {
        // "ship" on "X" returns "MirrorX:ship" and is stored as "MirrorX:ship.qvm", the key
        // GetModel makes from the returned name.
        result = (inAxis == "X" ? "MirrorX:" : "MirrorY:") + inName;
        if (object && mpModelOps)
            mpModelOps->MirrorTree(object.Get(), inAxis == "X" ? 0 : 1);
    }
    else
    {
        QV_REPORT_ERROR("MakeModelMirror() - Cannot recognize axis: " + inAxis);
    }
    // Registered under the completed name, the one GetModel (result) looks up, also when the
    // name was given without its extension.
    StoreModel(CompleteModelName(result), object.Get());
    return result;
}

QVSmartReference<QVRefObject> QVModelRegistry::GetScaledPhysicsModel(
    std::unordered_map<QVString, PhysicsVariants>& ioVariants, const QVString& inName, float inScale, QVEnum inKind)
{
    // Held from the search to the insertion, so a missing variant is not built twice. GetModel
    // takes the model lock inside it, which fixes the lock order.
    QVScopedLock lock(mPhysicsModelLock);
    const QVString name = CompleteModelName(inName);
    PhysicsVariants& variants = ioVariants[name];
    QVRefObject* candidate = nullptr;
    for (const auto& [scale, variant] : variants)
    {
        // The search goes on after a match, so the last one in ascending order wins: with variants
        // at 1.0 and 1.015, a request for 1.008 is within 0.01 of both and takes 1.015.
        if (std::fabs(scale - inScale) < QV_PHYSICS_SCALE_TOLERANCE)
            candidate = variant.Get();
    }
    if (candidate)
        return mpObjectOps ? mpObjectOps->CloneObject(candidate) : nullptr;

    QVSmartReference<QVRefObject> base = GetModel(inName);
    if (!base)
    {
        QV_REPORT_ERROR("Cannot find base model for physics loading" + inName);
        return nullptr;
    }
    if (!mpModelOps)
        return nullptr;
    QVSmartReference<QVRefObject> variant =
        mpModelOps->CloneTree(base.Get(), inKind, QVVector(inScale, inScale, inScale));
    // Finds the first scale not below the new one, which keeps the list ascending: 1.0 goes to
    // index 1 between 0.5 and 2.0.
    int32_t place = 0;
    while (place < variants.GetCount() && variants[place].first < inScale)
        ++place;
    // An entry of exactly this scale, such as one whose clone came out null, gets the new variant
    // in place, so no scale is listed twice.
    if (place < variants.GetCount() && variants[place].first == inScale)
        variants[place].second = variant;
    else
        variants.Insert(place, std::make_pair(inScale, variant));
    return variant && mpObjectOps ? mpObjectOps->CloneObject(variant.Get()) : nullptr;
}

QVSmartReference<QVRefObject> QVModelRegistry::GetPhysicsMeshModel(const QVString& inName, float inScale)
{
    return GetScaledPhysicsModel(mPhysicsMeshModels, inName, inScale, QV_KIND_PHYSICS_MESH);
}

QVSmartReference<QVRefObject> QVModelRegistry::GetPhysicsConvexModel(const QVString& inName, float inScale)
{
    return GetScaledPhysicsModel(mPhysicsConvexModels, inName, inScale, QV_KIND_PHYSICS_CONVEX);
}

QVSmartReference<QVRefObject> QVModelRegistry::GetPhysicsRagdollModel(const QVString& inName)
{
    QVScopedLock lock(mPhysicsModelLock);
    // One entry per model without a scale, as ragdolls are built at scale 1. It stays null when
    // the model is missing, so a later call tries again.
    QVSmartReference<QVRefObject>& entry = mPhysicsRagdollModels[CompleteModelName(inName)];
    if (!entry)
    {
        QVSmartReference<QVRefObject> base = GetModel(inName);
        if (!base)
        {
            QV_REPORT_ERROR("Cannot find base model for ragdoll physics loading" + inName);
            return nullptr;
        }
        if (mpModelOps)
            entry = mpModelOps->CloneTree(base.Get(), QV_KIND_PHYSICS_RAGDOLL, QVVector(1, 1, 1));
    }
    return entry && mpObjectOps ? mpObjectOps->CloneObject(entry.Get()) : nullptr;
}

void QVModelRegistry::Clear()
{
    {
        // The inner scope frees this lock before the model lock is taken, so the two are not held
        // together here.
        QVScopedLock lock(mPhysicsModelLock);
        mPhysicsMeshModels.clear();
        mPhysicsConvexModels.clear();
        mPhysicsRagdollModels.clear();
    }
    QVScopedLock lock(mModelLock);
    mModels.clear();
}
