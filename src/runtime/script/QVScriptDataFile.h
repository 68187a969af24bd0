#pragma once

#include "runtime/text/QVString.h"

#include <cstddef>
#include <cstdint>

struct lua_State;

// The reader of the game's Lua data files (player profiles, the persistent info, the mods' load
// order, the editor data): a chunk of source that returns one table, run in an empty
// environment. Data files come from the player's folders and from downloaded mods, so a run is
// bounded: it is stopped after QV_INSTRUCTION_LIMIT virtual-machine instructions, when it has
// grown the state by more than QV_MEMORY_LIMIT bytes, or as soon as the game is asked to end
// (SIGTERM, SIGINT) — a `while true do end` never holds the game before its first frame.
//
// A file that exists and gives no table (it does not compile, fails or is stopped while it
// runs, returns something else) is damaged: it is reported, renamed aside to
// "<file>.damaged" (then "<file>.damaged-2" .. "-9", the last one replaced when all are taken)
// so the player's data survives the new file the game writes in its place, and it reads as nil.
// A file stopped because the game is ending is reported and left where it is.
class QVScriptDataFile
{
public:
    static constexpr int64_t QV_INSTRUCTION_LIMIT = 20000000;
    static constexpr size_t QV_MEMORY_LIMIT = 64u * 1024u * 1024u;
    static constexpr int32_t QV_KEPT_COPIES = 9;

    // Registers "QVRunDataFile"(path) in the state: the file's table, or nil (no such file, or
    // a damaged one, reported and kept aside). Scripts call it, so a path outside the game's
    // folders (QVIsInGameFolders) is refused with a report and reads as nil: nothing is read
    // or renamed there.
    static void Install(lua_State* inState);
    // Runs the data file at the logical path and pushes its table or nil (see the class).
    // inInstructionLimit and inMemoryLimit bound the run (the defaults above in the game).
    static void Run(lua_State* inState, const QVString& inLogicalPath, int64_t inInstructionLimit = QV_INSTRUCTION_LIMIT,
                    size_t inMemoryLimit = QV_MEMORY_LIMIT);
    // Runs an already loaded chunk (on top of the stack, replaced by its result or nil) in an
    // empty environment with the limits; false with the reason in outReason when it failed or was
    // stopped (outStoppedForQuit when the game is ending). The fuzz target runs this.
    static bool RunChunk(lua_State* inState, int64_t inInstructionLimit, size_t inMemoryLimit, QVString& outReason,
                         bool& outStoppedForQuit);
    // Renames the file at the logical path aside (see the class); the logical name it was kept
    // under, empty when it could not be renamed.
    static QVString KeepDamagedFile(const QVString& inLogicalPath);
};
