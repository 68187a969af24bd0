#include "runtime/script/QVScript.h"

#include "platform/os/QVOSQuitSignals.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVLuaAccess.h"
#include "runtime/script/QVLuaStackGuard.h"
#include "runtime/script/QVScriptChunkLoader.h"
#include "runtime/script/QVScriptDataFile.h"
#include "runtime/script/QVScriptSandbox.h"

#include <luabind/luabind.hpp>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace
{
std::atomic<QVScript::CurrentProvider> sCurrentProvider{nullptr};

int WritePanic(lua_State* inState)
{
    const char* message = lua_tostring(inState, -1);
    std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n", message ? message : "");
    std::fflush(stderr);
    return 0;
}

// The Lua error text: "Lua error:\n", the message (the value on top of the stack when it is a
// string or a number, which lua_tolstring converts in place; else nothing), "\n\nStack trace:\n"
// and the trace of the levels active now.
QVString MakeErrorText(lua_State* inState)
{
    QVString text("Lua error:\n");
    size_t length = 0;
    if (lua_isstring(inState, -1))
    {
        const char* message = lua_tolstring(inState, -1, &length);
        text += QVString(message, length);
    }
    text += "\n\nStack trace:\n";
    text += QVScript::GetStackTrace(inState);
    return text;
}
} // namespace

int QVLuaErrorHandler(lua_State* inState)
{
    const QVString text = MakeErrorText(inState);
    lua_pushlstring(inState, text.c_str(), static_cast<size_t>(text.Length()));
    return 1;
}

namespace
{
// Every state checks this often whether the game was asked to end (SIGTERM, SIGINT) and is held
// by a script that does not return: without the check a `while true do end` kept the game from
// its frame loop, where the request is acted on, for ever.
constexpr int kQuitCheckInstructions = 100000;
// How long a request may wait for the frame loop before the running script is stopped: well
// within the quit watchdog's time (QVOSStartQuitWatchdog), so that the game still shuts down in
// order, its saves finished, rather than being ended by the watchdog.
constexpr int64_t kQuitOverdueNanoseconds = 1000000000;

void StopOverdueScript(lua_State* inState, lua_Debug*)
{
    if (QVOSIsQuitOverdue(kQuitOverdueNanoseconds))
        luaL_error(inState, "stopped: the game was asked to end and this script did not return");
}
} // namespace

QVScript::~QVScript()
{
    Close();
}

bool QVScript::Open()
{
    if (mpState)
        return false;
    mpState = luaL_newstate();
    lua_atpanic(mpState, &WritePanic);
    luaL_openlibs(mpState);
    // Scripts name files by the engine's logical paths ("Scripts\\Render\\Menu.lua"), as the
    // engine does: the standard loaders resolve them the same way as RunFile, and every loader
    // refuses precompiled chunks.
    QVScriptChunkLoader::Install(mpState);
    // Mods run in the same states as the game's scripts: what reaches past the game's folders
    // (programs, native code, files anywhere) goes (QVScriptSandbox).
    QVScriptSandbox::Confine(mpState);
    // The bounded reader of the game's data files, behind the scripts' "QVLoadLuaDataFile".
    QVScriptDataFile::Install(mpState);
    lua_sethook(mpState, &StopOverdueScript, LUA_MASKCOUNT, kQuitCheckInstructions);
    luabind::open(mpState);
    // Every context installs the handler as well; doing it here too means no state can run a
    // protected call through luabind without it.
    InstallErrorHandler();
    return true;
}

void QVScript::Close()
{
    if (!mpState)
        return;
    lua_close(mpState);
    mpState = nullptr;
}

namespace
{
// Loads a chunk with inLoad (a Lua load status) and runs it; a load or run error is reported,
// as is an exception thrown through the call. The stack is left as it was.
template <typename TLoad>
bool LoadAndRun(lua_State* ioState, TLoad&& inLoad)
{
    QVLuaStackGuard guard(ioState);
    try
    {
        int status = inLoad();
        if (status == QVScriptChunkLoader::QV_LOAD_REFUSED)
            return false; // reported by the loader
        if (status == 0)
            status = lua_pcall(ioState, 0, LUA_MULTRET, 0);
        if (status != 0)
        {
            QVScript::ReportLuaError(ioState);
            return false;
        }
        return true;
    }
    catch (const luabind::error& error)
    {
        QVScript::HandleLuaError(error);
    }
    catch (const std::exception& exception)
    {
        QVScriptError(QVString(exception.what()));
    }
    return false;
}
} // namespace

bool QVScript::RunFile(QVString inPath)
{
    if (!mpState)
    {
        QVScriptError("QVScript::RunFile without a Lua state: " + inPath);
        return false;
    }
    return LoadAndRun(mpState, [&] { return QVScriptChunkLoader::LoadFile(mpState, inPath); });
}

bool QVScript::RunString(const char* inText)
{
    if (!mpState || !inText)
    {
        QVScriptError(QVString("QVScript::RunString without a Lua state or text"));
        return false;
    }
    return LoadAndRun(mpState, [&] {
        return QVScriptChunkLoader::LoadBuffer(mpState, inText, std::strlen(inText), inText, QVString("(string)"));
    });
}

QVScriptVar QVScript::NewTable()
{
    QVScriptVar table;
    if (!mpState)
        return table;
    lua_newtable(mpState);
    table = QVScriptVar(mpState, -1);
    lua_pop(mpState, 1);
    return table;
}

QVScriptVar QVScript::GetGlobals()
{
    QVScriptVar globals;
    if (!mpState)
        return globals;
    lua_pushvalue(mpState, LUA_GLOBALSINDEX);
    globals = QVScriptVar(mpState, -1);
    lua_pop(mpState, 1);
    return globals;
}

QVScriptVar QVScript::GetGlobal(const char* inName)
{
    return GetGlobals().GetTableValue(inName);
}

QVScriptVar QVScript::GetClassTable(const char* inName)
{
    return GetGlobal("QVClasses").GetTableValue(inName);
}

void QVScript::CollectGarbageStep(int32_t inStepSize)
{
    if (mpState)
        lua_gc(mpState, LUA_GCSTEP, inStepSize);
}

int32_t QVScript::GetMemoryKilobytes() const
{
    return mpState ? lua_gc(mpState, LUA_GCCOUNT, 0) : 0;
}

bool QVScript::HasScriptCode(lua_State* inState)
{
    if (!inState)
        return false;
    lua_Debug level;
    for (int index = 0; lua_getstack(inState, index, &level); ++index)
    {
        lua_getinfo(inState, "S", &level);
        if (std::strcmp(level.what, "C") != 0)
            return true;
    }
    return false;
}

QVString QVScript::GetStackTrace(lua_State* inState)
{
    QVString trace;
    if (!inState)
        return trace;
    lua_Debug level;
    for (int index = 0; lua_getstack(inState, index, &level); ++index)
    {
        lua_getinfo(inState, "nSl", &level);
        trace += level.short_src;
        trace += " ";
        trace += QVString(level.currentline);
        if (level.name)
        {
            trace += ": ";
            trace += level.name;
        }
        trace += "\n";
    }
    return trace;
}

void QVScript::ReportLuaError(lua_State* inState)
{
    QVScriptError(MakeErrorText(inState));
}

void QVScript::HandleLuaError(const luabind::error& inError)
{
    lua_State* state = inError.state();
    QVString text;
    if (state && lua_gettop(state) > 0 && lua_isstring(state, -1))
    {
        size_t length = 0;
        const char* message = lua_tolstring(state, -1, &length);
        text = QVString(message, length);
    }
    QVScriptError(text);
}

void QVScript::InstallErrorHandler()
{
    luabind::set_pcall_callback(&QVLuaErrorHandler);
}

void QVScript::SetCurrentProvider(CurrentProvider inProvider)
{
    sCurrentProvider.store(inProvider);
}

QVScript* QVScript::GetCurrent()
{
    const CurrentProvider provider = sCurrentProvider.load();
    return provider ? provider() : nullptr;
}

QVScriptVar QVScript::CallWithArguments(const char* inCaller, const QVScriptVar& inFunction,
                                        const QVScriptArg* inArguments, int32_t inCount)
{
    if (!inFunction.IsFunction())
    {
        QVScriptError(QVString(inCaller) + " is being called on Lua var that is a " + inFunction.GetTypeName());
        return QVScriptVar();
    }
    lua_State* state = inFunction.GetState();
    // Whatever happens below, the function, the arguments, the result or the error value do not
    // stay on the stack.
    QVLuaStackGuard guard(state);
    try
    {
        if (!lua_checkstack(state, inCount + 2))
        {
            QVScriptError(QVString(inCaller) + ": too many arguments for the Lua stack");
            return QVScriptVar();
        }
        inFunction.Push(state);
        for (int32_t index = 0; index < inCount; ++index)
            inArguments[index].Push(state);
        // The protected call puts QVLuaErrorHandler below the function.
        if (QVLuaProtectedCall(state, inCount, 1) != 0)
        {
            HandleLuaError(luabind::error(state));
            return QVScriptVar();
        }
        return QVScriptVar(state, -1);
    }
    catch (const luabind::error& error)
    {
        HandleLuaError(error);
    }
    catch (const std::exception& exception)
    {
        QVScriptError(QVString(exception.what()));
    }
    return QVScriptVar();
}
