#pragma once

#include "runtime/text/QVString.h"

// Paths that come from players, scripts, mods or files (not from the engine's own code) must
// stay inside the game's folders. These are the checked forms of the services scripts reach.

// True when a part of the path between separators ("\" or "/") is "..".
bool QVHasParentReference(const QVString& inPath);
// True for a non-empty relative path that cannot leave the folder it is taken from: no leading
// separator, no drive or other ":", and no ".." part (either separator counts).
bool QVIsSafeRelativePath(const QVString& inPath);
// True for a path of the game's folders: it passes QVIsSafeRelativePath, and what it names (the
// nearest existing part of it, its links followed) lies inside the working folder, where every
// folder of the game is. Scripts and mods reach files (io.open, System.OpenExplorer, the custom
// cursor) only through this check.
bool QVIsInGameFolders(const QVString& inPath);
// True for a name that can stand as one file or folder name inside a game folder: not empty, no
// separator ("\" or "/"), no control character, none of QVIsValidFileName's refused characters,
// not "." or "..".
// Names from players, scripts, mods or files become file names only after this check.
bool QVIsPlainFileName(const QVString& inName);
// Writes a script data file (the text of a ".lua" file) for the scripts' "QVSaveLuaDataFile":
// the path must pass QVIsSafeRelativePath and end in ".lua", else it is refused with a report.
// The text goes to a temporary file beside it that then replaces the file, so a failed write
// never leaves half a file. Returns true when the file was written.
bool QVWriteDataFileChecked(const QVString& inPath, const QVString& inText);
// QVMoveFile for outside names: both paths must pass QVIsSafeRelativePath, else the move is
// refused with a report and false is returned.
bool QVMoveFileChecked(const QVString& inSource, const QVString& inDestination, bool inOverwrite);
// QVCopyFile for outside names, checked as QVMoveFileChecked.
void QVCopyFileChecked(const QVString& inSource, const QVString& inDestination, bool inOverwrite);
