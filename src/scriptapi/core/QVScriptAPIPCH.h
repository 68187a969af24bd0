#pragma once

// The precompiled header of the binding files: luabind and the engine's converters (entities
// held through checked handles among them) are most of what each binding file compiles.
#include <lua.hpp>
#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>

#include "entities/entity/QVScriptEntityHandle.h"
#include "runtime/script/QVScriptConverters.h"
