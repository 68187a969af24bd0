#pragma once

// The precompiled header of the binding files: luabind and the engine's converters are most of
// what each binding file compiles.
#include <lua.hpp>
#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>

#include "runtime/script/QVScriptConverters.h"
