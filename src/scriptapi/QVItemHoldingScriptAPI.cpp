#include "scriptapi/QVScriptAPIParts.h"

#include <luabind/luabind.hpp>

// The script class QVSystemItemHoldingComponent: placeholder until its methods are bound.
luabind::scope QVBindItemHoldingClass() { return luabind::scope(); }
