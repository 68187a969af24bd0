/*
 * Owns the file behind a stream and does the opening, closing and position queries that readers
 * and writers build on. Open makes a new file object each time, so flags of an earlier file do not
 * carry over. Close keeps the object, so its flags can still be read afterwards.
 */
#include "runtime/io/QVFileStream.h"

#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVFileOpen.h"

QVFileStream::~QVFileStream()
{
    // In a destructor this calls this class's own Close, even if a derived class overrides it.
    Close();
}

void QVFileStream::Close()
{
    if (mpFile && mpFile->is_open())
    {
        mpFile->flush();
        // A failed close only sets the file's failed state.
        mpFile->close();
    }
}

bool QVFileStream::IsOpen() const
{
    return mpFile && mpFile->is_open();
}

bool QVFileStream::IsEOF() const
{
    return !mpFile || mpFile->eof();
}

bool QVFileStream::Open(const QVString& inPath, bool inBinary, bool inTruncate)
{
    mName = inPath;
    mBinaryMode = inBinary;
    Close();
    mpFile = std::make_unique<std::fstream>();
    return QVOpenFileStream(*mpFile, inPath, inTruncate);
}

void QVFileStream::ReportOpenError()
{
    if (IsOpen())
        return;
    const QVString prefix = "Error opening file (" + mName + "): ";
    // The order matters: fail() is also true for a bad stream, so bad() has to be asked first.
    if (mpFile && mpFile->bad())
        QV_REPORT_ERROR(prefix + "An internal stream error occurred.");
    else if (!mpFile || mpFile->fail())
        QV_REPORT_ERROR(prefix + "Unable to open file (invalid filename or non-existent file).");
    else if (mpFile->eof())
        QV_REPORT_ERROR(prefix + "End-of-file reached while performing an input operation.");
}

bool QVFileStream::GetPositionAndEnd(int64_t& outPosition, int64_t& outEnd)
{
    if (!IsOpen())
        return false;
    // Seeking through the buffer works whatever the stream's state flags are, and leaves them.
    std::streambuf* buffer = mpFile->rdbuf();
    // A file buffer has one position shared by reading and writing, so the seek to the end moves
    // both and the last seek puts it back.
    const std::streamoff here = buffer->pubseekoff(0, std::ios::cur, std::ios::in);
    const std::streamoff end = buffer->pubseekoff(0, std::ios::end, std::ios::in);
    buffer->pubseekpos(here, std::ios::in);
    outPosition = static_cast<int64_t>(here);
    outEnd = static_cast<int64_t>(end);
    return true;
}

int64_t QVFileStream::GetRemainingBytes()
{
    int64_t here = 0;
    int64_t end = 0;
    // A failed seek gives -1; it counts as nothing remaining.
    if (!GetPositionAndEnd(here, end) || here < 0 || end < here)
        return 0;
    return end - here;
}
