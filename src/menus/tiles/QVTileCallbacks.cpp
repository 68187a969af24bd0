/*
 * Guards the calls from tiles into Lua, so that a wrong or failing script value costs one report
 * and not one per frame. Read copies the definition's values into mValues; a call then passes
 * Runnable before the function runs and Checked after it. The two share a pair of bit masks, one
 * bit per callback, which Read clears for a new definition.
 */
#include "menus/tiles/QVTileCallbacks.h"

#include "runtime/core/QVErrorReporter.h"

namespace
{
// Indexed by the Callback enum, so both must keep the same order.
constexpr const char* kNames[QVTileCallbacks::QV_COUNT] = {
    "OnClick",       "OnClickContext", "OnOffClick",        "SetState",     "OnEnter",
    "OnLeave",       "CanDrag",        "OnPickupTile",      "OnHover",      "OnHoverExit",
    "OnDragTile",    "OnDragHover",    "OnDragHoverExit",   "CanDropTile",  "OnDropTile",
    "GetValidDragPosition", "InputEvent", "UpdateScrollTable", "Setup", "OnEngineDestruction",
};

uint32_t Bit(int32_t inCallback)
{
    // One bit per callback in a uint32_t: QV_COUNT must not exceed 32.
    return 1u << static_cast<uint32_t>(inCallback);
}
} // namespace

const char* QVTileCallbacks::GetName(int32_t inCallback)
{
    return inCallback >= 0 && inCallback < QV_COUNT ? kNames[inCallback] : "";
}

void QVTileCallbacks::Read(const QVScriptVar& inDefinition)
{
    for (int32_t callback = 0; callback < QV_DEFINITION_COUNT; ++callback)
        mValues[callback] = inDefinition.GetTableValue(kNames[callback]);
    mReported = 0;
    mFailed = 0;
}

void QVTileCallbacks::Clear()
{
    for (QVScriptVar& value : mValues)
        value = QVScriptVar();
}

bool QVTileCallbacks::IsCallable(int32_t inCallback) const
{
    // Only indices below QV_DEFINITION_COUNT have a slot in mValues; an instance member such as
    // QV_SETUP must not be asked here.
    return (mFailed & Bit(inCallback)) == 0 && mValues[inCallback].IsFunction();
}

bool QVTileCallbacks::Runnable(const QVString& inTile, int32_t inCallback, const QVScriptVar& inValue)
{
    if ((mFailed & Bit(inCallback)) != 0)
        return false;
    if (inValue.IsFunction())
        return true;
    // A boolean is no error, because AskBool takes a stored one as the answer.
    if (inValue.IsEmpty() || inValue.IsNil() || inValue.IsBool())
        return false;
    if ((mReported & Bit(inCallback)) == 0)
    {
        mReported |= Bit(inCallback);
        QV_REPORT_ERROR("Tile " + inTile + ": " + kNames[inCallback] + " is not a function but " +
                        inValue.GetTypeName() + "; it is not called");
    }
    return false;
}

QVScriptVar QVTileCallbacks::Checked(const QVString& inTile, int32_t inCallback, QVScriptVar inResult)
{
    if (inResult.IsEmpty())
    {
        mFailed |= Bit(inCallback);
        QV_REPORT_ERROR("Tile " + inTile + ": " + kNames[inCallback] + " failed and is not called again");
    }
    return inResult;
}
