/*
 * Wraps the Linux file calls so that each outcome comes back as 0 or an errno value. An operation
 * on a logical path resolves it first and then asks the fault hook, whose non-zero answer ends it
 * before its own system calls. Copies and whole-file writes go through a temporary file beside the
 * destination that is renamed into place. Moves try a rename and fall back to the copy when the
 * destination is on another file system. The hook is shared by the whole process under sHookLock,
 * while an open QVOSReadFile keeps only its own descriptor.
 */
#include "platform/os/QVOSFiles.h"

#include "platform/os/QVOSPath.h"
#include "platform/os/QVOSTime.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::mutex sHookLock;
QVOSFileFaultHook sFaultHook;

int AskFaultHook(QVOSFileOperation inOperation, const std::string& inPath)
{
    // The hook is copied under the lock and called after its release, so a hook may itself use
    // these functions or replace itself without a deadlock, and a replacement made meanwhile does
    // not destroy the one running.
    QVOSFileFaultHook hook;
    {
        std::lock_guard lock(sHookLock);
        hook = sFaultHook;
    }
    return hook ? hook(inOperation, inPath) : 0;
}

int64_t ToFileTime(const timespec& inTime)
{
    return QVOSFileTimeFromUnix(inTime.tv_sec, inTime.tv_nsec);
}

void FillInfo(const struct stat& inStat, QVOSFileInfo& outInfo)
{
    outInfo.isDirectory = S_ISDIR(inStat.st_mode);
    outInfo.size = outInfo.isDirectory ? 0 : static_cast<uint64_t>(inStat.st_size);
    // No creation time that can be relied on: the modification time stands in for it.
    outInfo.lastWriteTime = ToFileTime(inStat.st_mtim);
    outInfo.creationTime = outInfo.lastWriteTime;
}

int CopyBytes(int inSource, int inDestination)
{
    char buffer[65536];
    for (;;)
    {
        const ssize_t count = read(inSource, buffer, sizeof(buffer));
        if (count == 0)
            return 0;
        if (count < 0)
        {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // One read may take several writes; QVOSWriteAll finishes the block before the next read
        // reuses the buffer.
        if (const int error = QVOSWriteAll(inDestination, buffer, static_cast<size_t>(count)))
            return error;
    }
}

// Puts inTemporary in place of inDestination; with inNoReplace never over an existing entry.
int PlaceFile(const std::string& inTemporary, const std::string& inDestination, bool inNoReplace)
{
    if (!inNoReplace)
        return rename(inTemporary.c_str(), inDestination.c_str()) == 0 ? 0 : errno;
    // The kernel checks and renames in one step here, so an entry that appears at the last moment
    // gives EEXIST instead of being replaced.
    if (renameat2(AT_FDCWD, inTemporary.c_str(), AT_FDCWD, inDestination.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // The file system lacks the no-replace rename: check first.
    struct stat existing;
    // lstat does not follow links, so a dangling symbolic link at the destination counts as an
    // existing entry too.
    if (lstat(inDestination.c_str(), &existing) == 0)
        return EEXIST;
    return rename(inTemporary.c_str(), inDestination.c_str()) == 0 ? 0 : errno;
}

// Copies into a temporary file beside the destination and renames it into place, so a failed
// copy never leaves a half-written or truncated destination.
int CopyNative(const std::string& inSource, const std::string& inDestination, bool inFailIfExists)
{
    struct stat source;
    if (stat(inSource.c_str(), &source) != 0)
        return errno;
    if (S_ISDIR(source.st_mode))
        return EISDIR;
    struct stat destination;
    // A failing stat is the normal case of a destination that does not exist yet; the checks below
    // matter only when there is one.
    if (stat(inDestination.c_str(), &destination) == 0)
    {
        if (inFailIfExists)
            return EEXIST;
        if (S_ISDIR(destination.st_mode))
            return EISDIR;
        // Device and inode together identify a file, so this also catches the same file reached
        // through a hard link, a symbolic link or a differently spelled path.
        if (destination.st_dev == source.st_dev && destination.st_ino == source.st_ino)
            return EINVAL;
    }

    const int input = open(inSource.c_str(), O_RDONLY | O_CLOEXEC);
    if (input < 0)
        return errno;
    // mkostemp overwrites the six X characters in place with a unique ending, so the string must
    // be writable. Sharing the destination's folder keeps the later rename on one file system.
    std::string temporary = inDestination + ".copy-XXXXXX";
    const int output = mkostemp(temporary.data(), O_CLOEXEC);
    if (output < 0)
    {
        const int error = errno;
        close(input);
        return error;
    }
    int error = CopyBytes(input, output);
    // mkostemp creates the file for its owner only, so the source's permissions must be set
    // explicitly. The mask drops the file type bits: 0100644 becomes 0644.
    if (!error && fchmod(output, source.st_mode & 07777) != 0)
        error = errno;
    if (!error)
    {
        // Copies keep the source's modification time, as Windows copies do.
        const timespec times[2] = {source.st_atim, source.st_mtim};
        // This has to follow the last write, since writing would set the modification time to now.
        if (futimens(output, times) != 0)
            error = errno;
    }
    // close may report a write error that was held back, so it counts as a failure, but it never
    // hides an earlier one.
    if (close(output) != 0 && !error)
        error = errno;
    close(input);
    if (!error)
        error = PlaceFile(temporary, inDestination, inFailIfExists);
    // After a successful rename the temporary name is gone; after a failure at any step above,
    // including the rename, it may still exist and is removed here.
    if (error)
        unlink(temporary.c_str());
    return error;
}
} // namespace

void QVOSSetFileFaultHook(QVOSFileFaultHook inHook)
{
    std::lock_guard lock(sHookLock);
    sFaultHook = std::move(inHook);
}

int QVOSListFolder(const std::string& inFolder, std::vector<QVOSFileInfo>& outEntries)
{
    const std::string folder = QVOSResolvePath(inFolder);
    if (const int fault = AskFaultHook(QVOSFileOperation::QV_OS_LIST_FOLDER, folder))
        return fault;
    // An empty resolved path means the working folder. The prefix below then stays empty as well,
    // so the entries are looked up relative to that folder.
    DIR* directory = opendir(folder.empty() ? "." : folder.c_str());
    if (!directory)
        return errno;

    std::string prefix = folder;
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    std::vector<QVOSFileInfo> entries;
    while (const dirent* entry = readdir(directory))
    {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        QVOSFileInfo info;
        info.name = name;
        struct stat status;
        // An entry whose stat fails stays in the listing with the default values of QVOSFileInfo.
        if (stat((prefix + info.name).c_str(), &status) == 0)
            FillInfo(status, info);
        entries.push_back(std::move(info));
    }
    closedir(directory);

    // Directory order differs between file systems; byte order keeps listings reproducible.
    std::sort(entries.begin(), entries.end(),
              [](const QVOSFileInfo& a, const QVOSFileInfo& b) { return a.name < b.name; });
    // The entries are appended: what the caller already had in outEntries stays in front and is
    // not sorted in. An error return above leaves the list untouched.
    outEntries.insert(outEntries.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    return 0;
}

int QVOSGetFileInfo(const std::string& inPath, QVOSFileInfo& outInfo)
{
    const std::string path = QVOSResolvePath(inPath);
    if (const int fault = AskFaultHook(QVOSFileOperation::QV_OS_GET_INFO, path))
        return fault;
    struct stat status;
    // An empty path never reaches stat, so errno would hold some older value; ENOENT is returned
    // for it directly.
    if (path.empty() || stat(path.c_str(), &status) != 0)
        return path.empty() ? ENOENT : errno;
    const size_t slash = path.find_last_of('/');
    // For "/data/a.txt" the last slash is at 5, so the name is "a.txt"; a path without a slash is
    // its own name.
    outInfo.name = slash == std::string::npos ? path : path.substr(slash + 1);
    FillInfo(status, outInfo);
    return 0;
}

QVOSReadFile::~QVOSReadFile()
{
    Close();
}

int QVOSReadFile::Open(const std::string& inPath)
{
    // Closing first keeps a reused object from leaking its descriptor. It also means that a failed
    // Open leaves the object closed, not on the previous file.
    Close();
    const std::string path = QVOSResolvePath(inPath);
    if (const int fault = AskFaultHook(QVOSFileOperation::QV_OS_OPEN, path))
        return fault;
    if (path.empty())
        return ENOENT;
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    // Folders open for reading on Linux; as a file they do not exist.
    struct stat status;
    int error = 0;
    // Asking the descriptor instead of the path makes sure the entry checked is the one that was
    // opened.
    if (fstat(descriptor, &status) != 0)
        error = errno;
    else if (S_ISDIR(status.st_mode))
        error = EISDIR;
    if (error)
    {
        close(descriptor);
        return error;
    }
    mDescriptor = descriptor;
    return 0;
}

int QVOSReadFile::GetTimes(int64_t& outCreationTime, int64_t& outLastWriteTime)
{
    // The object does not keep its path, so the hook gets an empty one. It is asked before the
    // descriptor is checked, so its error comes ahead of EBADF.
    if (const int fault = AskFaultHook(QVOSFileOperation::QV_OS_GET_TIMES, std::string()))
        return fault;
    struct stat status;
    if (mDescriptor < 0)
        return EBADF;
    if (fstat(mDescriptor, &status) != 0)
        return errno;
    outLastWriteTime = ToFileTime(status.st_mtim);
    outCreationTime = outLastWriteTime;
    return 0;
}

int QVOSReadFile::GetSize(uint64_t& outSize)
{
    if (const int fault = AskFaultHook(QVOSFileOperation::QV_OS_GET_SIZE, std::string()))
        return fault;
    struct stat status;
    if (mDescriptor < 0)
        return EBADF;
    if (fstat(mDescriptor, &status) != 0)
        return errno;
    outSize = static_cast<uint64_t>(status.st_size);
    return 0;
}

void QVOSReadFile::Close()
{
    if (mDescriptor >= 0)
        close(mDescriptor);
    // The reset makes a second Close, or the destructor after one, do nothing; otherwise it could
    // close a descriptor number since given to another file.
    mDescriptor = -1;
}

int QVOSMakeFolder(const std::string& inPath)
{
    const std::string path = QVOSResolvePath(inPath);
    if (const int fault = AskFaultHook(QVOSFileOperation::QV_OS_MAKE_FOLDER, path))
        return fault;
    if (path.empty())
        return ENOENT;
    // Only the last part of the path is created; a missing parent folder gives ENOENT.
    return mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
}

int QVOSCopyFile(const std::string& inSource, const std::string& inDestination, bool inFailIfExists)
{
    const std::string source = QVOSResolvePath(inSource);
    const std::string destination = QVOSResolvePath(inDestination);
    // The hook is told the destination only, not the source.
    if (const int fault = AskFaultHook(QVOSFileOperation::QV_OS_COPY, destination))
        return fault;
    if (source.empty() || destination.empty())
        return ENOENT;
    return CopyNative(source, destination, inFailIfExists);
}

int QVOSReplaceFileContents(const std::string& inPath, const char* inBytes, size_t inCount)
{
    const std::string path = QVOSResolvePath(inPath);
    if (path.empty())
        return ENOENT;
    const std::string temporary = path + ".tmp";
    if (const int fault = AskFaultHook(QVOSFileOperation::QV_OS_WRITE, path))
        return fault;
    const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return errno;
    int result = QVOSWriteAll(descriptor, inBytes, inCount);
    // The sync must come before the rename, or a power loss could leave the file's name on content
    // that never reached the disk.
    if (result == 0 && fsync(descriptor) != 0)
        result = errno;
    if (close(descriptor) != 0 && result == 0)
        result = errno;
    if (result == 0 && rename(temporary.c_str(), path.c_str()) != 0)
        result = errno;
    if (result != 0)
        unlink(temporary.c_str());
    return result;
}

int QVOSMoveFile(const std::string& inSource, const std::string& inDestination)
{
    const std::string source = QVOSResolvePath(inSource);
    const std::string destination = QVOSResolvePath(inDestination);
    if (const int fault = AskFaultHook(QVOSFileOperation::QV_OS_MOVE, destination))
        return fault;
    if (source.empty() || destination.empty())
        return ENOENT;
    struct stat status;
    // The type is taken from the entry itself, not from a link's target, and is needed below to
    // tell folders from files.
    if (lstat(source.c_str(), &status) != 0)
        return errno;
    // Linux's rename replaces an existing destination; a move never does.
    const int error = PlaceFile(source, destination, true);
    // EXDEV means the two paths are on different file systems. A folder is not copied, so its
    // caller gets EXDEV back.
    if (error != EXDEV || S_ISDIR(status.st_mode))
        return error;
    // Another file system: copy, then remove the source (the copy goes when that fails).
    if (const int copyError = CopyNative(source, destination, true))
        return copyError;
    if (unlink(source.c_str()) != 0)
    {
        // Saved first, because the unlink that takes the copy back may change errno.
        const int unlinkError = errno;
        unlink(destination.c_str());
        return unlinkError;
    }
    return 0;
}

int QVOSDeleteFile(const std::string& inPath)
{
    const std::string path = QVOSResolvePath(inPath);
    if (const int fault = AskFaultHook(QVOSFileOperation::QV_OS_DELETE, path))
        return fault;
    if (path.empty())
        return ENOENT;
    struct stat status;
    // lstat makes a symbolic link to a folder count as a link, which unlink removes without
    // touching the folder. If lstat fails, unlink reports the reason.
    if (lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return EISDIR;
    return unlink(path.c_str()) == 0 ? 0 : errno;
}

int QVOSGetWorkingFolder(std::string& outPath)
{
    if (const int fault = AskFaultHook(QVOSFileOperation::QV_OS_WORKING_FOLDER, std::string()))
        return fault;
    std::string buffer(256, '\0');
    for (;;)
    {
        if (getcwd(buffer.data(), buffer.size()))
        {
            buffer.resize(buffer.find('\0'));
            outPath = buffer;
            return 0;
        }
        // ERANGE means the buffer is too small, so it doubles: a path of 300 characters needs 301
        // bytes with its null, fails at 256 and fits at 512.
        if (errno != ERANGE)
            return errno;
        buffer.resize(buffer.size() * 2);
    }
}

int QVOSSetWorkingFolder(const std::string& inPath)
{
    // The path goes to chdir as given, without QVOSResolvePath or the fault hook. The change holds
    // for the whole process, so relative paths in every thread start from the new folder.
    return chdir(inPath.c_str()) == 0 ? 0 : errno;
}

int QVOSGetExecutableFolder(std::string& outPath)
{
    std::string buffer(256, '\0');
    for (;;)
    {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return errno;
        // A full buffer may have cut the path: try again with a larger one.
        if (static_cast<size_t>(length) < buffer.size())
        {
            // readlink writes no terminating null; the length it returns is the only mark of where
            // the path ends.
            buffer.resize(static_cast<size_t>(length));
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    const size_t slash = buffer.rfind('/');
    if (slash == std::string::npos)
        return ENOENT;
    // "/opt/game/run" is cut at 9 to "/opt/game". A slash at 0 would leave an empty string, so the
    // root folder is named explicitly.
    outPath = slash == 0 ? std::string("/") : buffer.substr(0, slash);
    return 0;
}

int QVOSWriteAll(int inDescriptor, const char* inBytes, size_t inCount)
{
    while (inCount > 0)
    {
        const ssize_t written = write(inDescriptor, inBytes, inCount);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A write may take only part of the bytes: if 4 of 10 are written, the next round starts 4
        // further on with 6 left.
        inBytes += written;
        inCount -= static_cast<size_t>(written);
    }
    return 0;
}

int QVOSFinishStreamWrites(std::FILE* ioFile)
{
    if (!ioFile)
        return EBADF;
    // Cleared so that a failed flush that sets no errno gives EIO instead of a value left by an
    // earlier call.
    errno = 0;
    if (std::fflush(ioFile) != 0)
        return errno ? errno : EIO;
    // A write that failed before (its buffer flushed inside a later write) leaves the flag set.
    if (std::ferror(ioFile))
        return EIO;
    const int descriptor = fileno(ioFile);
    // A stream without a descriptor gives -1 and is done once flushed. The three errors let
    // through stand for targets that cannot be synced, not for lost data.
    if (descriptor >= 0 && fsync(descriptor) != 0 && errno != EINVAL && errno != EROFS && errno != EBADF)
        return errno;
    return 0;
}
