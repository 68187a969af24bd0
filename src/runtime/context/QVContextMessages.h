#pragma once

#include "runtime/core/QVEnum.h"

// The message types that every context handles in its base handler.

// Reloads all of the context's scripts. No arguments.
QV_ENUM(MSG_RELOAD_SCRIPTS);
// Stores one option in the context's "Options" table, then applies the options.
// Argument 0: the option as a named free value (QVScriptFreeVar).
QV_ENUM(QV_MSG_UPDATE_OPTION);
// Forces the view size; a zero vector gives the options' or the screen's size back.
// Argument 0: width, height, 0 (QVVector).
QV_ENUM(QV_MSG_FORCE_VIEW_SIZE);
// Turns the profiler and the debug values on or off. Argument 0: bool.
QV_ENUM(QV_MSG_TOGGLE_DEBUG_INFO);
