/*
 * Puts the menus' questions to the scripts' control object and turns the answers into plain
 * numbers and vectors. Create has to succeed first: until then mControl is empty and the queries
 * return zero without calling a script.
 */
#include "menus/system/QVMenuControl.h"

void QVMenuControl::Create(const QVScriptVar& inGlobals)
{
    // Dropping the old instance first means a failed second Create leaves no control, though the
    // repeat settings keep their last values.
    mControl = QVScriptVar();
    const QVScriptVar controlClass = inGlobals.IsTable() ? inGlobals.GetTableValue("QVControl") : QVScriptVar();
    if (!controlClass.IsTable())
        return;
    mControl = controlClass.CallMethod("New");
    if (!mControl.IsTable())
    {
        // The queries test only for an empty value, so an answer that is not a table must be
        // cleared or they would call methods on it.
        mControl = QVScriptVar();
        return;
    }
    // Each current value is its own fallback, so a field the script leaves out changes nothing.
    mTapRepeatMin = mControl.GetFloat("ControllerTapRepeatMin", mTapRepeatMin);
    mTapRepeatMax = mControl.GetFloat("ControllerTapRepeatMax", mTapRepeatMax);
    mTapRepeatSpeedMin = mControl.GetFloat("ControllerTapRepeatSpeedMin", mTapRepeatSpeedMin);
    mTapRepeatSpeedMax = mControl.GetFloat("ControllerTapRepeatSpeedMax", mTapRepeatSpeedMax);
}

float QVMenuControl::AsAction(const QVScriptVar& inAnswer)
{
    return inAnswer.IsNumber() ? static_cast<float>(inAnswer.AsDouble(0.0)) : 0.0f;
}

QVVector QVMenuControl::AsVector(const QVScriptVar& inAnswer)
{
    const QVVector zero(0.0f, 0.0f, 0.0f);
    return inAnswer.IsVector(false) ? inAnswer.AsVector(zero, false) : zero;
}

float QVMenuControl::GetAction(const char* inName) const
{
    return mControl.IsEmpty() ? 0.0f : AsAction(mControl.CallMethod("GetAction", inName));
}

float QVMenuControl::GetSpecialAction(const char* inName) const
{
    return mControl.IsEmpty() ? 0.0f : AsAction(mControl.CallMethod("GetSpecialAction", inName));
}

QVVector QVMenuControl::GetCompoundAction(const char* inName) const
{
    return mControl.IsEmpty() ? QVVector(0.0f, 0.0f, 0.0f) : AsVector(mControl.CallMethod("GetCompoundAction", inName));
}

QVVector QVMenuControl::GetCompoundAction(const char* inName, float inSeconds) const
{
    return mControl.IsEmpty() ? QVVector(0.0f, 0.0f, 0.0f)
                              : AsVector(mControl.CallMethod("GetCompoundAction", inName, inSeconds));
}

void QVMenuControl::ResetControllerActivate() const
{
    if (!mControl.IsEmpty())
        mControl.CallMethod("GetAction", "MENU_ACTIVATE_CONTROLLER", 0, true);
}
