#pragma once

#include "runtime/text/QVString.h"

#include <cstdint>
#include <fstream>
#include <memory>

// Reads a text file line by line as wide text and hands each line back as narrow text. The
// file's bytes are decoded as the classic "C" locale decodes them: each byte becomes the wide
// character of the same value (so "Localization.csv" is a byte file, not UTF-16). Lines may end
// with CR LF or LF. The file closes itself when a read meets its end, so a caller reads until
// IsOpen turns false.
class QVStreamW
{
public:
    // The line buffer holds at most QV_LINE_BUFFER_SIZE - 1 characters of a line.
    static constexpr int32_t QV_LINE_BUFFER_SIZE = 1024;

    QVStreamW();
    virtual ~QVStreamW();
    QVStreamW(const QVStreamW&) = delete;
    QVStreamW& operator=(const QVStreamW&) = delete;

    // Opens an existing file at the logical path. Reports nothing: the caller tests the result.
    bool Open(const QVString& inPath);
    // The next line without its line end; the empty text when the file is not open. A line
    // longer than the buffer gives its first 1023 characters, is reported, and the rest of it
    // is skipped.
    QVString ReadString();
    bool IsOpen() const;
    // Flushes and closes the file when it is open.
    void Close();

    QVString GetName() const { return mName; }
    // Lines read so far.
    int32_t GetLineCounter() const { return mLineCounter; }

private:
    QVString mName;
    int32_t mLineCounter = 0;
    std::unique_ptr<std::fstream> mpFile;
    std::unique_ptr<char16_t[]> mpLineBuffer;
};
