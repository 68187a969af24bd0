#pragma once

#include "common/QVScopedCurrentPath.h"
#include "common/QVTestSupport.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Runs a test in a fresh working folder (the game writes its log and user data there) and
// goes back to the previous one afterwards.
class QVScopedWorkingFolder
{
public:
    QVScopedWorkingFolder() : mInside(mFolder.GetPath()) {}
    QVScopedWorkingFolder(const QVScopedWorkingFolder&) = delete;
    QVScopedWorkingFolder& operator=(const QVScopedWorkingFolder&) = delete;

    const std::filesystem::path& GetPath() const { return mFolder.GetPath(); }

    // The lines of TolvarLog.txt without time stamps and tags.
    std::vector<std::string> ReadLog() const
    {
        std::vector<std::string> texts;
        std::ifstream file(mFolder.GetPath() / "TolvarLog.txt", std::ios::binary);
        for (std::string line; std::getline(file, line);)
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const size_t tag = line.find("\t: ");
            texts.push_back(tag == std::string::npos ? line : line.substr(tag + 3));
        }
        return texts;
    }

private:
    // Made first, removed last: the working folder goes back before the folder goes.
    QVTempFolder mFolder;
    QVScopedCurrentPath mInside;
};
