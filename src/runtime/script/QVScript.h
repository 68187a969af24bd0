#pragma once

#include "runtime/script/QVScriptArg.h"
#include "runtime/text/QVString.h"

#include <cstdint>

struct lua_State;
class QVScriptVar;
namespace luabind
{
class error;
}

// The error function of every protected call that luabind makes: replaces the error value by
// "Lua error:\n" + message + "\n\nStack trace:\n" + the script stack at the point of the error,
// and returns that one value. The message is the error value when it is a string or a number
// (converted in place); any other value gives no message text.
int QVLuaErrorHandler(lua_State* inState);

// The holder of one context's Lua 5.1 state and its script operations: running files and text,
// the globals, calls into scripts and the handling of Lua errors. A holder and its state are
// used on the thread of the context that owns them; nothing here takes a lock.
//
// A failure never propagates into engine code: it is reported through QVScriptError and the
// operation answers false or an empty variable. Every operation leaves the Lua stack as high as
// it found it.
class QVScript
{
public:
    QVScript() = default;
    // Closes the state.
    ~QVScript();
    QVScript(const QVScript&) = delete;
    QVScript& operator=(const QVScript&) = delete;

    // Creates the state when there is none: Lua's own state with a panic function that writes
    // "PANIC: unprotected error in call to Lua API (...)" to stderr, all standard libraries
    // (base, package, table, io, os, string, math, debug) and luabind. The standard "loadfile"
    // and "dofile" take the engine's logical paths, as RunFile does; those and "loadstring",
    // "load" and "require" refuse precompiled chunks (QVScriptChunkLoader); the state is then
    // confined to the game's folders (QVScriptSandbox). Answers whether a new state was made.
    bool Open();
    // Closes the state (every script value of it becomes invalid); nothing when there is none.
    void Close();
    lua_State* GetState() const { return mpState; }

    // Loads the file as a chunk named by its logical path and runs it without arguments.
    // False after a reported error (a missing file, a precompiled chunk, a syntax error, a
    // script error).
    bool RunFile(QVString inPath);
    // Loads the text as a chunk named by the text itself and runs it.
    bool RunString(const char* inText);

    // A new empty table of this state.
    QVScriptVar NewTable();
    QVScriptVar GetGlobals();
    // globals[name], nil when absent.
    QVScriptVar GetGlobal(const char* inName);
    // globals["QVClasses"][name]; empty, without a report, when "QVClasses" is not a table.
    QVScriptVar GetClassTable(const char* inName);

    // One incremental garbage-collection step of the given size.
    void CollectGarbageStep(int32_t inStepSize);
    // The memory the state uses, in whole kilobytes; 0 without a state.
    int32_t GetMemoryKilobytes() const;

    // True when some active level of the Lua call stack runs script code.
    bool HasScriptCode() const { return HasScriptCode(mpState); }
    // One line per active level, innermost first: short source, " ", current line, then
    // ": " + name when Lua knows one, and "\n". Empty without a state or an active level.
    QVString GetStackTrace() const { return GetStackTrace(mpState); }
    static bool HasScriptCode(lua_State* inState);
    static QVString GetStackTrace(lua_State* inState);

    // Reports the error value on top of inState's stack with the Lua error text (the value
    // stays; a number is converted in place).
    static void ReportLuaError(lua_State* inState);
    // Reports the value on top of the error's Lua stack as text (empty unless a string or a
    // number).
    static void HandleLuaError(const luabind::error& inError);
    // Makes QVLuaErrorHandler the error function of luabind's protected calls; a process-wide
    // setting, written with the same value by every context.
    static void InstallErrorHandler();

    // The script holder of the calling thread's current context, through the provider that the
    // context code installs; null without a provider or a current context. The error reporter
    // takes the script stack trace of a report from here.
    using CurrentProvider = QVScript* (*)();
    static void SetCurrentProvider(CurrentProvider inProvider);
    static QVScript* GetCurrent();

    // Calls the function held by inFunction with the arguments (converted as QVScriptArg says)
    // and returns its first result: nil when it returned nothing. A variable that is empty or
    // not a function, a script error, an argument that cannot be converted: each is reported
    // through QVScriptError and gives an empty variable.
    template <typename... Args>
    static QVScriptVar CallFunction(const QVScriptVar& inFunction, const Args&... inArgs);

    // The call behind CallFunction. inCaller names the operation in the text of the report for
    // a value that is not a function ("QVScript::CallFunction").
    static QVScriptVar CallWithArguments(const char* inCaller, const QVScriptVar& inFunction,
                                         const QVScriptArg* inArguments, int32_t inCount);

private:
    lua_State* mpState = nullptr;
};

#include "runtime/script/QVScriptVar.h"

template <typename... Args>
QVScriptVar QVScript::CallFunction(const QVScriptVar& inFunction, const Args&... inArgs)
{
    if constexpr (sizeof...(Args) == 0)
    {
        return CallWithArguments("QVScript::CallFunction", inFunction, nullptr, 0);
    }
    else
    {
        const QVScriptArg arguments[] = {QVScriptArg(inArgs)...};
        return CallWithArguments("QVScript::CallFunction", inFunction, arguments, sizeof...(Args));
    }
}
