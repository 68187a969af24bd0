#pragma once

#include "runtime/text/QVString.h"

// Opening a folder in the file manager and a web page in the browser, for scripts. The desktop's
// opener is started with an argument vector, never through a command shell.

// Opens an existing folder; anything else (a missing path, a file) is reported and not opened.
void QVOpenExplorer(const QVString& inPath);
// Opens inURL when it starts with "http://" or "https://" (case-sensitive) and holds no blanks
// or control characters; anything else is reported as a bad URL and not opened.
void QVOpenWebBrowser(const QVString& inURL);
