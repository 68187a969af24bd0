#pragma once

#include "runtime/io/QVFileStream.h"

#include <cstdint>

// The value-per-line form: every write is one line of text, every read takes the next line and
// converts it. Lines end with CR LF on disk (as the Windows text mode writes them); reading
// accepts CR LF and LF. Numbers use "%d", "%u" and "%f" in the "C" locale.
//
// Reads never report a missing value: past the end of the file or after a failed read they
// give 0, 0.0, false or the empty text. A line longer than the line buffer is read as an empty
// line and skipped, so the reads after it go on from the next line; the first few of a file are
// reported each, the rest together at Close (a damaged file makes a bounded number of reports).
class QVTextFileStream : public QVFileStream
{
public:
    // The line buffer holds at most QV_LINE_BUFFER_SIZE - 1 characters of a line.
    static constexpr int32_t QV_LINE_BUFFER_SIZE = 1024;

    // The overlong lines of a file reported one by one; past them the skipped lines are only
    // counted, and the count is reported once when the file is closed.
    static constexpr int32_t QV_REPORTED_LONG_LINES = 3;

    QVTextFileStream() = default;
    ~QVTextFileStream() override;

    void Close() override;

    void WriteInt(int32_t inValue) override;
    void WriteUInt(uint32_t inValue) override;
    // "%f": six decimals, never an exponent (1e-7 is written 0.000000).
    void WriteFloat(float inValue) override;
    void WriteDouble(double inValue) override;
    void WriteBool(bool inValue) override;
    // The text as it is; a text holding line breaks becomes several lines.
    void WriteString(const QVString& inValue) override;
    void WriteCString(const char* inValue) override;

    // Reads one line; when it differs from inExpected, reports the line number and both texts.
    bool CheckNextString(const char* inExpected) override;
    // A leading decimal integer (blanks skipped, optional sign); 0 when there is none.
    int32_t ReadInt() override;
    // An unsigned integer whose base follows from its prefix (0x hexadecimal, 0 octal).
    uint32_t ReadUInt() override;
    float ReadFloat() override;
    double ReadDouble() override;
    // True exactly when the line is "true".
    bool ReadBool() override;
    // The line, or the empty text when the read did not end in a good state (the end of the
    // file, an overlong line, a last line without a line end).
    QVString ReadString() override;

    // Appends what remains unread of inSource's file to this file.
    virtual void CopyFrom(QVTextFileStream& ioSource);
    // Reads the next characters of the current line, as many as inText has (at most 1023), and
    // tells whether they are inText. The characters are consumed and the line counter stays;
    // when the line is longer than inText the file is left in the failed state. Format
    // loaders use it on a file's first line, then close and reopen the file.
    virtual bool IsNextString(const char* inText);

    // The last line read.
    const char* GetLineBuffer() const { return mLineBuffer; }

private:
    enum class LineEnd
    {
        QV_LINE_END,    // the line end was consumed
        QV_FILE_END,    // the end of the file came first (end-of-file set; failed when nothing was read)
        QV_LINE_FULL,   // inCount - 1 characters were stored and the line goes on
        QV_NOT_READ,    // the file was not open or not in a good state (failed set)
    };

    // The standard line read with the text mode's line-end translation: at most inCount - 1
    // characters into the line buffer, terminated; a CR LF or LF ends the line and is consumed.
    LineEnd GetLine(int32_t inCount);
    // One line into the line buffer for a value read; counts the line. True when a whole line
    // was read and the file is still in a good state.
    bool ReadLine();
    // The text and a line end, with every LF written as CR LF (unless opened binary).
    void WriteLine(std::string_view inText);

    // Reports the overlong lines skipped without a report of their own, and forgets them.
    void ReportUncountedLongLines();

    char mLineBuffer[QV_LINE_BUFFER_SIZE] = {};
    // Overlong lines read since the file was opened.
    int32_t mLongLines = 0;
};
