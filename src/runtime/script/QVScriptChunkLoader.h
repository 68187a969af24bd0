#pragma once

#include "runtime/text/QVString.h"

#include <cstddef>

struct lua_State;

// Every chunk that a Lua state of the engine loads, engine side or script side, from a file or
// from text, comes through here. Lua 5.1 runs precompiled chunks without verifying them, and
// crafted bytecode escapes the interpreter: a chunk whose first byte is Lua's binary signature
// byte (ESC) is refused with a report naming its file (or chunk), and never reaches Lua's
// loader. Scripts are loaded from source only.
class QVScriptChunkLoader
{
public:
    // The load status of a refused precompiled chunk: the refusal is reported already and its
    // message is on the stack, as a Lua load error's would be.
    static constexpr int QV_LOAD_REFUSED = 100;

    // Loads a script file as Lua's own file loader does (a first line starting with "#" is
    // skipped, the messages "cannot open <name>: <reason>" and "cannot read <name>: <reason>"),
    // with the chunk named "@" + the logical path so messages and traces show the engine's path.
    // Pushes the chunk (status 0) or the message (a Lua load status or QV_LOAD_REFUSED).
    static int LoadFile(lua_State* inState, const QVString& inLogicalPath);
    // Loads text held in memory under inChunkName (Lua's chunk-name rules); inDisplayName names
    // it in a refusal. Pushes the chunk or the message, as LoadFile.
    static int LoadBuffer(lua_State* inState, const char* inBytes, size_t inSize, const char* inChunkName,
                          const QVString& inDisplayName);
    // Replaces the standard loaders that scripts call with ones that take the engine's logical
    // paths and refuse precompiled chunks: "loadfile", "dofile", "loadstring", "load", and the
    // Lua-file searcher of "require" (package.loaders[2]).
    static void Install(lua_State* inState);
};
