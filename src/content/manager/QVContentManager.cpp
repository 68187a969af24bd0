#include "content/manager/QVContentManager.h"

#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "runtime/script/QVScript.h"

namespace
{
// Built by the static initialisation of this file, before the main routine, so that every
// context thread finds it ready.
[[maybe_unused]] QVContentManager& sInstance = QVContentManager::Get();
} // namespace

// The record registry registers "Equipment" and "ValueAnims" with the registrar (the first base)
// as it is built.
QVContentManager::QVContentManager() : QVDataRecordRegistry(*this, this) {}

QVContentManager::~QVContentManager() = default;

QVContentManager& QVContentManager::Get()
{
    static QVContentManager instance;
    return instance;
}

QVScript* QVContentManager::GetCurrentScript(const char* inOperation)
{
    QVScript* script = QVScript::GetCurrent();
    if (!script)
        QV_REPORT_ERROR(QVString("QVContentManager::") + inOperation + "() needs a context with a script state");
    return script;
}

void QVContentManager::Cleanup()
{
    QVLog::Write("Cleanup Content Manager");
    // Each registry is emptied under its own lock, one after the other; nothing else runs by
    // now, but the locks keep the order of writes plain for other threads' last reads.
    QVTerrainGeometryPool::Clear();
    ClearTilesets();
    mPalettes.Clear();
    mDataScripts.Clear();
    mPaletteVariants.ClearPaletteVariants();
    QVDataRecordRegistry::Cleanup();
    ClearTextures();
    ClearLights();
    mLocalization.Clear();
    mFonts.Clear();
    QVInteriorBoundsRegistry::Clear();
    mModFiles.ClearModFiles();
    mModels.Clear();
    mEntityTypes.Clear();
}
