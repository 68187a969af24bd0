#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/io/QVFilePath.h"
#include "runtime/text/QVString.h"

#include <cstdint>

// The engine's file and folder services. Paths are logical: backslash separators, relative to
// the working folder unless absolute. Names are found case-insensitively when the exact name is
// missing, as on Windows. Folder names passed to the listing functions end with "\". Failures
// are reported and the function returns its failure value; nothing keeps state, so every
// function may be called from any thread.

// Appends an entry for every file of inFolder whose size is not 0 (folders and empty files are
// never listed), in byte order of the names. The entry's path is inFolder + the name, with its
// times and size. Returns false for an empty folder name or a folder that cannot be searched.
bool QVListDirectory(const QVString& inFolder, QVArray<QVFilePath>& ioEntries);
// As QVListDirectory, appending inFolder + file name texts.
bool QVListFileNames(const QVString& inFolder, QVArray<QVString>& ioNames);
// Appends inFolder + name + "\" for every subfolder of inFolder (never "." or "..").
bool QVListSubdirectories(const QVString& inFolder, QVArray<QVString>& ioNames);
// Appends the full path of every listed file written later than inSince and returns the latest
// such time, or inSince when nothing is newer; the caller passes the result back next time.
int64_t QVGetFilesModifiedSince(const QVString& inFolder, QVArray<QVString>& ioPaths, int64_t inSince);
// Fills outEntry with the parsed path, times and size of the file at inPath. The entry starts
// as empty names, both times the current time and size 0; an empty path returns true with those
// values. A file that cannot be opened is reported and gives false; a failed time or size query
// is reported, leaves that value 0 and gives false.
bool QVGetFileData(const QVString& inPath, QVFilePath& outEntry);
// True when inPath names an existing entry that is not a folder.
bool QVFileExists(const QVString& inPath);
// Deletes every listed file of inFolder (QVDeleteFile, last first), then logs
// "Directory Cleaned: " + inFolder. Empty files and subfolders stay.
void QVCleanDirectory(const QVString& inFolder);
// Creates one folder; an existing one is no error. Missing parents are not created.
void QVMakeDirectory(const QVString& inPath);
// Moves a file (or renames a folder). With inOverwrite an existing destination file is deleted
// first; without it an existing destination file is left alone, the error line
// "QVMoveFile failed to delete existing file: " + destination is written and false returned.
// Logs "Move file succeeded: ..." or reports "Move file failed: ...".
bool QVMoveFile(const QVString& inSource, const QVString& inDestination, bool inOverwrite);
// Copies a file; without inOverwrite an existing destination makes it fail. Reports
// "Copy file failed: ..." on failure; logs nothing on success.
void QVCopyFile(const QVString& inSource, const QVString& inDestination, bool inOverwrite);
// Deletes a file. Logs "Delete file succeeded:" + path or reports "Delete file failed: ...".
void QVDeleteFile(const QVString& inPath);
// True when inName is not empty and holds none of  " * / : < > ? |  (backslash is allowed).
bool QVIsValidFileName(const QVString& inName);
// Keeps inCount numbered copies of inPath before it is overwritten: copy n - 1 becomes copy n,
// from inCount down to 1, and the file itself becomes copy 1 ("Save.lua" -> "Save.001.lua").
// Does nothing for a path that already carries a number, an invalid file name, or a path with a
// ".." part (reported: a backup never reaches outside the file's folder).
void QVBackupFile(const QVString& inPath, int32_t inCount);
// The working folder as a logical path (backslashes), without a trailing separator; on failure
// a report and an empty string.
QVString QVGetWorkingDirectoryName();
