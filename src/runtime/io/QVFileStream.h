#pragma once

#include "runtime/io/QVStream.h"

#include <cstdint>
#include <fstream>
#include <memory>

// A stream over one file. The file is opened once with Open and closed by Close or with the
// stream. Its state flags (failed, end of file) are the ones the readers test.
class QVFileStream : public QVStream
{
public:
    QVFileStream() = default;
    // Flushes and closes the file when it is open.
    ~QVFileStream() override;

    // Flushes and closes the file when it is open.
    void Close() override;
    bool IsOpen() const override;
    // The file's end-of-file flag; true without a file.
    bool IsEOF() const override;

    // Opens the file at the logical path for reading and writing; the name becomes the path.
    // With inBinary a text stream writes bare LF line ends instead of CR LF (it reads either
    // ending in both modes); binary streams always open binary. Without inTruncate the file
    // must already exist; with it the file is created or emptied. Reports nothing: callers
    // test the result or call ReportOpenError.
    virtual bool Open(const QVString& inPath, bool inBinary, bool inTruncate);

    // When the file is not open, reports why, by the file's state flags.
    void ReportOpenError();

    // Lines read or written by a text stream; binary streams leave it at 0.
    int32_t GetLineCounter() const { return mLineCounter; }

protected:
    // Bytes from the current position to the end of the file (0 without a file). Leaves the
    // position and the state flags as they were.
    int64_t GetRemainingBytes();
    // The current read position and the end of the file as offsets, or false without a file.
    // Leaves the position and the state flags as they were.
    bool GetPositionAndEnd(int64_t& outPosition, int64_t& outEnd);

    std::unique_ptr<std::fstream> mpFile;
    int32_t mLineCounter = 0;
    bool mBinaryMode = false;
};
