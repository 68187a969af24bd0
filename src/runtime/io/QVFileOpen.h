#pragma once

#include "runtime/text/QVString.h"

#include <fstream>

// Opens inFile on a logical path ("\" separators, names matched without regard to case): the
// one place where the file streams reach the file system. The file is opened for reading and
// writing in binary mode (the text streams translate line ends themselves, so that files stay
// byte-compatible with the Windows text mode). Without inTruncate the file must exist; with it
// the file is created or emptied. A file that exists but cannot be written (read-only content)
// is opened for reading only, so that readers still get it. Folders never open. On failure
// inFile is left closed in the failed state.
bool QVOpenFileStream(std::fstream& inFile, const QVString& inLogicalPath, bool inTruncate);
