#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Files and folders. Every path argument is a logical path, resolved by QVOSResolvePath. Every
// operation returns 0 on success or an errno value. Times are file times (QVOSTime.h).
//
// Linux keeps no creation time that can be set or relied on (ext4's birth time is not set by
// copies or restores, and several file systems lack it), so the creation time reported here is
// the last modification time: a file rewritten in place reports the time of that write.

struct QVOSFileInfo
{
    std::string name;           // the entry's name as stored, without folder
    bool isDirectory = false;
    uint64_t size = 0;          // bytes; 0 for folders
    int64_t creationTime = 0;   // the modification time (see above)
    int64_t lastWriteTime = 0;
};

// The entries of a folder except "." and "..", sorted by name in byte order. Symbolic links are
// followed; a dangling link is listed as an empty file.
int QVOSListFolder(const std::string& inFolder, std::vector<QVOSFileInfo>& outEntries);
// The entry at inPath (links followed).
int QVOSGetFileInfo(const std::string& inPath, QVOSFileInfo& outInfo);

// An open file for reading its times and size.
class QVOSReadFile
{
public:
    QVOSReadFile() = default;
    ~QVOSReadFile();
    QVOSReadFile(const QVOSReadFile&) = delete;
    QVOSReadFile& operator=(const QVOSReadFile&) = delete;

    // Opens an existing file (not a folder) for reading.
    int Open(const std::string& inPath);
    int GetTimes(int64_t& outCreationTime, int64_t& outLastWriteTime);
    int GetSize(uint64_t& outSize);
    void Close();

private:
    int mDescriptor = -1;
};

// Everything written through a C stream so far is on the disk, or the error that kept it from
// there: the stream's buffer is flushed, a failed earlier write (the stream's error flag) counts,
// and the file's data is synced, since some file systems report a full disk only then. A file
// that cannot be synced (a device, a pipe) counts as written once its buffer is. 0 or an errno.
int QVOSFinishStreamWrites(std::FILE* ioFile);

// Creates one folder (mode 0777 less the umask); EEXIST when any entry of that name exists.
int QVOSMakeFolder(const std::string& inPath);
// Copies a file's bytes, permissions and modification time. With inFailIfExists an existing
// destination gives EEXIST. A folder on either side gives EISDIR; a file copied onto itself
// gives EINVAL (it would otherwise be truncated).
int QVOSCopyFile(const std::string& inSource, const std::string& inDestination, bool inFailIfExists);
// Renames a file or folder; never replaces an existing destination (EEXIST). A file is copied
// and removed when the destination is on another file system.
int QVOSMoveFile(const std::string& inSource, const std::string& inDestination);
// Writes the bytes as the whole new content of the file at inPath without ever leaving a
// partial file there: they go into a temporary file beside it ("<name>.tmp"), which is flushed
// to the disk and then renamed over the file in one step. On any failure the temporary file is
// removed and the old file (if any) is left as it was.
int QVOSReplaceFileContents(const std::string& inPath, const char* inBytes, size_t inCount);
// Removes a file; a folder gives EISDIR.
int QVOSDeleteFile(const std::string& inPath);
// The working folder as a Linux path.
int QVOSGetWorkingFolder(std::string& outPath);
// Makes inPath (a Linux path) the working folder.
int QVOSSetWorkingFolder(const std::string& inPath);
// The folder of the running executable (from /proc/self/exe), as a Linux path.
int QVOSGetExecutableFolder(std::string& outPath);

// Failing on purpose in tests: the hook is asked before each operation with the operation and
// the resolved path; a non-zero answer is returned as that operation's error. Null removes it.
enum class QVOSFileOperation
{
    QV_OS_LIST_FOLDER,
    QV_OS_GET_INFO,
    QV_OS_OPEN,
    QV_OS_GET_TIMES,
    QV_OS_GET_SIZE,
    QV_OS_MAKE_FOLDER,
    QV_OS_COPY,
    QV_OS_MOVE,
    QV_OS_DELETE,
    QV_OS_WORKING_FOLDER,
    QV_OS_WRITE,
};
using QVOSFileFaultHook = std::function<int(QVOSFileOperation inOperation, const std::string& inPath)>;
void QVOSSetFileFaultHook(QVOSFileFaultHook inHook);

// Writes all inCount bytes to an open descriptor, retrying after interruptions; 0 or the errno
// value. Plain system calls only, so the crash path may use it.
int QVOSWriteAll(int inDescriptor, const char* inBytes, size_t inCount);
