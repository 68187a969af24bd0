// The calls of QVScriptVar: the value itself as a function, and functions looked up by name.
#include "runtime/script/QVScriptVar.h"

#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVLuaAccess.h"
#include "runtime/script/QVLuaStackGuard.h"

#include <luabind/luabind.hpp>

#include <exception>

QVScriptVar QVScriptVar::CallFunction() const
{
    return QVScript::CallWithArguments("QVScriptVar::CallFunction", *this, nullptr, 0);
}

// Calls the function stored under inName in this table, with this table as the first argument when
// inPassSelf is set. A value that is not a table, a missing function and a failed call give the
// same empty result, so callers cannot tell them apart.
QVScriptVar QVScriptVar::CallMember(const char* inName, bool inPassSelf, const QVScriptArg* inArguments,
                                    int32_t inCount) const
{
    if (!IsTable())
        return QVScriptVar();
    // No path below pops what it pushed, so restoring the stack is left to this guard.
    QVLuaStackGuard guard(mpState);
    if (!PushField(inName) || lua_type(mpState, -1) != LUA_TFUNCTION)
        return QVScriptVar();
    try
    {
        const int count = inCount + (inPassSelf ? 1 : 0);
        // Lua does not grow its stack on pushes from C, so room is claimed first: three arguments
        // plus self ask for 4 + 2 = 6 slots.
        if (!lua_checkstack(mpState, count + 2))
        {
            QVScriptError(QVString("QVScriptVar::CallMember: too many arguments for the Lua stack"));
            return QVScriptVar();
        }
        // Self has to go before the other arguments, as in a Lua call written with a colon.
        if (inPassSelf)
            Push(mpState);
        for (int32_t index = 0; index < inCount; ++index)
            inArguments[index].Push(mpState);
        if (QVLuaProtectedCall(mpState, count, 1) != 0)
        {
            QVScript::HandleLuaError(luabind::error(mpState));
            return QVScriptVar();
        }
        // One result was requested, so a function that returns nothing leaves nil here. The value
        // is taken before the guard goes out of scope.
        return QVScriptVar(mpState, -1);
    }
    catch (const luabind::error& error)
    {
        QVScript::HandleLuaError(error);
    }
    catch (const std::exception& exception)
    {
        QVScriptError(QVString(exception.what()));
    }
    return QVScriptVar();
}

QVScriptVar QVScriptVar::CallSaveLuaDataFile(const char* inFileName, const QVScriptVar& inTable) const
{
    return CallMemberFunction("QVSaveLuaDataFile", inFileName, inTable);
}

QVScriptVar QVScriptVar::CallOnDownloadComplete(const char* inURL, const char* inDestination, bool inSucceeded) const
{
    return CallMemberFunction("OnDownloadComplete", inURL, inDestination, inSucceeded);
}
