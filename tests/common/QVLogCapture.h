#pragma once

#include "common/QVTestSupport.h"
#include "runtime/core/QVLog.h"

#include <fstream>
#include <string>
#include <vector>

// Opens the process log in a fresh temporary folder for the life of the object, so a test can
// read back the lines the code under test wrote. Tests of one process run one after another,
// so one capture at a time owns the log.
class QVLogCapture
{
public:
    QVLogCapture() : mPath(mFolder.GetPath() / "TestLog.txt") { QVLog::Open(QVString(mPath.string())); }
    ~QVLogCapture() { QVLog::Close(); }

    // The text of every line so far, without time stamp and tag.
    std::vector<std::string> GetTexts() const
    {
        QVLog::Flush();
        std::vector<std::string> texts;
        std::ifstream file(mPath, std::ios::binary);
        std::string line;
        while (std::getline(file, line))
        {
            // Lines end in CRLF, as text files do.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const size_t tag = line.find("\t: ");
            texts.push_back(tag == std::string::npos ? line : line.substr(tag + 3));
        }
        return texts;
    }

    // Lines whose text is exactly inText.
    int Count(const std::string& inText) const
    {
        int count = 0;
        for (const std::string& text : GetTexts())
            count += text == inText ? 1 : 0;
        return count;
    }

private:
    QVTempFolder mFolder;
    std::filesystem::path mPath;
};
