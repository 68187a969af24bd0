#pragma once

#include "common/QVTestSupport.h"
#include "platform/os/QVOSPath.h"
#include "runtime/core/QVLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// A temporary tree addressed by logical (backslash) paths, the log written into a second
// temporary folder (so it never shows in listings of the tree), and the reports recorded.
class QVShellFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        mLogPath = mLogFolder.GetPath() / "TestLog.txt";
        QVLog::Open(QVString(mLogPath.string()));
    }
    void TearDown() override { QVLog::Close(); }

    // The logical path of inRelative (written with "\") under the tree; "" is the tree itself.
    QVString Logical(const std::string& inRelative) const
    {
        return QVString(QVOSToLogicalPath(mTemp.GetPath().string()) + "\\" + inRelative);
    }

    std::string Read(const std::string& inRelative) const
    {
        std::ifstream file(mTemp.GetPath() / inRelative, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    bool Exists(const std::string& inRelative) const { return std::filesystem::exists(mTemp.GetPath() / inRelative); }

    // The log's lines without their time stamps ("<LOG>\t: ..." and "<ERROR>\t: ...").
    std::vector<std::string> ReadLog() const
    {
        QVLog::Flush();
        std::ifstream file(mLogPath, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
        {
            // Lines end in CRLF or LF alike.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const size_t stamp = line.find(">~");
            lines.push_back(stamp == std::string::npos ? line : line.substr(stamp + 2));
        }
        return lines;
    }

    // The log's lines that start with inTag followed by text.
    std::vector<std::string> LogLines(const char* inTag) const
    {
        std::vector<std::string> found;
        for (const std::string& line : ReadLog())
        {
            if (line.rfind(inTag, 0) == 0)
                found.push_back(line.substr(std::string(inTag).size()));
        }
        return found;
    }

    QVTempFolder mTemp;
    QVTempFolder mLogFolder;
    std::filesystem::path mLogPath;
    QVReportRecorder mReports;
};
