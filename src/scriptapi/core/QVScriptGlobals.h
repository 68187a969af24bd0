#pragma once

#include "runtime/text/QVString.h"

#include <cstdint>

// The engine operations behind the common script interface's global functions.

// Reports the text as a script-interface error: every call shares one report site (source
// file "QVScript"), so once the user silences it later calls only log. The script goes on.
void QVError(const QVString& inText);
// Stores the text under the name in the calling context's debug values while that context's
// debug information is on; nothing otherwise. Null texts count as empty.
void QVDebugTextString(const char* inName, const char* inText);
// The hash-combine step of the Boost hash library over the bytes of the text, each byte taken
// as a signed char: h ^= b + 0x9E3779B9 + (h << 6) + (h >> 2), from h = 0, modulo 2^32; the
// result read as a signed int. A null text hashes as the empty one, to 0.
int32_t QVStringToHash(const char* inText);
// Opens the in-game editor from the next frame on (through QVScriptAPIHooks): Editor().
void QVEnableEditor();
// Editor(true) opens it, Editor(false) closes it.
void QVSetEditorOpen(bool inOpen);
// EditorIsOpen(): whether the editor is shown.
bool QVIsEditorOpen();
