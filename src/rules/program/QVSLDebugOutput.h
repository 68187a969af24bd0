#pragma once

#include "runtime/text/QVString.h"

#include <functional>

// The debugger output channel of the rule language: the Print rules write their lines here and
// nowhere else (never to the log). Windows shows this text only to an attached debugger; here a
// text goes to the standard error stream while a debugger is attached, and is dropped otherwise.
// A sink installed with QVSLSetDebugOutputSink receives every text instead (tests, tools).
void QVSLWriteDebugOutput(const QVString& inText);

using QVSLDebugOutputSink = std::function<void(const QVString& inText)>;
// Installs the receiver of every debugger-output text; an empty sink restores the default.
void QVSLSetDebugOutputSink(QVSLDebugOutputSink inSink);
