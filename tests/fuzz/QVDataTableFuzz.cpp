// Fuzz target for the data-table decoders: Lua data files (the editor data, mods' data files)
// are outside input. Any bytes are loaded as such a file is (source only) and run by the
// data-file reader (QVScriptDataFile::RunChunk: an empty environment, limits on instructions and
// memory); every table the file returns, and every table one level inside it, goes through each
// content record's loader (inventory items, physics effects and planet terrains among them) and
// the planet definition's decoder. Odd values give defaults or reports, never a crash, a hang or an
// exception out of a decoder.
#include "content/records/QVDataEquipment.h"
#include "content/records/QVDataFog.h"
#include "content/records/QVDataInventoryItem.h"
#include "content/records/QVDataMaterialType.h"
#include "content/records/QVDataPersistenceProfile.h"
#include "content/records/QVDataPhysicsEffect.h"
#include "content/records/QVDataPlanetTerrain.h"
#include "content/records/QVDataPlanetTerrains.h"
#include "content/records/QVDataShaderCache.h"
#include "content/records/QVDataTexture.h"
#include "content/records/QVDataValuesAnim.h"
#include "content/records/QVDataWallPattern.h"
#include "content/planets/QVPlanetDef.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVLuaStackGuard.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptChunkLoader.h"
#include "runtime/script/QVScriptDataFile.h"
#include "runtime/script/QVScriptVar.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
// Data files are a few kilobytes; larger inputs only slow the fuzzer down.
constexpr size_t QV_MAX_INPUT = 1 << 16;
// The run of the file is bounded by the data-file reader's limits, smaller here so a run stays
// short: this many instructions, this many bytes of growth.
constexpr int64_t QV_FUZZ_INSTRUCTIONS = 200000;
constexpr size_t QV_FUZZ_MEMORY = 64u << 20;

QVScript* gScript = nullptr;

// Each record's loader on a fresh record.
template <typename... Records>
void LoadEach(const QVScriptVar& inTable)
{
    (Records().Load(&inTable), ...);
}

void Decode(const QVScriptVar& inTable)
{
    LoadEach<QVDataEquipment, QVDataFog, QVDataInventoryItem, QVDataMaterialType, QVDataPersistenceProfile,
             QVDataPhysicsEffect, QVDataPlanetTerrain, QVDataShaderCache, QVDataTexture, QVDataValuesAnim>(inTable);
    QVDataPlanetTerrains().Load(inTable);
    QVSmartReference<QVDataWallPattern> pattern(new QVDataWallPattern());
    pattern->Load(inTable);
    QVSmartReference<QVPlanetDef> planet(new QVPlanetDef());
    planet->Decode(inTable);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
    gScript = new QVScript();
    gScript->Open();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    if (inSize > QV_MAX_INPUT)
        return 0;
    lua_State* state = gScript->GetState();
    {
        QVLuaStackGuard guard(state);
        if (QVScriptChunkLoader::LoadBuffer(state, reinterpret_cast<const char*>(inData), inSize, "=fuzz",
                                            QVString("fuzz")) != 0)
            return 0;
        // A data file runs in an empty environment (constants only), within the limits.
        QVString reason;
        bool stoppedForQuit = false;
        const bool ran = QVScriptDataFile::RunChunk(state, QV_FUZZ_INSTRUCTIONS, QV_FUZZ_MEMORY, reason, stoppedForQuit);
        if (ran && lua_istable(state, -1))
        {
            const QVScriptVar result(state, -1);
            Decode(result);
            result.ForEachPair([](const QVScriptVar&, const QVScriptVar& inValue) {
                if (!inValue.IsTable())
                    return;
                Decode(inValue);
                inValue.ForEachPair([](const QVScriptVar&, const QVScriptVar& inRecord) {
                    if (inRecord.IsTable())
                        Decode(inRecord);
                });
            });
        }
    }
    lua_gc(state, LUA_GCCOLLECT, 0);
    return 0;
}
