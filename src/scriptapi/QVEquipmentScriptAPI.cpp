#include "scriptapi/QVScriptAPIParts.h"

#include <luabind/luabind.hpp>

// The script classes QVSystemPlayerEquipment, QVSystemPlayerEnergy and QVSystemPlayerStats:
// placeholders until their methods are bound.
luabind::scope QVBindEquipmentClasses() { return luabind::scope(); }
luabind::scope QVBindPlayerStatsClass() { return luabind::scope(); }
