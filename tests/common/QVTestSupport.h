#pragma once

#include "runtime/text/QVString.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Records every error report made while it lives; tests check what was reported. Defined in
// QVReportRecorder.cpp, which links the runtime; the rest of this file needs no engine library.
class QVReportRecorder
{
public:
    struct Report
    {
        QVString siteKey;
        QVString text;
    };

    QVReportRecorder();
    ~QVReportRecorder();

    std::vector<Report> GetReports() const;
    // The reports' texts, in the order they came.
    std::vector<std::string> GetTexts() const;
    size_t GetCount() const;
    // True when some report's text contains inText.
    bool Contains(const char* inText) const;
    // Forgets the reports so far.
    void Clear();

private:
    mutable std::mutex mLock;
    std::vector<Report> mReports;
};

// A fresh temporary folder, removed with everything in it when the object goes.
class QVTempFolder
{
public:
    QVTempFolder();
    ~QVTempFolder();

    const std::filesystem::path& GetPath() const { return mPath; }
    // Writes inBytes to a file under the folder (parents are created) and returns its path.
    std::filesystem::path WriteFile(const std::filesystem::path& inRelative, const std::string& inBytes) const;

private:
    std::filesystem::path mPath;
};

// The whole file as bytes; empty when it cannot be read.
std::string QVReadFileBytes(const std::filesystem::path& inPath);

// Asks inDone every few milliseconds until it answers true or inTimeout has passed, and answers
// its last answer: a test that waits for another thread or process fails within its deadline
// (with the test's own message) instead of hanging until CTest's time-out.
bool QVWaitUntil(const std::function<bool()>& inDone, std::chrono::milliseconds inTimeout = std::chrono::seconds(10));
