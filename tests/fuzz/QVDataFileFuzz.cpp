// Fuzz target for the engine's reader of the player's data files (profiles with their options
// and key bindings, the persistent info, the mods' load order): any bytes are loaded as such a
// file is and run by QVScriptDataFile with its instruction and memory limits (smaller here, so
// a run stays short); a table it gives goes through the profile's reader (names, options, key
// and gamepad bindings, each entry logged). A limit passed is an ordinary failure; a crash, a
// hang, an exception or a state left with the data file's hook or allocator is a finding.
#include "game/QVPlayerProfile.h"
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
constexpr int64_t QV_FUZZ_INSTRUCTIONS = 1000000;
constexpr size_t QV_FUZZ_MEMORY = 16u << 20;

QVScript* gScript = nullptr;
lua_Alloc gAllocate = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
    gScript = new QVScript();
    gScript->Open();
    void* data = nullptr;
    gAllocate = lua_getallocf(gScript->GetState(), &data);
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
        QVString reason;
        bool stoppedForQuit = false;
        const bool ran = QVScriptDataFile::RunChunk(state, QV_FUZZ_INSTRUCTIONS, QV_FUZZ_MEMORY, reason, stoppedForQuit);
        // The state's own allocator is back whatever the run did.
        void* data = nullptr;
        if (lua_getallocf(state, &data) != gAllocate)
            std::abort();
        if (ran && lua_istable(state, -1))
        {
            QVPlayerProfile profile;
            profile.FromTable(QVScriptVar(state, -1));
            profile.ToTable(*gScript);
        }
    }
    lua_gc(state, LUA_GCCOLLECT, 0);
    return 0;
}
