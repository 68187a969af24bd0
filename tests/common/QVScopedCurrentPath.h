#pragma once

#include <filesystem>

// Runs the enclosing scope inside another working folder and goes back afterwards. The
// engine's logical paths are relative to the working folder, so tests that lay out game
// folders ("Scripts\\", "UserData\\") work in a temporary one. Tests of one process run one
// after another, so changing the process's folder is safe there.
class QVScopedCurrentPath
{
public:
    explicit QVScopedCurrentPath(const std::filesystem::path& inFolder)
        : mPrevious(std::filesystem::current_path())
    {
        std::filesystem::current_path(inFolder);
    }
    ~QVScopedCurrentPath() { std::filesystem::current_path(mPrevious); }
    QVScopedCurrentPath(const QVScopedCurrentPath&) = delete;
    QVScopedCurrentPath& operator=(const QVScopedCurrentPath&) = delete;

private:
    std::filesystem::path mPrevious;
};
