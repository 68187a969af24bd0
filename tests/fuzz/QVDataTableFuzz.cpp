// Fuzz target for the data-table decoders: Lua data files (the editor data, mods' data files)
// are outside input. Any bytes are loaded as such a file is (source only, in an empty
// environment) and run with limits on instructions and memory; every table the file returns,
// and every table one level inside it, goes through each content record's loader and the
// planet definition's decoder. Odd values give defaults or reports, never a crash, a hang or an
// exception out of a decoder.
#include "content/records/QVDataEquipment.h"
#include "content/records/QVDataFog.h"
#include "content/records/QVDataMaterialType.h"
#include "content/records/QVDataPersistenceProfile.h"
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
#include "runtime/script/QVScriptVar.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
// Data files are a few kilobytes; larger inputs only slow the fuzzer down.
constexpr size_t QV_MAX_INPUT = 1 << 16;
// The run of the file is cut off after this many instructions (in hook calls of 1000)...
constexpr int QV_MAX_HOOK_CALLS = 200;
// ...and allocations beyond this many bytes fail.
constexpr long QV_MAX_SCRIPT_BYTES = 64L << 20;

QVScript* gScript = nullptr;
int gHookCalls = 0;
long gScriptBytes = 0;
lua_Alloc gAllocate = nullptr;
void* gAllocateData = nullptr;

void* LimitedAllocate(void* inData, void* inBlock, size_t inOldSize, size_t inNewSize)
{
    const long grow = static_cast<long>(inNewSize) - static_cast<long>(inBlock ? inOldSize : 0);
    if (inNewSize > 0 && grow > 0 && gScriptBytes + grow > QV_MAX_SCRIPT_BYTES)
        return nullptr;
    void* block = gAllocate(inData, inBlock, inOldSize, inNewSize);
    if (block || inNewSize == 0)
        gScriptBytes += grow;
    return block;
}

void CountInstructions(lua_State* inState, lua_Debug*)
{
    if (++gHookCalls > QV_MAX_HOOK_CALLS)
        luaL_error(inState, "instruction limit");
}

// Each record's loader on a fresh record.
template <typename... Records>
void LoadEach(const QVScriptVar& inTable)
{
    (Records().Load(&inTable), ...);
}

void Decode(const QVScriptVar& inTable)
{
    LoadEach<QVDataEquipment, QVDataFog, QVDataMaterialType, QVDataPersistenceProfile, QVDataShaderCache, QVDataTexture,
             QVDataValuesAnim>(inTable);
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
    gAllocate = lua_getallocf(gScript->GetState(), &gAllocateData);
    lua_setallocf(gScript->GetState(), &LimitedAllocate, gAllocateData);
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
        // A data file runs in an empty environment: constants only.
        lua_newtable(state);
        lua_setfenv(state, -2);
        gHookCalls = 0;
        lua_sethook(state, &CountInstructions, LUA_MASKCOUNT, 1000);
        const int status = lua_pcall(state, 0, 1, 0);
        lua_sethook(state, nullptr, 0, 0);
        if (status == 0 && lua_istable(state, -1))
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
