#pragma once

#include "runtime/text/QVString.h"

#include <cstdint>

// A file path split into folder, base name, optional three-digit number and extension, with the
// times and size a folder listing found for it. A base name ending in "." and exactly three
// digits is a numbered file: "Logs\game.004.txt" has base name "game" and number 4, and the
// number is written back with three digits.
class QVFilePath
{
public:
    // Empty texts, times and size 0, not numbered.
    QVFilePath() = default;
    explicit QVFilePath(const QVString& inPath) { Parse(inPath); }

    // Splits inPath at its last separator ("\" or "/") and at the last "." of the file name.
    // A leading drive ("C:") is dropped. Every field is set afresh, the times and size to 0.
    void Parse(const QVString& inPath);

    // Folder + base name + ("." + number as "%03d" when numbered) + extension.
    QVString GetFullPath() const;
    // Base name + ("." + number as "%03d" when numbered) + extension.
    QVString GetFileName() const;
    QVString GetName() const { return mName; }
    QVString GetExtension() const { return mExtension; }
    // The folder part with its trailing separator, or empty.
    const QVString& GetDirectory() const { return mDirectory; }

    bool IsNumbered() const { return mNumbered; }
    int32_t GetNumber() const { return mNumber; }
    // Makes the path numbered with inNumber (a backup copy's name).
    void SetNumber(int32_t inNumber);
    void ClearNumber();

    void SetDirectory(const QVString& inDirectory) { mDirectory = inDirectory; }
    void SetName(const QVString& inName) { mName = inName; }
    void SetExtension(const QVString& inExtension) { mExtension = inExtension; }

    // Windows file times: 100 ns ticks since 1 January 1601, UTC.
    int64_t GetCreationTime() const { return mCreationTime; }
    int64_t GetLastWriteTime() const { return mLastWriteTime; }
    // Size in bytes.
    uint64_t GetSize() const { return mSize; }
    void SetCreationTime(int64_t inTime) { mCreationTime = inTime; }
    void SetLastWriteTime(int64_t inTime) { mLastWriteTime = inTime; }
    void SetSize(uint64_t inSize) { mSize = inSize; }

private:
    QVString mDirectory;
    QVString mName;
    QVString mExtension;
    int64_t mCreationTime = 0;
    int64_t mLastWriteTime = 0;
    uint64_t mSize = 0;
    bool mNumbered = false;
    int32_t mNumber = 0;
};
