#include "runtime/io/QVStreamW.h"

#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVFileOpen.h"
#include "runtime/text/QVWString.h"

namespace
{
constexpr int QV_EOF = std::char_traits<char>::eof();
} // namespace

QVStreamW::QVStreamW() : mpLineBuffer(new char16_t[QV_LINE_BUFFER_SIZE]())
{
}

QVStreamW::~QVStreamW()
{
    Close();
}

bool QVStreamW::Open(const QVString& inPath)
{
    mName = inPath;
    Close();
    mpFile = std::make_unique<std::fstream>();
    return QVOpenFileStream(*mpFile, inPath, false);
}

bool QVStreamW::IsOpen() const
{
    return mpFile && mpFile->is_open();
}

void QVStreamW::Close()
{
    if (IsOpen())
    {
        mpFile->flush();
        mpFile->close();
    }
}

QVString QVStreamW::ReadString()
{
    if (!IsOpen())
        return QVString();

    // The standard wide line read in the "C" locale: each byte widens to the character of the
    // same value; CR LF or LF ends the line and is consumed, not stored.
    std::streambuf* buffer = mpFile->rdbuf();
    char16_t* line = mpLineBuffer.get();
    int32_t count = 0;
    bool overlong = false;
    int c = mpFile->good() ? buffer->sbumpc() : QV_EOF;
    while (c != QV_EOF && c != '\n')
    {
        if (c == '\r' && buffer->sgetc() == '\n')
        {
            c = buffer->sbumpc();
            break;
        }
        if (count < QV_LINE_BUFFER_SIZE - 1)
            line[count++] = static_cast<char16_t>(static_cast<unsigned char>(c));
        else
            overlong = true; // the rest of the line is read and dropped
        c = buffer->sbumpc();
    }
    line[count] = 0;
    if (c == QV_EOF)
        mpFile->setstate(count == 0 ? std::ios::eofbit | std::ios::failbit : std::ios::eofbit);
    ++mLineCounter;

    if (overlong)
        QV_REPORT_ERROR("At line " + QVString(static_cast<int>(mLineCounter)) + " of " + mName +
                        " the line is longer than " + QVString(static_cast<int>(QV_LINE_BUFFER_SIZE - 1)) +
                        " characters; the rest of it is skipped");

    const QVString result(line);
    // The caller reads until the file is closed: close it once its end was met.
    if (mpFile->eof())
        Close();
    return result;
}
