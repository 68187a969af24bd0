#pragma once

#include "runtime/containers/QVVectorT.h"
#include "runtime/script/QVScriptVar.h"

// The control object of a menu system: the instance the scripts' class "QVControl" makes with its
// "New", asked by action name for every action the menus react to. A missing class, a missing
// method, a failing call or an answer of the wrong kind reads as no action (0, or the zero
// vector), so menus still open, update and close without it. Gameplay thread only.
class QVMenuControl
{
public:
    // The instance of the globals' "QVControl" (empty without one), and its four repeat
    // settings over the defaults.
    void Create(const QVScriptVar& inGlobals);

    // "GetAction"(name): the number, 0 for anything else.
    float GetAction(const char* inName) const;
    // "GetSpecialAction"(name), read as GetAction.
    float GetSpecialAction(const char* inName) const;
    // "GetCompoundAction"(name): a bound vector (a table is not one); else the zero vector.
    QVVector GetCompoundAction(const char* inName) const;
    // "GetCompoundAction"(name, seconds), read the same way.
    QVVector GetCompoundAction(const char* inName, float inSeconds) const;
    // "GetAction"("MENU_ACTIVATE_CONTROLLER", 0, true) after a menu opened or closed in gamepad
    // mode: the scripts' business; the answer is dropped.
    void ResetControllerActivate() const;

    const QVScriptVar& GetObject() const { return mControl; }
    float GetTapRepeatMin() const { return mTapRepeatMin; }
    float GetTapRepeatMax() const { return mTapRepeatMax; }
    float GetTapRepeatSpeedMin() const { return mTapRepeatSpeedMin; }
    float GetTapRepeatSpeedMax() const { return mTapRepeatSpeedMax; }

private:
    static float AsAction(const QVScriptVar& inAnswer);
    static QVVector AsVector(const QVScriptVar& inAnswer);

    QVScriptVar mControl;
    float mTapRepeatMin = 0.0f;
    float mTapRepeatMax = 4.0f;
    float mTapRepeatSpeedMin = 1.0f;
    float mTapRepeatSpeedMax = 0.33f;
};
