#pragma once

// How a sensor object's result reaches scripts: as the script's own copy, never a pointer into
// a sensor that the script may outlive. Binding files only: luabind's objects are part of the
// signature.

#include <luabind/object.hpp>

struct QVSenseResult;

// A new QVSystemSenseResult holding a copy of the result; nil for none.
luabind::object QVScriptSenseResultOf(lua_State* inState, const QVSenseResult* inResult);
