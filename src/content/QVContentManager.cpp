/*
 * Provides the single content manager and its common services: finding the current script state,
 * sorting names, storing palette variants, reading name counts and emptying the registries at the
 * end. Palette variants are found by palette name and then by source material, under a lock of
 * their own. Cleanup() goes through the registries in turn and lets go of one lock before it takes
 * the next.
 */
#include "content/QVContentManager.h"

#include "content/QVModFileMap.h"

#include "runtime/QVErrorReporter.h"
#include "runtime/QVLog.h"
#include "runtime/QVScript.h"

#include <string>

namespace
{
// Built by the static initialisation of this file, before the main routine, so that every
// context thread finds it ready.
[[maybe_unused]] QVContentManager& sInstance = QVContentManager::Get();
} // namespace

QVContentManager::QVContentManager()
{
    Register(mEquipment);
    Register(mValuesAnims);
}

QVContentManager::~QVContentManager() = default;

QVContentManager& QVContentManager::Get()
{
    // Built on the first call, so static initialisation in another file may call Get() before this
    // file's own has run.
    static QVContentManager instance;
    return instance;
}

// The missing script state is reported here with the operation's name, so callers need only test
// for null and return.
QVScript* QVContentManager::GetCurrentScript(const char* inOperation)
{
    QVScript* script = QVScript::GetCurrent();
    if (!script)
        QV_REPORT_ERROR(QVString("QVContentManager::") + inOperation + "() needs a context with a script state");
    return script;
}

// Sorts without regard to case, so "alpha" comes before "Zeta", which a plain byte comparison
// would put first.
void QVContentManager::SortNames(QVArray<QVEnum>& ioNames)
{
    if (ioNames.GetCount() < 2)
        return;
    // Each name is lower-cased once, not at every comparison.
    struct KeyedName
    {
        QVString mLowered;
        QVEnum mName;
    };
    QVArray<KeyedName> keyed(ioNames.GetCount());
    for (QVEnum name : ioNames)
        keyed.Add(KeyedName{QVModFileMap::ToLowerCase(name.GetString()), name});
    keyed.QuickSort(0, keyed.GetCount() - 1, [](const KeyedName* a, const KeyedName* b) {
        // "Door" and "door" are equal once lowered, so their original spelling decides and "Door"
        // comes first. The result therefore does not depend on the order the names came in.
        const int order = a->mLowered.GetStd().compare(b->mLowered.GetStd());
        // Names equal but for case keep a fixed order too.
        return order != 0 ? order : a->mName.GetString().GetStd().compare(b->mName.GetString().GetStd());
    });
    for (int32_t i = 0; i < keyed.GetCount(); ++i)
        ioNames[i] = keyed[i].mName;
}

// The returned reference is made while the lock is held, so a clear on another thread cannot
// release the variant in between. Null means an unknown palette, an unknown material or a stored
// null variant.
QVSmartReference<QVRefObject> QVContentManager::GetPaletteVariant(QVEnum inPaletteName,
                                                                  QVRefObject* inSourceMaterial) const
{
    QVScopedLock lock(mPaletteVariantLock);
    const auto palette = mPaletteVariants.find(inPaletteName);
    if (palette == mPaletteVariants.end())
        return nullptr;
    const auto variant = palette->second.find(inSourceMaterial);
    return variant != palette->second.end() ? variant->second.mpVariant : nullptr;
}

// The key is the material's address, so a variant is found only for that same object, not for an
// equal one. Setting the pair again replaces the earlier variant.
void QVContentManager::SetPaletteVariant(QVEnum inPaletteName, QVRefObject* inSourceMaterial, QVRefObject* inVariant)
{
    if (!inSourceMaterial)
        return;
    QVScopedLock lock(mPaletteVariantLock);
    PaletteVariant& entry = mPaletteVariants[inPaletteName][inSourceMaterial];
    entry.mpSource = inSourceMaterial;
    entry.mpVariant = inVariant;
}

void QVContentManager::ClearPaletteVariants(QVEnum inPaletteName)
{
    QVScopedLock lock(mPaletteVariantLock);
    mPaletteVariants.erase(inPaletteName);
}

void QVContentManager::ClearPaletteVariants()
{
    QVScopedLock lock(mPaletteVariantLock);
    mPaletteVariants.clear();
}

// Counts add up over loads: a name that occurs 3 times in the stores gives 3 after one load and 6
// after the same table is loaded again. Unknown names give 0.
int32_t QVContentManager::GetNameReferenceCount(QVEnum inName) const
{
    QVScopedLock lock(mReferenceCountLock);
    const auto found = mNameReferenceCounts.find(inName);
    return found != mNameReferenceCounts.end() ? found->second : 0;
}

void QVContentManager::Cleanup()
{
    QVLog::Write("Cleanup Content Manager");
    // Each registry is emptied under its own lock, one after the other; nothing else runs by
    // now, but the locks keep the order of writes plain for other threads' last reads.
    {
        QVScopedLock lock(mTerrainGeometryLock);
        mTerrainGeometryPool.RemoveAll();
    }
    {
        QVScopedLock lock(mInteriorLock);
        mInteriorTilesets.clear();
        mTilesetRenderPieces.clear();
        mTilesetPhysicsPieces.clear();
    }
    mPalettes.Clear();
    // The data-script stores belong to the gameplay thread and have no lock.
    mDataScripts.clear();
    mRegisteredDataScripts.clear();
    // Takes the palette variant lock itself, so it is called while no other lock is held here.
    ClearPaletteVariants();
    {
        QVScopedLock lock(mWallPatternLock);
        mWallPatterns.clear();
    }
    {
        QVScopedLock lock(mFogLock);
        mFog.clear();
    }
    {
        QVScopedLock lock(mMaterialLock);
        mMaterialTypes.clear();
        mMaterialForms.clear();
    }
    {
        QVScopedLock lock(mTextureLock);
        mTextures.clear();
    }
    {
        // The interior lock is taken a second time instead of being kept since the tilesets, so
        // the locks in between are not nested inside it.
        QVScopedLock lock(mInteriorLock);
        mInteriorLights.clear();
        mRetiredScriptTables.Clear();
    }
    mLocalization.Clear();
    mFonts.Clear();
    {
        QVScopedLock lock(mBoundsLock);
        mInteriorBounds.clear();
    }
    mModFiles.ClearModFiles();
    {
        QVScopedLock lock(mPhysicsModelLock);
        mPhysicsMeshModels.clear();
        mPhysicsConvexModels.clear();
        mPhysicsRagdollModels.clear();
    }
    {
        QVScopedLock lock(mModelLock);
        mModels.clear();
    }
    {
        QVScopedLock lock(mEntityTypeLock);
        mEntityTypes.clear();
    }
}
