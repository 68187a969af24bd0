#include "scriptapi/QVScriptAPIParts.h"

#include <luabind/luabind.hpp>

// The component getters: placeholder until they are bound.
luabind::scope QVBindComponentGlobals() { return luabind::scope(); }
