#include "runtime/script/QVScriptSandbox.h"

#include "platform/os/QVOSFiles.h"
#include "platform/os/QVOSPath.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVSafePath.h"

#include <lua.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

namespace
{
// The registry keys of the original io functions: addresses only this file knows. The debug
// functions that could reach the registry or a closure's upvalues are removed.
char sOpenKey;
char sLinesKey;
char sInputKey;
char sOutputKey;
char sLoadFileKey;
char sDoFileKey;
char sFileWriteKey;
char sFileCloseKey;
char sIoCloseKey;
char sIoWriteKey;

void RemoveFields(lua_State* inState, const char* inLibrary, std::initializer_list<const char*> inNames)
{
    lua_getglobal(inState, inLibrary);
    if (lua_istable(inState, -1))
    {
        for (const char* name : inNames)
        {
            lua_pushnil(inState);
            lua_setfield(inState, -2, name);
        }
    }
    lua_pop(inState, 1);
}

// Pushes the original function stored under the key below the call's arguments and calls it
// with them.
int CallOriginal(lua_State* inState, void* inKey)
{
    const int arguments = lua_gettop(inState);
    lua_pushlightuserdata(inState, inKey);
    lua_rawget(inState, LUA_REGISTRYINDEX);
    lua_insert(inState, 1);
    lua_call(inState, arguments, LUA_MULTRET);
    return lua_gettop(inState);
}

// Calls the original function stored under the key with the call's arguments, the first one (a
// path) resolved; a path outside the game's folders is refused.
int CallConfined(lua_State* inState, void* inKey, bool inPathOptional)
{
    if (!lua_isstring(inState, 1) || lua_isnumber(inState, 1))
    {
        if (!inPathOptional || (!lua_isnoneornil(inState, 1) && !lua_isuserdata(inState, 1)))
            return luaL_argerror(inState, 1, "a path of the game's folders expected");
    }
    else
    {
        const QVString path(lua_tostring(inState, 1));
        if (!QVIsInGameFolders(path))
        {
            QV_REPORT_ERROR("Script file access refused, not a path of the game's folders: " + path);
            lua_pushnil(inState);
            lua_pushfstring(inState, "%s: not a path of the game's folders", path.c_str());
            return 2;
        }
        const std::string resolved = QVOSResolvePath(path.GetView());
        lua_pushlstring(inState, resolved.data(), resolved.size());
        lua_replace(inState, 1);
    }
    return CallOriginal(inState, inKey);
}

int Open(lua_State* inState) { return CallConfined(inState, &sOpenKey, false); }
int Lines(lua_State* inState) { return CallConfined(inState, &sLinesKey, true); }
int Input(lua_State* inState) { return CallConfined(inState, &sInputKey, true); }
int Output(lua_State* inState) { return CallConfined(inState, &sOutputKey, true); }

// loadfile and dofile take the engine's logical paths and resolve them themselves: a path of
// the game's folders goes to them unchanged; any other is refused with a report, loadfile
// answering nil and the message as for a file that cannot be read, dofile raising it.
bool RefuseScriptPath(lua_State* inState)
{
    const QVString path(luaL_checkstring(inState, 1));
    if (QVIsInGameFolders(path))
        return false;
    QV_REPORT_ERROR("Script file access refused, not a path of the game's folders: " + path);
    lua_pushnil(inState);
    lua_pushfstring(inState, "%s: not a path of the game's folders", path.c_str());
    return true;
}

int LoadFile(lua_State* inState)
{
    return RefuseScriptPath(inState) ? 2 : CallOriginal(inState, &sLoadFileKey);
}

int DoFile(lua_State* inState)
{
    return RefuseScriptPath(inState) ? lua_error(inState) : CallOriginal(inState, &sDoFileKey);
}

// A write or close that did not reach the disk answers as Lua's io answers a failure: nil, the
// message and the error number. The standard library trusts the stream's answers, which on a
// full disk said true while the file held nothing or one buffer of the bytes written.
int PushFileFailure(lua_State* inState, int inError)
{
    lua_settop(inState, 0);
    lua_pushnil(inState);
    lua_pushstring(inState, std::strerror(inError));
    lua_pushinteger(inState, inError);
    return 3;
}

// The open stream of a file handle argument; null for anything else or a closed file.
std::FILE* OpenStreamOf(lua_State* inState, int inIndex)
{
    auto* handle = static_cast<std::FILE**>(lua_touserdata(inState, inIndex));
    if (!handle || !lua_getmetatable(inState, inIndex))
        return nullptr;
    luaL_getmetatable(inState, LUA_FILEHANDLE);
    const bool isFile = lua_rawequal(inState, -1, -2) != 0;
    lua_pop(inState, 2);
    return isFile ? *handle : nullptr;
}

// file:write: the original write, and then whether the stream took everything so far: a buffer
// flushed inside this write or an earlier one that failed leaves the stream's error flag set.
int FileWrite(lua_State* inState)
{
    std::FILE* stream = OpenStreamOf(inState, 1);
    const int results = CallOriginal(inState, &sFileWriteKey);
    if (stream && results >= 1 && !lua_isnil(inState, 1) && std::ferror(stream))
        return PushFileFailure(inState, EIO);
    return results;
}

// The stream of the script's default output file (what io.output() answers); null when it is
// closed.
std::FILE* DefaultOutputStream(lua_State* inState)
{
    lua_pushlightuserdata(inState, &sOutputKey);
    lua_rawget(inState, LUA_REGISTRYINDEX);
    lua_call(inState, 0, 1);
    std::FILE* stream = OpenStreamOf(inState, -1);
    lua_pop(inState, 1);
    return stream;
}

// io.write: as file:write, on the default output file.
int IoWrite(lua_State* inState)
{
    std::FILE* stream = DefaultOutputStream(inState);
    const int results = CallOriginal(inState, &sIoWriteKey);
    if (stream && results >= 1 && !lua_isnil(inState, 1) && std::ferror(stream))
        return PushFileFailure(inState, EIO);
    return results;
}

// file:close and io.close(file): what the file's buffer holds is written and synced first, and
// a failure there is the close's answer (the file is closed all the same).
int CloseFile(lua_State* inState, void* inKey)
{
    // io.close() without a file closes the default output file.
    std::FILE* stream = inKey == &sIoCloseKey && lua_isnoneornil(inState, 1) ? DefaultOutputStream(inState)
                                                                            : OpenStreamOf(inState, 1);
    const int error = stream ? QVOSFinishStreamWrites(stream) : 0;
    const int results = CallOriginal(inState, inKey);
    return error != 0 ? PushFileFailure(inState, error) : results;
}

int FileClose(lua_State* inState) { return CloseFile(inState, &sFileCloseKey); }
int IoClose(lua_State* inState) { return CloseFile(inState, &sIoCloseKey); }

void Wrap(lua_State* inState, const char* inName, void* inKey, lua_CFunction inWrapper)
{
    lua_getfield(inState, -1, inName);
    lua_pushlightuserdata(inState, inKey);
    lua_insert(inState, -2);
    lua_rawset(inState, LUA_REGISTRYINDEX);
    lua_pushcfunction(inState, inWrapper);
    lua_setfield(inState, -2, inName);
}
} // namespace

void QVScriptSandbox::Confine(lua_State* inState)
{
    RemoveFields(inState, "os", {"execute", "exit", "remove", "rename", "tmpname", "getenv", "setlocale"});
    RemoveFields(inState, "io", {"popen", "tmpfile"});
    RemoveFields(inState, "package", {"loadlib"});
    RemoveFields(inState, "debug", {"debug", "getfenv", "gethook", "getlocal", "getmetatable", "getregistry",
                                    "getupvalue", "setfenv", "sethook", "setlocal", "setmetatable", "setupvalue"});
    lua_getglobal(inState, "package");
    if (lua_istable(inState, -1))
    {
        // Only the engine's Lua-file searcher stays (package.loaders[1] looks in package.preload).
        lua_getfield(inState, -1, "loaders");
        if (lua_istable(inState, -1))
        {
            lua_pushnil(inState);
            lua_rawseti(inState, -2, 4);
            lua_pushnil(inState);
            lua_rawseti(inState, -2, 3);
        }
        lua_pop(inState, 1);
        lua_pushliteral(inState, "");
        lua_setfield(inState, -2, "cpath");
        // Lua files are looked for in the game's folders only, not in the system's.
        lua_pushliteral(inState, "?.lua;Scripts\\?.lua");
        lua_setfield(inState, -2, "path");
    }
    lua_pop(inState, 1);
    lua_getglobal(inState, "io");
    if (lua_istable(inState, -1))
    {
        Wrap(inState, "open", &sOpenKey, &Open);
        Wrap(inState, "lines", &sLinesKey, &Lines);
        Wrap(inState, "input", &sInputKey, &Input);
        Wrap(inState, "output", &sOutputKey, &Output);
        Wrap(inState, "close", &sIoCloseKey, &IoClose);
        Wrap(inState, "write", &sIoWriteKey, &IoWrite);
    }
    lua_pop(inState, 1);
    // The file methods every open file shares.
    luaL_getmetatable(inState, LUA_FILEHANDLE);
    if (lua_istable(inState, -1))
    {
        Wrap(inState, "write", &sFileWriteKey, &FileWrite);
        Wrap(inState, "close", &sFileCloseKey, &FileClose);
    }
    lua_pop(inState, 1);
    lua_pushvalue(inState, LUA_GLOBALSINDEX);
    Wrap(inState, "loadfile", &sLoadFileKey, &LoadFile);
    Wrap(inState, "dofile", &sDoFileKey, &DoFile);
    lua_pop(inState, 1);
}
