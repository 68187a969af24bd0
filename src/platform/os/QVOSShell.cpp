/*
 * Hands a folder or a URL to the desktop's opener as an argument vector passed to QVOSLaunch,
 * which calls the installed hook or, without one, spawns the program. Folders are first resolved
 * to an existing absolute path, while URLs go through unchanged. The hook is shared between
 * threads and guarded by a mutex. From the real launcher, 0 means that the program was started,
 * not that it succeeded, as its exit status is discarded.
 */
#include "platform/os/QVOSShell.h"

#include "platform/os/QVOSPath.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace
{
constexpr const char* QV_OS_OPENER = "xdg-open";

std::mutex sOSShellHookLock;
QVOSLaunchHook sLaunchHook;

int Spawn(const std::vector<std::string>& inArguments)
{
    if (inArguments.empty() || inArguments[0].empty())
        return EINVAL;
    // These pointers borrow the strings of inArguments, which outlive the spawn call. posix_spawnp
    // needs a null pointer at the end of the list.
    std::vector<char*> arguments;
    for (const std::string& argument : inArguments)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (const int error = posix_spawn_file_actions_init(&actions))
        return error;
    // The opener's chatter must not reach the game's console.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int error = posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error)
        return error;
    // Collect the child when it ends, so it never lingers as a zombie; nobody waits for it.
    std::thread([child]() {
        int status = 0;
        // A signal can interrupt the wait before the child has ended, so EINTR means waiting
        // again.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR)
        {
        }
    }).detach();
    return 0;
}
} // namespace

void QVOSSetLaunchHook(QVOSLaunchHook inHook)
{
    std::lock_guard lock(sOSShellHookLock);
    sLaunchHook = std::move(inHook);
}

int QVOSLaunch(const std::vector<std::string>& inArguments)
{
    // The hook is copied under the lock and called outside it, so a hook may call
    // QVOSSetLaunchHook without deadlocking.
    QVOSLaunchHook hook;
    {
        std::lock_guard lock(sOSShellHookLock);
        hook = sLaunchHook;
    }
    return hook ? hook(inArguments) : Spawn(inArguments);
}

int QVOSOpenFolder(const std::string& inLogicalPath)
{
    const std::string path = QVOSResolvePath(inLogicalPath);
    struct stat status;
    if (path.empty() || stat(path.c_str(), &status) != 0)
        return ENOENT;
    if (!S_ISDIR(status.st_mode))
        return ENOTDIR;
    // An absolute path can never be taken for one of the opener's options.
    char absolute[PATH_MAX];
    if (!realpath(path.c_str(), absolute))
        return errno;
    return QVOSLaunch({QV_OS_OPENER, absolute});
}

int QVOSOpenURL(const std::string& inURL)
{
    return QVOSLaunch({QV_OS_OPENER, inURL});
}
