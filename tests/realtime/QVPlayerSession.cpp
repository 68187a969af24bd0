/*
 * Starts the game as a child process in a temporary folder and follows it from outside, through
 * its log, its redirected output, its screenshot files and its exit status. IsRunning and Kill
 * collect the ended process, keep its status in mStatus and set mProcess to -1, and the waits and
 * Terminate build on that. Asking IsRunning therefore changes state, and mStatus holds the game's
 * status only once the process has been collected.
 */
#include "realtime/QVPlayerSession.h"

#include "realtime/QVXKeyboard.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
// Polls the condition every tenth of a second (reading the log is not free) until it holds or the
// time runs out.
bool PollUntil(const std::function<bool()>& inDone, std::chrono::seconds inTimeout)
{
    const auto deadline = std::chrono::steady_clock::now() + inTimeout;
    // The condition comes before the deadline, so it is tried at least once, and once more after
    // the last pause.
    while (!inDone())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// The size a BMP file's header gives for the whole file; 0 when the header is not all there.
uint64_t DeclaredBmpSize(const std::filesystem::path& inPath)
{
    std::ifstream file(inPath, std::ios::binary);
    unsigned char header[6] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof(header)) || header[0] != 'B' || header[1] != 'M')
        return 0;
    // Little-endian: the bytes 54, 48, 42, 0 give 54 + 48 * 256 + 42 * 65536 = 2764854. The last
    // byte is widened first, as shifting it by 24 could overflow an int.
    return header[2] | (header[3] << 8) | (header[4] << 16) | (static_cast<uint64_t>(header[5]) << 24);
}
} // namespace

QVPlayerSession::QVPlayerSession(const std::filesystem::path& inRunFolder, const std::string& inDisplay)
{
    // A copy of the executable, not a link: the game makes the folder of its executable's real
    // path its working folder.
    std::filesystem::copy_file(inRunFolder / "tolvar", mFolder.GetPath() / "tolvar");
    for (const char* content : {"Data", "Scripts", "Shaders", "Mods"})
    {
        const std::filesystem::path source = inRunFolder / content;
        if (std::filesystem::exists(source))
            std::filesystem::copy(source, mFolder.GetPath() / content, std::filesystem::copy_options::recursive);
    }
    const std::filesystem::path executable = mFolder.GetPath() / "tolvar";
    const std::filesystem::path output = mOutputFolder.GetPath() / "output.txt";
    std::fflush(stdout);
    std::fflush(stderr);
    mProcess = fork();
    if (mProcess == 0)
    {
        const int descriptor = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // This is still a copy of the test process, so a failure must leave through _exit and not
        // run on into the test or its exit handlers. The codes 101 and 102 tell a failed set-up
        // from a failed execl.
        if (chdir(mFolder.GetPath().c_str()) != 0 || descriptor < 0 || dup2(descriptor, 1) < 0 ||
            dup2(descriptor, 2) < 0)
            _exit(101);
        // As a player's desktop starts it: the X display, no video driver chosen.
        setenv("DISPLAY", inDisplay.c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("WAYLAND_DISPLAY");
        execl(executable.c_str(), "tolvar", static_cast<char*>(nullptr));
        _exit(102);
    }
}

QVPlayerSession::~QVPlayerSession()
{
    // The game is gone before the members, its folders among them, are destroyed.
    Kill();
}

bool QVPlayerSession::IsRunning()
{
    if (mProcess <= 0)
        return false;
    // With WNOHANG waitpid answers 0 at once while the game runs; the process id means that it has
    // ended and mStatus is filled.
    if (waitpid(mProcess, &mStatus, WNOHANG) != mProcess)
        return true;
    mProcess = -1;
    return false;
}

std::string QVPlayerSession::ReadLog() const
{
    return QVReadFileBytes(mFolder.GetPath() / "TolvarLog.txt");
}

std::string QVPlayerSession::ReadOutput() const
{
    return QVReadFileBytes(mOutputFolder.GetPath() / "output.txt");
}

bool QVPlayerSession::WaitForLog(const std::string& inText, std::chrono::seconds inTimeout, size_t inCount)
{
    bool found = false;
    PollUntil(
        [&] {
            const std::string log = ReadLog();
            size_t count = 0;
            for (size_t at = log.find(inText); at != std::string::npos; at = log.find(inText, at + inText.size()))
                ++count;
            found = count >= inCount;
            // The end of the game also ends the poll, so the answer comes from found and not from
            // PollUntil.
            return found || !IsRunning();
        },
        inTimeout);
    return found;
}

int QVPlayerSession::WaitForExit(std::chrono::seconds inTimeout)
{
    if (!PollUntil([&] { return !IsRunning(); }, inTimeout))
    {
        Kill();
        return -1;
    }
    return WIFEXITED(mStatus) ? WEXITSTATUS(mStatus) : -1;
}

QVTestImage QVPlayerSession::TakeScreenshot(QVXKeyboard& ioKeyboard, std::chrono::seconds inTimeout)
{
    const std::filesystem::path path = mFolder.GetPath() / ("Screenshot-" + std::to_string(mScreenshots + 1) + ".bmp");
    // The game saves the picture when the key comes up; a frame must see it down first.
    if (!ioKeyboard.Tap("Print", std::chrono::milliseconds(200)))
        return QVTestImage();
    QVTestImage image;
    PollUntil(
        [&] {
            std::error_code error;
            const uint64_t size = std::filesystem::file_size(path, error);
            // A picture still being written is shorter than its header says and is tried again.
            if (!error && size > 0 && size == DeclaredBmpSize(path))
                image = QVLoadTestImage(path);
            return !image.IsEmpty() || !IsRunning();
        },
        inTimeout);
    // Only a picture that was read moves the number on; after a failed wait the next call looks
    // for the same file name.
    if (!image.IsEmpty())
        ++mScreenshots;
    return image;
}

int QVPlayerSession::Terminate(std::chrono::seconds inTimeout)
{
    if (mProcess <= 0)
        return WIFEXITED(mStatus) ? WEXITSTATUS(mStatus) : -1;
    kill(mProcess, SIGTERM);
    if (!PollUntil([&] { return !IsRunning(); }, inTimeout))
    {
        Kill();
        return -1;
    }
    return WIFEXITED(mStatus) ? WEXITSTATUS(mStatus) : -1;
}

void QVPlayerSession::Kill()
{
    // With -1, kill would signal every process it is allowed to, and waitpid would take any child.
    if (mProcess <= 0)
        return;
    kill(mProcess, SIGKILL);
    // SIGKILL cannot be caught or ignored, so a wait without a time limit will do here; it also
    // keeps the ended process from staying behind as a zombie.
    waitpid(mProcess, &mStatus, 0);
    mProcess = -1;
}
