/*
 * Gives tests a private folder on disk, plus helpers to write and read whole files and to wait for
 * work done elsewhere. The folder's lifetime is that of its object, so a path returned by
 * WriteFile is good only while the QVTempFolder lives.
 */
#include "common/QVTestSupport.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>
#include <unistd.h>

QVTempFolder::QVTempFolder()
{
    static std::atomic<int> counter{0};
    std::random_device seed;
    // The process id separates test executables running at once, the counter separates folders
    // within one process, and the random number separates leftovers of an earlier process with the
    // same id.
    mPath = std::filesystem::temp_directory_path() /
            ("tolvar-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + std::to_string(seed()));
    std::filesystem::create_directories(mPath);
}

QVTempFolder::~QVTempFolder()
{
    // The overload with an error code reports a failed removal there instead of throwing out of
    // the destructor, which would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

std::filesystem::path QVTempFolder::WriteFile(const std::filesystem::path& inRelative, const std::string& inBytes) const
{
    const std::filesystem::path path = mPath / inRelative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file << inBytes;
    return path;
}

std::string QVReadFileBytes(const std::filesystem::path& inPath)
{
    std::ifstream file(inPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool QVWaitUntil(const std::function<bool()>& inDone, std::chrono::milliseconds inTimeout)
{
    const auto deadline = std::chrono::steady_clock::now() + inTimeout;
    for (;;)
    {
        if (inDone())
            return true;
        // One last question after the deadline: the condition may have come true during the sleep.
        if (std::chrono::steady_clock::now() >= deadline)
            return inDone();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
