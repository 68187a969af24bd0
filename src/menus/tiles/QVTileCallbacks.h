#pragma once

#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVString.h"

#include <cstdint>

// The script values a tile calls back: the sixteen callbacks its definition names ("OnClick" ..
// "GetValidDragPosition") and the members of its script instance the engine calls by name
// ("InputEvent", "UpdateScrollTable", "Setup", "OnEngineDestruction").
//
// A value runs only when it is a Lua function. Nil (or nothing) is skipped silently; a boolean
// is skipped where the caller does not use booleans itself. Any other value is reported once
// per tile and callback, then skipped. A call that raises a Lua error is reported by the script
// layer; the callback is then dropped with one more report, so a failing callback that runs every
// frame (a hover, the scroll table) reports once instead of filling the log, and the tile goes
// on. Gameplay thread only.
class QVTileCallbacks
{
public:
    enum Callback : int32_t
    {
        QV_ON_CLICK,
        QV_ON_CLICK_CONTEXT,
        QV_ON_OFF_CLICK,
        QV_SET_STATE,
        QV_ON_ENTER,
        QV_ON_LEAVE,
        QV_CAN_DRAG,
        QV_ON_PICKUP_TILE,
        QV_ON_HOVER,
        QV_ON_HOVER_EXIT,
        QV_ON_DRAG_TILE,
        QV_ON_DRAG_HOVER,
        QV_ON_DRAG_HOVER_EXIT,
        QV_CAN_DROP_TILE,
        QV_ON_DROP_TILE,
        QV_GET_VALID_DRAG_POSITION,
        // The instance's members, looked up on the instance at each call.
        QV_INPUT_EVENT,
        QV_UPDATE_SCROLL_TABLE,
        QV_SETUP,
        QV_ON_ENGINE_DESTRUCTION,
        QV_COUNT
    };
    static constexpr int32_t QV_DEFINITION_COUNT = QV_INPUT_EVENT;

    // The script name of a callback or member.
    static const char* GetName(int32_t inCallback);

    // Stores each callback's value of the definition unchanged (nil when missing) and forgets
    // earlier reports and failures.
    void Read(const QVScriptVar& inDefinition);
    // Every value released.
    void Clear();
    // The stored value of a definition callback.
    const QVScriptVar& GetValue(int32_t inCallback) const { return mValues[inCallback]; }
    // The stored value is a function that has not failed.
    bool IsCallable(int32_t inCallback) const;

    // Calls the definition callback with the arguments; its first result, or an empty value
    // when it did not run or failed. inTile names the tile in reports.
    template <typename... Args>
    QVScriptVar Call(const QVString& inTile, int32_t inCallback, const Args&... inArgs)
    {
        if (!Runnable(inTile, inCallback, mValues[inCallback]))
            return QVScriptVar();
        return Checked(inTile, inCallback, QVScript::CallFunction(mValues[inCallback], inArgs...));
    }
    // The same for a member of the instance, called as a method (the instance first).
    template <typename... Args>
    QVScriptVar CallMember(const QVString& inTile, const QVScriptVar& inInstance, int32_t inMember,
                           const Args&... inArgs)
    {
        const QVScriptVar member = inInstance.IsTable() ? inInstance.GetTableValue(GetName(inMember)) : QVScriptVar();
        if (!Runnable(inTile, inMember, member))
            return QVScriptVar();
        return Checked(inTile, inMember, QVScript::CallFunction(member, inInstance, inArgs...));
    }
    // A boolean result: true only when the call ran and answered true.
    template <typename... Args>
    bool CallForBool(const QVString& inTile, int32_t inCallback, const Args&... inArgs)
    {
        const QVScriptVar result = Call(inTile, inCallback, inArgs...);
        return result.IsBool() && result.AsBool(false);
    }
    // A stored boolean is used directly; else the boolean result of the call.
    template <typename... Args>
    bool AskBool(const QVString& inTile, int32_t inCallback, const Args&... inArgs)
    {
        if (mValues[inCallback].IsBool())
            return mValues[inCallback].AsBool(false);
        return CallForBool(inTile, inCallback, inArgs...);
    }

private:
    // The value is a function that has not failed; reports once a value that is neither nil,
    // a boolean nor a function.
    bool Runnable(const QVString& inTile, int32_t inCallback, const QVScriptVar& inValue);
    // An empty result is a failed call: reported once, and the callback is not called again.
    QVScriptVar Checked(const QVString& inTile, int32_t inCallback, QVScriptVar inResult);

    QVScriptVar mValues[QV_DEFINITION_COUNT];
    uint32_t mReported = 0;
    uint32_t mFailed = 0;
};
