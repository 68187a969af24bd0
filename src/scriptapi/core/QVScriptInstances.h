#pragma once

// How the gameplay bindings hand entities to scripts: as their script instance tables, nil for
// none. Binding files only: luabind's objects are part of the signatures.

#include "runtime/containers/QVArray.h"

#include <luabind/object.hpp>

class QVEntity;
class QVGameplayContext;

// The calling thread's context as the gameplay context; null on another context's thread.
QVGameplayContext* QVGetScriptGameplay();
// A nil value of the state (a luabind object made from luabind::nil would be taken for an
// instance of an unregistered class).
luabind::object QVScriptNil(lua_State* inState);
// The script table of an entity, or nil.
luabind::object QVScriptInstanceOf(lua_State* inState, const QVEntity* inEntity);
// A new table of the entities' script tables at 1..n (entities without one are left out).
luabind::object QVScriptInstancesOf(lua_State* inState, const QVArray<QVEntity*>& inEntities);
// The entity a script instance (or its "Engine") refers to; null for nil and other values.
QVEntity* QVEntityOfScript(const luabind::object& inValue);
