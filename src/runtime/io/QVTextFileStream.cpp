#include "runtime/io/QVTextFileStream.h"

#include "runtime/core/QVErrorReporter.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace
{
constexpr int QV_TEXT_FILE_STREAM_EOF = std::char_traits<char>::eof();

bool IsBlank(char inCharacter)
{
    // The "C" locale's white space.
    return inCharacter == ' ' || (inCharacter >= '\t' && inCharacter <= '\r');
}

const char* SkipBlanks(const char* inText)
{
    while (IsBlank(*inText))
        ++inText;
    return inText;
}

// A leading decimal integer, saturated to the 32-bit range as the 32-bit conversion does.
int32_t ToInt(const char* inText)
{
    const long long value = std::strtoll(inText, nullptr, 10);
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The 32-bit unsigned conversion with automatic base: a leading minus negates modulo 2^32,
// a magnitude beyond 32 bits gives the largest value.
uint32_t ToUInt(const char* inText)
{
    const char* p = SkipBlanks(inText);
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }
    if (*p < '0' || *p > '9')
        return 0;
    errno = 0;
    const unsigned long long magnitude = std::strtoull(p, nullptr, 0);
    if (errno == ERANGE || magnitude > std::numeric_limits<uint32_t>::max())
        return std::numeric_limits<uint32_t>::max();
    const uint32_t value = static_cast<uint32_t>(magnitude);
    return negative ? 0u - value : value;
}

// A leading decimal floating-point number. The C conversion would also take a hexadecimal
// number ("0x10" as 16); the text form only ever holds decimal ones, so that reads as 0.
double ToDouble(const char* inText)
{
    const char* p = SkipBlanks(inText);
    if (*p == '+' || *p == '-')
        ++p;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        return 0.0;
    return std::strtod(inText, nullptr);
}
// Appends the text as a stream in the given mode writes it: in text mode every "\n" becomes
// "\r\n" (Windows text files); in binary mode the bytes stay as they are.
void AppendAsWritten(std::string& ioOut, std::string_view inText, bool inBinaryMode)
{
    for (char c : inText)
    {
        if (c == '\n' && !inBinaryMode)
            ioOut += '\r';
        ioOut += c;
    }
}
} // namespace

void QVTextFileStream::WriteLine(std::string_view inText)
{
    ++mLineCounter;
    if (!IsOpen())
        return;
    std::string line;
    line.reserve(inText.size() + 2);
    AppendAsWritten(line, inText, mBinaryMode);
    AppendAsWritten(line, "\n", mBinaryMode);
    mpFile->write(line.data(), static_cast<std::streamsize>(line.size()));
}

void QVTextFileStream::WriteInt(int32_t inValue)
{
    WriteLine(QVString(static_cast<int>(inValue)).GetView());
}

void QVTextFileStream::WriteUInt(uint32_t inValue)
{
    WriteLine(QVString(static_cast<unsigned int>(inValue)).GetView());
}

void QVTextFileStream::WriteFloat(float inValue)
{
    WriteLine(QVString(inValue).GetView());
}

void QVTextFileStream::WriteDouble(double inValue)
{
    WriteLine(QVString(inValue).GetView());
}

void QVTextFileStream::WriteBool(bool inValue)
{
    WriteLine(inValue ? "true" : "false");
}

void QVTextFileStream::WriteString(const QVString& inValue)
{
    WriteLine(inValue.GetView());
}

void QVTextFileStream::WriteCString(const char* inValue)
{
    WriteLine(inValue ? std::string_view(inValue) : std::string_view());
}

QVTextFileStream::LineEnd QVTextFileStream::GetLine(int32_t inCount)
{
    mLineBuffer[0] = 0;
    if (!IsOpen() || !mpFile->good())
    {
        if (mpFile)
            mpFile->setstate(std::ios::failbit);
        return LineEnd::QV_NOT_READ;
    }

    std::streambuf* buffer = mpFile->rdbuf();
    int32_t count = 0;
    LineEnd result = LineEnd::QV_LINE_FULL;
    while (true)
    {
        int c = buffer->sgetc();
        if (c == QV_TEXT_FILE_STREAM_EOF)
        {
            mpFile->setstate(count == 0 ? std::ios::eofbit | std::ios::failbit : std::ios::eofbit);
            result = LineEnd::QV_FILE_END;
            break;
        }
        if (c == '\n')
        {
            buffer->sbumpc();
            result = LineEnd::QV_LINE_END;
            break;
        }
        if (c == '\r')
        {
            // CR LF is one line end; a CR alone is a character of the line.
            if (buffer->snextc() == '\n')
            {
                buffer->sbumpc();
                result = LineEnd::QV_LINE_END;
                break;
            }
            if (count >= inCount - 1)
                break; // the line goes on past the buffer (its CR is dropped with the rest)
            mLineBuffer[count++] = '\r';
            continue;
        }
        if (count >= inCount - 1)
            break;
        mLineBuffer[count++] = static_cast<char>(c);
        buffer->sbumpc();
    }
    mLineBuffer[count] = 0;
    return result;
}

QVTextFileStream::~QVTextFileStream()
{
    ReportUncountedLongLines();
}

void QVTextFileStream::Close()
{
    ReportUncountedLongLines();
    QVFileStream::Close();
}

void QVTextFileStream::ReportUncountedLongLines()
{
    if (mLongLines > QV_REPORTED_LONG_LINES)
        QV_REPORT_ERROR(QVString(mLongLines - QV_REPORTED_LONG_LINES) + " more lines of " + mName + " are longer than " +
                        QVString(static_cast<int>(QV_LINE_BUFFER_SIZE - 1)) + " characters and were skipped (" +
                        QVString(mLongLines) + " in all)");
    mLongLines = 0;
}

bool QVTextFileStream::ReadLine()
{
    ++mLineCounter;
    const LineEnd end = GetLine(QV_LINE_BUFFER_SIZE);
    if (end == LineEnd::QV_LINE_FULL)
    {
        // A line that does not fit would fail every later read; report it, drop the rest of
        // it and go on with the next line. The line itself reads as an empty line. A report
        // costs a call stack: past the first few of a file the lines are only counted.
        if (++mLongLines <= QV_REPORTED_LONG_LINES)
            QV_REPORT_ERROR("At line " + QVString(static_cast<int>(mLineCounter)) + " of " + mName +
                            " the line is longer than " + QVString(static_cast<int>(QV_LINE_BUFFER_SIZE - 1)) +
                            " characters; it is skipped");
        std::streambuf* buffer = mpFile->rdbuf();
        int c = buffer->sbumpc();
        while (c != QV_TEXT_FILE_STREAM_EOF && c != '\n')
            c = buffer->sbumpc();
        if (c == QV_TEXT_FILE_STREAM_EOF)
            mpFile->setstate(std::ios::eofbit);
        mLineBuffer[0] = 0;
        return false;
    }
    return end == LineEnd::QV_LINE_END && mpFile->good();
}

bool QVTextFileStream::CheckNextString(const char* inExpected)
{
    const QVString line = ReadString();
    const QVString expected(inExpected);
    if (line == expected)
        return true;
    QV_REPORT_ERROR("At line " + QVString(static_cast<int>(mLineCounter)) + " stream expected line <" + expected +
                    "> but actual line is <" + line + ">");
    return false;
}

int32_t QVTextFileStream::ReadInt()
{
    ReadLine();
    return ToInt(mLineBuffer);
}

uint32_t QVTextFileStream::ReadUInt()
{
    ReadLine();
    return ToUInt(mLineBuffer);
}

float QVTextFileStream::ReadFloat()
{
    ReadLine();
    return static_cast<float>(ToDouble(mLineBuffer));
}

double QVTextFileStream::ReadDouble()
{
    ReadLine();
    return ToDouble(mLineBuffer);
}

bool QVTextFileStream::ReadBool()
{
    ReadLine();
    return std::strcmp(mLineBuffer, "true") == 0;
}

QVString QVTextFileStream::ReadString()
{
    if (!ReadLine())
        return QVString();
    return QVString(mLineBuffer);
}

void QVTextFileStream::CopyFrom(QVTextFileStream& ioSource)
{
    if (!IsOpen() || !ioSource.IsOpen())
        return;
    // Read as the source's text mode reads (CR LF becomes LF), written as this stream writes,
    // in one pass.
    std::string out;
    std::streambuf* source = ioSource.mpFile->rdbuf();
    for (int c = source->sbumpc(); c != QV_TEXT_FILE_STREAM_EOF; c = source->sbumpc())
    {
        if (c == '\r' && !ioSource.mBinaryMode && source->sgetc() == '\n')
            continue;
        const char character = static_cast<char>(c);
        AppendAsWritten(out, std::string_view(&character, 1), mBinaryMode);
    }
    ioSource.mpFile->setstate(std::ios::eofbit);
    mpFile->write(out.data(), static_cast<std::streamsize>(out.size()));
}

bool QVTextFileStream::IsNextString(const char* inText)
{
    const std::string_view text = inText ? std::string_view(inText) : std::string_view();
    int64_t count = static_cast<int64_t>(text.size()) + 1;
    if (count > QV_LINE_BUFFER_SIZE)
    {
        QV_REPORT_ERROR("IsNextString count too big");
        count = QV_LINE_BUFFER_SIZE;
    }
    if (GetLine(static_cast<int32_t>(count)) == LineEnd::QV_LINE_FULL)
        mpFile->setstate(std::ios::failbit);
    const size_t compared = static_cast<size_t>(count - 1);
    return std::strncmp(mLineBuffer, text.data(), compared) == 0;
}
