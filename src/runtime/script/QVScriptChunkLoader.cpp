#include "runtime/script/QVScriptChunkLoader.h"

#include "platform/os/QVOSPath.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVSafePath.h"

#include <lua.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
bool IsPrecompiled(const char* inBytes, size_t inSize)
{
    return inSize > 0 && inBytes[0] == LUA_SIGNATURE[0];
}

// Reports the refusal and pushes its message.
int Refuse(lua_State* inState, const QVString& inName)
{
    const QVString text = "Refused a precompiled Lua chunk (scripts are loaded from source only): " + inName;
    QVScriptError(text);
    lua_pushlstring(inState, text.c_str(), static_cast<size_t>(text.Length()));
    return QVScriptChunkLoader::QV_LOAD_REFUSED;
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

// A load status as a script-side loader answers it: the chunk, or nil and the message.
int PushLoadResult(lua_State* inState, int inStatus)
{
    if (inStatus == 0)
        return 1;
    lua_pushnil(inState);
    lua_insert(inState, -2);
    return 2;
}

// The name a chunk name stands for: "=name" and "@file" without their mark.
QVString DisplayName(const char* inChunkName)
{
    if (inChunkName[0] == '=' || inChunkName[0] == '@')
        return QVString(inChunkName + 1);
    return QVString(inChunkName);
}

// loadfile(path) with the engine's logical paths: the loaded chunk, or nil and the message.
int LoadFileFunction(lua_State* inState)
{
    const QVString path(luaL_checkstring(inState, 1));
    return PushLoadResult(inState, QVScriptChunkLoader::LoadFile(inState, path));
}

// dofile(path) with the engine's logical paths: runs the file and returns all its results; a
// load or run error goes on to the caller.
int DoFileFunction(lua_State* inState)
{
    const QVString path(luaL_checkstring(inState, 1));
    const int base = lua_gettop(inState);
    if (QVScriptChunkLoader::LoadFile(inState, path) != 0)
        return lua_error(inState);
    lua_call(inState, 0, LUA_MULTRET);
    return lua_gettop(inState) - base;
}

// loadstring(text [, chunkname]): the chunk named by chunkname, else by the text itself.
int LoadStringFunction(lua_State* inState)
{
    size_t size = 0;
    const char* text = luaL_checklstring(inState, 1, &size);
    const char* chunkName = luaL_optstring(inState, 2, text);
    const QVString display = lua_isnoneornil(inState, 2) ? QVString("(string)") : DisplayName(chunkName);
    return PushLoadResult(inState, QVScriptChunkLoader::LoadBuffer(inState, text, size, chunkName, display));
}

// load(reader [, chunkname]): the pieces the reader returns until nil or an empty string make
// the text (gathered first, so its first byte is known before anything is parsed).
int LoadFunction(lua_State* inState)
{
    luaL_checktype(inState, 1, LUA_TFUNCTION);
    const char* chunkName = luaL_optstring(inState, 2, "=(load)");
    std::string text;
    for (;;)
    {
        lua_pushvalue(inState, 1);
        lua_call(inState, 0, 1);
        if (lua_isnil(inState, -1))
        {
            lua_pop(inState, 1);
            break;
        }
        if (!lua_isstring(inState, -1))
        {
            lua_pop(inState, 1);
            lua_pushnil(inState);
            lua_pushliteral(inState, "reader function must return a string");
            return 2;
        }
        size_t size = 0;
        const char* piece = lua_tolstring(inState, -1, &size);
        if (size == 0)
        {
            lua_pop(inState, 1);
            break;
        }
        text.append(piece, size);
        lua_pop(inState, 1);
    }
    return PushLoadResult(
        inState, QVScriptChunkLoader::LoadBuffer(inState, text.data(), text.size(), chunkName, DisplayName(chunkName)));
}

// The Lua-file searcher of "require": each template of package.path with "?" replaced by the
// module name (dots as folder separators); the first file of the game's folders that opens is
// loaded.
int SearchLuaModule(lua_State* inState)
{
    const char* name = luaL_checkstring(inState, 1);
    lua_getglobal(inState, "package");
    if (lua_istable(inState, -1))
        lua_getfield(inState, -1, "path");
    const char* templates = lua_isstring(inState, -1) ? lua_tostring(inState, -1) : nullptr;
    if (!templates)
        return luaL_error(inState, "'package.path' must be a string");
    std::string module(name);
    for (char& c : module)
    {
        if (c == '.')
            c = '/';
    }
    std::string tried;
    const std::string paths(templates);
    for (size_t begin = 0; begin <= paths.size();)
    {
        size_t end = paths.find(';', begin);
        if (end == std::string::npos)
            end = paths.size();
        std::string file = paths.substr(begin, end - begin);
        begin = end + 1;
        if (file.empty())
            continue;
        for (size_t at = file.find('?'); at != std::string::npos; at = file.find('?', at + module.size()))
            file.replace(at, 1, module);
        // package.path is the scripts' to change: a template that leads outside the game's
        // folders finds nothing there.
        if (!QVIsInGameFolders(QVString(file)))
        {
            tried += "\n\tno file '" + file + "' (not a path of the game's folders)";
            continue;
        }
        FILE* probe = OpenScriptFile(QVString(file));
        if (!probe)
        {
            tried += "\n\tno file '" + file + "'";
            continue;
        }
        std::fclose(probe);
        if (QVScriptChunkLoader::LoadFile(inState, QVString(file)) != 0)
            return luaL_error(inState, "error loading module '%s' from file '%s':\n\t%s", name, file.c_str(),
                              lua_tostring(inState, -1));
        return 1;
    }
    lua_pushlstring(inState, tried.data(), tried.size());
    return 1;
}
} // namespace

int QVScriptChunkLoader::LoadFile(lua_State* inState, const QVString& inLogicalPath)
{
    FileReader reader;
    reader.mpFile = OpenScriptFile(inLogicalPath);
    if (!reader.mpFile)
    {
        lua_pushfstring(inState, "cannot open %s: %s", inLogicalPath.c_str(), std::strerror(errno));
        return LUA_ERRFILE;
    }
    int first = std::getc(reader.mpFile);
    if (first == LUA_SIGNATURE[0])
    {
        std::fclose(reader.mpFile);
        return Refuse(inState, inLogicalPath);
    }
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

int QVScriptChunkLoader::LoadBuffer(lua_State* inState, const char* inBytes, size_t inSize, const char* inChunkName,
                                    const QVString& inDisplayName)
{
    if (IsPrecompiled(inBytes, inSize))
        return Refuse(inState, inDisplayName);
    return luaL_loadbuffer(inState, inBytes, inSize, inChunkName);
}

void QVScriptChunkLoader::Install(lua_State* inState)
{
    lua_register(inState, "loadfile", &LoadFileFunction);
    lua_register(inState, "dofile", &DoFileFunction);
    lua_register(inState, "loadstring", &LoadStringFunction);
    lua_register(inState, "load", &LoadFunction);
    // package.loaders[2] is Lua's own searcher of Lua files, which would load precompiled ones.
    lua_getglobal(inState, "package");
    if (lua_istable(inState, -1))
    {
        lua_getfield(inState, -1, "loaders");
        if (lua_istable(inState, -1))
        {
            lua_pushcfunction(inState, &SearchLuaModule);
            lua_rawseti(inState, -2, 2);
        }
        lua_pop(inState, 1);
    }
    lua_pop(inState, 1);
}
