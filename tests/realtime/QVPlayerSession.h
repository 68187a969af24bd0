#pragma once

#include "common/QVReferenceImage.h"
#include "common/QVTestSupport.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>

class QVXKeyboard;

// The real executable started as a player starts it: from a copy of the build's run folder (the
// game writes its log, user data, caches and screenshots there, never into the build's), with
// the default options and content, in a window on the given X display, on the real clock. The
// process is killed when the session ends while it still runs, whatever ended the test.
class QVPlayerSession
{
public:
    // inRunFolder: the build's run folder (the executable and its content folders).
    QVPlayerSession(const std::filesystem::path& inRunFolder, const std::string& inDisplay);
    ~QVPlayerSession();
    QVPlayerSession(const QVPlayerSession&) = delete;
    QVPlayerSession& operator=(const QVPlayerSession&) = delete;

    bool IsRunning();
    std::string ReadLog() const;
    // What the game wrote to its standard output and error.
    std::string ReadOutput() const;
    // Waits until the log holds the text (at least inCount times); false when the time ran out or
    // the game ended first.
    bool WaitForLog(const std::string& inText, std::chrono::seconds inTimeout, size_t inCount = 1);
    // The folder the game runs in (its log, user data and screenshots).
    const std::filesystem::path& GetFolder() const { return mFolder.GetPath(); }
    // Waits for the game to end by itself. Answers its exit code, or -1 when it did not end in
    // time (it is killed then) or ended by a signal.
    int WaitForExit(std::chrono::seconds inTimeout);
    // Print Screen through the keyboard, then the screenshot it saved (Screenshot-<n>.bmp, n
    // counting this session's screenshots), read once it is completely written; empty when none
    // came within the time.
    QVTestImage TakeScreenshot(QVXKeyboard& ioKeyboard, std::chrono::seconds inTimeout);
    // SIGTERM (what closing the session does), then the wait for the process to end. Answers its
    // exit code, or -1 when it did not end in time (it is killed then) or ended by a signal.
    int Terminate(std::chrono::seconds inTimeout);

private:
    void Kill();

    QVTempFolder mFolder;
    QVTempFolder mOutputFolder;
    pid_t mProcess = -1;
    int mStatus = 0;
    int mScreenshots = 0;
};
