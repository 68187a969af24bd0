#include "scriptapi/QVScriptAPIParts.h"

#include <luabind/luabind.hpp>

// The script class QVSystemInventory: placeholder until its methods are bound.
luabind::scope QVBindInventoryClass() { return luabind::scope(); }
