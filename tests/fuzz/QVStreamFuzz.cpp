// Fuzz target for the file stream readers: the binary stream, the text stream and the wide
// text stream read whatever bytes the fuzzer makes, in an order the input chooses, and the
// tokenizer splits the lines read. A malformed file may give reports and defaults, never a
// crash, a hang or a write past a buffer.
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVBinaryFileStream.h"
#include "runtime/io/QVStreamW.h"
#include "runtime/io/QVTextFileStream.h"
#include "runtime/text/QVTokenizer.h"
#include "runtime/text/QVWString.h"

#include "QVFuzzInputFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
// The input's first bytes (up to this many) choose the reads; the rest is the file.
constexpr size_t QV_PROGRAM_LENGTH = 8;
constexpr int QV_READS_PER_STREAM = 64;

QVFuzzInputFile* gFile = nullptr;

void ReadBinary(const uint8_t* inProgram, size_t inProgramLength)
{
    QVBinaryFileStream stream;
    if (!stream.Open(gFile->GetPath().c_str(), true, false))
        return;
    QVArray<char> bytes;
    for (int i = 0; i < QV_READS_PER_STREAM && !stream.IsEOF(); ++i)
    {
        const uint8_t op = inProgram[i % inProgramLength];
        switch (op % 12)
        {
        case 0: stream.ReadInt(); break;
        case 1: stream.ReadUInt(); break;
        case 2: stream.ReadFloat(); break;
        case 3: stream.ReadDouble(); break;
        case 4: stream.ReadBool(); break;
        case 5: stream.ReadString(); break;
        case 6: stream.ReadVector(); break;
        case 7: stream.ReadPreciseVector(); break;
        case 8: stream.ReadD3DBlob(); break;
        case 9: stream.ReadBytes(bytes, static_cast<int32_t>(op) - 100); break;
        case 10: stream.GetSize(); break;
        default: stream.CheckNextString("x"); break;
        }
    }
}

void ReadText(const uint8_t* inProgram, size_t inProgramLength)
{
    QVTextFileStream stream;
    if (!stream.Open(gFile->GetPath().c_str(), false, false))
        return;
    for (int i = 0; i < QV_READS_PER_STREAM && !stream.IsEOF(); ++i)
    {
        const uint8_t op = inProgram[i % inProgramLength];
        switch (op % 10)
        {
        case 0: stream.ReadInt(); break;
        case 1: stream.ReadUInt(); break;
        case 2: stream.ReadFloat(); break;
        case 3: stream.ReadDouble(); break;
        case 4: stream.ReadBool(); break;
        case 5: stream.ReadString(); break;
        case 6: stream.ReadVector(); break;
        case 7: stream.CheckNextString("QVG"); break;
        case 8: stream.IsNextString("TOLVAR SAVE"); break;
        default: stream.ReadPreciseVector(); break;
        }
    }
}

void ReadWide()
{
    QVStreamW stream;
    if (!stream.Open(gFile->GetPath().c_str()))
        return;
    // The localisation loader's loop: read until the stream closes itself.
    for (int lines = 0; stream.IsOpen() && lines < 100000; ++lines)
    {
        const QVWString line(stream.ReadString());
        QVTokenizer<QVWString> tokenizer(line, u",\"");
        for (int tokens = 0; tokenizer.Next() && tokens < 100000; ++tokens)
        {
            tokenizer.GetToken();
            tokenizer.IsAt(u"\"\"");
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Reports are logged and the run goes on; nobody answers boxes here.
    QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
    static QVFuzzInputFile file("tolvar-stream-fuzz", "");
    gFile = &file;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    const size_t programLength = inSize < QV_PROGRAM_LENGTH ? inSize : QV_PROGRAM_LENGTH;
    if (programLength == 0)
        return 0;
    gFile->Write(inData + programLength, inSize - programLength);
    ReadBinary(inData, programLength);
    ReadText(inData, programLength);
    ReadWide();
    return 0;
}
