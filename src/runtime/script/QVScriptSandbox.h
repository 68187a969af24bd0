#pragma once

struct lua_State;

// What Lua's standard libraries give the scripts of every state, the game's own and the mods'
// alike (mods run in the same states, after the game's scripts, so that they can replace its
// functions). Mods are downloaded: a state keeps what scripts need to compute and to read and
// write the game's files, and loses what reaches the rest of the machine.
//
// Kept: the base library (with the engine's loaders), string, table, math, coroutine; os.clock,
// os.date, os.time, os.difftime; io with its file methods; require of Lua files (searched only
// in the game's folders); debug.traceback and debug.getinfo. The game's scripts use none of the
// removed functions; the engine's script interface (luabind, the error handler, the data-file
// reader) is native code and needs none of them.
// Removed: running programs (os.execute, io.popen), ending the process (os.exit), loading
// native code (package.loadlib, the C searchers of require, package.cpath), changing the
// process (os.setlocale, os.getenv, os.tmpname, io.tmpfile), files by any path (os.remove,
// os.rename) and the debug functions that reach the registry, upvalues, locals and hooks.
// Confined: io.open, io.lines, io.input and io.output take only paths of the game's folders
// (QVIsInGameFolders, the engine's logical paths); any other path is refused with a report and
// the function answers nil and a message, as for a file that cannot be opened. loadfile and
// dofile are confined the same way (loadfile answers nil and the message, dofile raises it), and
// require's searcher skips the templates of package.path that lead outside those folders.
// Checked: a file's write answers nil, the message and the error number once the stream failed to
// take its bytes (its error flag), and a file's close (file:close, io.close(file)) writes and syncs
// what the file holds first and answers the same way when that fails: on a full disk the script
// learns that its file was not written.
class QVScriptSandbox
{
public:
    static void Confine(lua_State* inState);
};
