#include "runtime/QVScript.h"

#include "platform/os/QVOSPath.h"
#include "runtime/QVErrorReporter.h"
#include "runtime/QVLuaAccess.h"
#include "runtime/QVLuaStackGuard.h"

#include <luabind/luabind.hpp>

#include <atomic>
#include <cerrno>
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

// Script files are named by the engine's logical paths ("Scripts\\QVCore.lua"). This is the one
// place where such a path becomes a file of the machine: the os layer converts the separators
// and finds the name without regard to case, as Windows does.
FILE* OpenScriptFile(const QVString& inLogicalPath)
{
    return std::fopen(QVOSResolvePath(inLogicalPath.GetView()).c_str(), "rb");
}

struct FileReader
{
    FILE* mpFile = nullptr;
    bool mPendingNewline = false;
    char mBuffer[4096];
};

const char* ReadChunk(lua_State*, void* ioData, size_t* outSize)
{
    auto* reader = static_cast<FileReader*>(ioData);
    if (reader->mPendingNewline)
    {
        // The skipped "#" line keeps its line break, so line numbers stay those of the file.
        reader->mPendingNewline = false;
        *outSize = 1;
        return "\n";
    }
    if (std::feof(reader->mpFile))
        return nullptr;
    *outSize = std::fread(reader->mBuffer, 1, sizeof(reader->mBuffer), reader->mpFile);
    return *outSize > 0 ? reader->mBuffer : nullptr;
}

// Loads a file as Lua's own file loader does (a first line starting with "#" is skipped, the
// messages "cannot open <name>: <reason>" and "cannot read <name>: <reason>"), with the chunk
// named "@" + the logical path so messages and traces show the engine's path.
int LoadScriptFile(lua_State* inState, const QVString& inLogicalPath)
{
    FileReader reader;
    reader.mpFile = OpenScriptFile(inLogicalPath);
    if (!reader.mpFile)
    {
        lua_pushfstring(inState, "cannot open %s: %s", inLogicalPath.c_str(), std::strerror(errno));
        return LUA_ERRFILE;
    }
    int first = std::getc(reader.mpFile);
    if (first == '#')
    {
        while (first != EOF && first != '\n')
            first = std::getc(reader.mpFile);
        reader.mPendingNewline = first == '\n';
    }
    else if (first != EOF)
    {
        std::ungetc(first, reader.mpFile);
    }
    const QVString chunkName = "@" + inLogicalPath;
    const int status = lua_load(inState, &ReadChunk, &reader, chunkName.c_str());
    const bool failed = std::ferror(reader.mpFile) != 0;
    const int readError = errno;
    std::fclose(reader.mpFile);
    if (failed)
    {
        // The loaded function or the loader's message goes: the read error is the one to tell.
        lua_pop(inState, 1);
        lua_pushfstring(inState, "cannot read %s: %s", inLogicalPath.c_str(), std::strerror(readError));
        return LUA_ERRFILE;
    }
    return status;
}

// loadfile(path) with the engine's logical paths: the loaded chunk, or nil and the message.
int LoadFileByLogicalPath(lua_State* inState)
{
    const QVString path(luaL_checkstring(inState, 1));
    if (LoadScriptFile(inState, path) == 0)
        return 1;
    lua_pushnil(inState);
    lua_insert(inState, -2);
    return 2;
}

// dofile(path) with the engine's logical paths: runs the file and returns all its results; a
// load or run error goes on to the caller.
int DoFileByLogicalPath(lua_State* inState)
{
    const QVString path(luaL_checkstring(inState, 1));
    const int base = lua_gettop(inState);
    if (LoadScriptFile(inState, path) != 0)
        return lua_error(inState);
    lua_call(inState, 0, LUA_MULTRET);
    return lua_gettop(inState) - base;
}
} // namespace

int QVLuaErrorHandler(lua_State* inState)
{
    const QVString text = MakeErrorText(inState);
    lua_pushlstring(inState, text.c_str(), static_cast<size_t>(text.Length()));
    return 1;
}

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
    // engine does: the standard file loaders resolve them the same way as RunFile.
    lua_register(mpState, "loadfile", &LoadFileByLogicalPath);
    lua_register(mpState, "dofile", &DoFileByLogicalPath);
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
    return LoadAndRun(mpState, [&] { return LoadScriptFile(mpState, inPath); });
}

bool QVScript::RunString(const char* inText)
{
    if (!mpState || !inText)
    {
        QVScriptError(QVString("QVScript::RunString without a Lua state or text"));
        return false;
    }
    return LoadAndRun(mpState, [&] { return luaL_loadbuffer(mpState, inText, std::strlen(inText), inText); });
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
