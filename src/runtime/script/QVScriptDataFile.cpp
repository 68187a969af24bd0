#include "runtime/script/QVScriptDataFile.h"

#include "platform/os/QVOSPath.h"
#include "platform/os/QVOSQuitSignals.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVSafePath.h"
#include "runtime/script/QVLuaStackGuard.h"
#include "runtime/script/QVScriptChunkLoader.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace
{
// The hook runs every this many instructions: often enough that a stopped run ends within a
// fraction of a second, seldom enough to cost nothing.
constexpr int kHookInterval = 1000;

// What one bounded run has used, and the allocator it stands in front of.
struct Budget
{
    lua_Alloc mpPrevious = nullptr;
    void* mpPreviousData = nullptr;
    int64_t mInstructionLimit = 0;
    int64_t mInstructions = 0;
    size_t mMemoryLimit = 0;
    // Net bytes the state grew by since the run began (blocks freed count against it).
    int64_t mGrowth = 0;
    bool mMemoryExceeded = false;
    bool mInstructionsExceeded = false;
    bool mStoppedForQuit = false;
};

// The run in progress on this thread: a state is used on one thread only, and data files cannot
// start another run (their environment is empty).
thread_local Budget* sActive = nullptr;

void* BudgetAlloc(void* ioData, void* ioBlock, size_t inOldSize, size_t inNewSize)
{
    Budget& budget = *static_cast<Budget*>(ioData);
    if (inNewSize > inOldSize && budget.mGrowth + static_cast<int64_t>(inNewSize - inOldSize) >
                                     static_cast<int64_t>(budget.mMemoryLimit))
    {
        // Lua raises its memory error; shrinking and freeing never fail.
        budget.mMemoryExceeded = true;
        return nullptr;
    }
    void* block = budget.mpPrevious(budget.mpPreviousData, ioBlock, inOldSize, inNewSize);
    if (block || inNewSize == 0)
        budget.mGrowth += static_cast<int64_t>(inNewSize) - static_cast<int64_t>(inOldSize);
    return block;
}

void CountHook(lua_State* inState, lua_Debug*)
{
    Budget* budget = sActive;
    if (!budget)
        return;
    budget->mInstructions += kHookInterval;
    if (QVOSIsQuitRequested())
    {
        budget->mStoppedForQuit = true;
        luaL_error(inState, "stopped: the game is ending");
    }
    if (budget->mInstructions > budget->mInstructionLimit)
    {
        budget->mInstructionsExceeded = true;
        luaL_error(inState, "stopped after %d instructions (a data file only builds a table)",
                   static_cast<int>(budget->mInstructionLimit));
    }
}

// "QVRunDataFile"(path): scripts (mods' too) call it, and a damaged file is renamed aside, so it
// takes only paths of the game's folders; any other is refused with a report and reads as nil.
int RunDataFileFunction(lua_State* inState)
{
    const QVString path(luaL_checkstring(inState, 1));
    if (!QVIsInGameFolders(path))
    {
        QV_REPORT_ERROR("Data file access refused, not a path of the game's folders: " + path);
        lua_pushnil(inState);
        return 1;
    }
    QVScriptDataFile::Run(inState, path);
    return 1;
}

void ReportDamaged(const QVString& inLogicalPath, const QVString& inReason)
{
    const QVString kept = QVScriptDataFile::KeepDamagedFile(inLogicalPath);
    if (kept.IsEmpty())
        QV_REPORT_ERROR("Data file " + inLogicalPath + " is damaged (" + inReason +
                        ") and could not be kept aside; it is read as empty");
    else
        QV_REPORT_ERROR("Data file " + inLogicalPath + " is damaged (" + inReason + "); it was kept as " + kept +
                        " and is read as empty");
}
} // namespace

void QVScriptDataFile::Install(lua_State* inState)
{
    lua_register(inState, "QVRunDataFile", &RunDataFileFunction);
}

bool QVScriptDataFile::RunChunk(lua_State* inState, int64_t inInstructionLimit, size_t inMemoryLimit, QVString& outReason,
                                bool& outStoppedForQuit)
{
    outStoppedForQuit = false;
    // Nothing of the game is reachable from the chunk: its globals are a new empty table.
    lua_newtable(inState);
    lua_setfenv(inState, -2);

    Budget budget;
    budget.mInstructionLimit = inInstructionLimit;
    budget.mMemoryLimit = inMemoryLimit;
    budget.mpPrevious = lua_getallocf(inState, &budget.mpPreviousData);
    const lua_Hook previousHook = lua_gethook(inState);
    const int previousMask = lua_gethookmask(inState);
    const int previousCount = lua_gethookcount(inState);
    Budget* const outer = sActive;
    sActive = &budget;
    lua_setallocf(inState, &BudgetAlloc, &budget);
    lua_sethook(inState, &CountHook, LUA_MASKCOUNT, kHookInterval);
    const int status = lua_pcall(inState, 0, 1, 0);
    lua_sethook(inState, previousHook, previousMask, previousCount);
    lua_setallocf(inState, budget.mpPrevious, budget.mpPreviousData);
    sActive = outer;

    if (status == 0)
        return true;
    outStoppedForQuit = budget.mStoppedForQuit;
    if (budget.mMemoryExceeded)
        outReason = QVString("stopped after growing by more than ") + static_cast<int32_t>(inMemoryLimit / (1024 * 1024)) +
                    " MB";
    else if (const char* message = lua_tostring(inState, -1))
        outReason = QVString(message);
    else
        outReason = QVString("an error without a message");
    lua_pop(inState, 1);
    lua_pushnil(inState);
    return false;
}

void QVScriptDataFile::Run(lua_State* inState, const QVString& inLogicalPath, int64_t inInstructionLimit,
                           size_t inMemoryLimit)
{
    const int status = QVScriptChunkLoader::LoadFile(inState, inLogicalPath);
    if (status != 0)
    {
        const char* message = lua_tostring(inState, -1);
        const QVString reason(message ? message : "it cannot be loaded");
        lua_pop(inState, 1);
        lua_pushnil(inState);
        // A file that is not there is no damage: the caller makes a new one.
        if (status == LUA_ERRFILE && std::strncmp(reason.c_str(), "cannot open", 11) == 0)
            return;
        ReportDamaged(inLogicalPath, reason);
        return;
    }
    QVString reason;
    bool stoppedForQuit = false;
    if (!RunChunk(inState, inInstructionLimit, inMemoryLimit, reason, stoppedForQuit))
    {
        if (stoppedForQuit)
            QV_REPORT_ERROR("Data file " + inLogicalPath + " was not read: the game is ending");
        else
            ReportDamaged(inLogicalPath, reason);
        return;
    }
    if (!lua_istable(inState, -1))
    {
        const QVString kind(luaL_typename(inState, -1));
        lua_pop(inState, 1);
        lua_pushnil(inState);
        ReportDamaged(inLogicalPath, "it gives a " + kind + ", not a table");
    }
}

QVString QVScriptDataFile::KeepDamagedFile(const QVString& inLogicalPath)
{
    const std::string file = QVOSResolvePath(inLogicalPath.GetView());
    std::error_code error;
    for (int32_t copy = 1; copy <= QV_KEPT_COPIES; ++copy)
    {
        const std::string suffix = copy == 1 ? std::string(".damaged") : ".damaged-" + std::to_string(copy);
        // The last name is replaced when every name is taken: the newest damage is the one kept.
        if (copy < QV_KEPT_COPIES && std::filesystem::exists(file + suffix, error))
            continue;
        std::filesystem::rename(file, file + suffix, error);
        if (error)
            return QVString();
        return inLogicalPath + suffix.c_str();
    }
    return QVString();
}
