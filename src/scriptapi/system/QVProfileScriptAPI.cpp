#include "scriptapi/core/QVScriptAPIParts.h"

#include "game/QVGameplayContext.h"
#include "game/QVPlayerProfile.h"
#include "game/services/QVGameSubsystems.h"
#include "game/services/QVProfileInterface.h"
#include "runtime/core/QVLog.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"
#include "scriptapi/core/QVScriptInstances.h"
#include "shell/QVInput.h"

#include <luabind/luabind.hpp>

// The Profile namespace (the player profile's options, key bindings and gamepad bindings, each
// getter answering the profile's own table) and the Input namespace (the gamepad's vibration).

namespace
{
// The table getters and the clearers of one of the profile's three tables.
using Getter = QVScriptVar (QVPlayerProfile::*)(QVScript&);
using Clearer = void (QVPlayerProfile::*)(QVScript&);

// The gameplay context with its script state; null outside the gameplay state.
QVGameplayContext* Gameplay()
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    return gameplay && gameplay->GetScript() ? gameplay : nullptr;
}

QVPlayerProfile& Profile(QVGameplayContext& ioGameplay)
{
    return ioGameplay.GetSubsystems().GetProfile().GetPlayerProfile();
}

template <Getter Get>
luabind::object GetTable()
{
    QVGameplayContext* gameplay = Gameplay();
    if (!gameplay)
        return luabind::object();
    return (Profile(*gameplay).*Get)(*gameplay->GetScript()).CopyLuaObject();
}

// One entry of the table set (nil removes it), then the current options rebuilt unsaved. A
// name that is not a string changes nothing.
template <Getter Get, bool LogChange>
void SetEntry(const luabind::object& inName, const luabind::object& inValue)
{
    QVGameplayContext* gameplay = Gameplay();
    if (!gameplay || luabind::type(inName) != LUA_TSTRING)
        return;
    QVScriptVar table = (Profile(*gameplay).*Get)(*gameplay->GetScript());
    const QVScriptVar value(inValue);
    table.SetTableValue(QVScriptVar(inName), value);
    gameplay->GetSubsystems().GetProfile().BuildCurrentOptions(*gameplay, false);
    if (LogChange)
        QVLog::Write("Change Option: ", QVScriptVar(inName).ToString(), ":\t", value.ToString());
}

template <Clearer Clear, bool Save>
void ClearTable()
{
    QVGameplayContext* gameplay = Gameplay();
    if (!gameplay)
        return;
    (Profile(*gameplay).*Clear)(*gameplay->GetScript());
    gameplay->GetSubsystems().GetProfile().BuildCurrentOptions(*gameplay, Save);
}

// The namespace's functions, each one of the three tables' getter, setter or clearer.
using P = QVPlayerProfile;

luabind::object QVProfileGetOptions()
{
    return GetTable<&P::GetOptions>();
}

void QVProfileSetOption(const luabind::object& inName, const luabind::object& inValue)
{
    SetEntry<&P::GetOptions, true>(inName, inValue);
}

void QVProfileClearOptions()
{
    ClearTable<&P::ClearOptions, true>();
    QVLog::Write("Clear Options");
}

luabind::object QVProfileGetKeyBindings()
{
    return GetTable<&P::GetKeyBindings>();
}

void QVProfileSetKeyBinding(const luabind::object& inName, const luabind::object& inValue)
{
    SetEntry<&P::GetKeyBindings, false>(inName, inValue);
}

void QVProfileClearKeyBindings()
{
    ClearTable<&P::ClearKeyBindings, false>();
}

luabind::object QVProfileGetGamepadBindings()
{
    return GetTable<&P::GetGamepadBindings>();
}

void QVProfileSetGamepadBinding(const luabind::object& inName, const luabind::object& inValue)
{
    SetEntry<&P::GetGamepadBindings, false>(inName, inValue);
}

void QVProfileClearGamepadBindings()
{
    ClearTable<&P::ClearGamepadBindings, false>();
}

void QVProfileOnUpdate()
{
    if (QVGameplayContext* gameplay = Gameplay())
        gameplay->GetSubsystems().GetProfile().BuildCurrentOptions(*gameplay, true);
}
} // namespace

luabind::scope QVBindProfileNamespace()
{
    return luabind::namespace_("Profile")[(
        luabind::def("GetOptions", &QVProfileGetOptions), luabind::def("SetOption", &QVProfileSetOption),
        luabind::def("ClearOptions", &QVProfileClearOptions), luabind::def("GetKeyBindings", &QVProfileGetKeyBindings),
        luabind::def("SetKeyBinding", &QVProfileSetKeyBinding),
        luabind::def("ClearKeyBindings", &QVProfileClearKeyBindings),
        luabind::def("GetGamepadBindings", &QVProfileGetGamepadBindings),
        luabind::def("SetGamepadBinding", &QVProfileSetGamepadBinding),
        luabind::def("ClearGamepadBindings", &QVProfileClearGamepadBindings),
        luabind::def("OnUpdate", &QVProfileOnUpdate))];
}

luabind::scope QVBindInputNamespace()
{
    return luabind::namespace_("Input")[(luabind::def("SetVibration", &QVSetVibration))];
}
