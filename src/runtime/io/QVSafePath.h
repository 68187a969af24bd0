#pragma once

#include "runtime/text/QVString.h"

// Paths that come from players, scripts, mods or files (not from the engine's own code) must
// stay inside the game's folders. These are the checked forms of the services scripts reach.

// True when a part of the path between separators ("\" or "/") is "..".
bool QVHasParentReference(const QVString& inPath);
// True for a non-empty relative path that cannot leave the folder it is taken from: no leading
// separator, no drive or other ":", and no ".." part (either separator counts).
bool QVIsSafeRelativePath(const QVString& inPath);
// QVMoveFile for outside names: both paths must pass QVIsSafeRelativePath, else the move is
// refused with a report and false is returned.
bool QVMoveFileChecked(const QVString& inSource, const QVString& inDestination, bool inOverwrite);
// QVCopyFile for outside names, checked as QVMoveFileChecked.
void QVCopyFileChecked(const QVString& inSource, const QVString& inDestination, bool inOverwrite);
