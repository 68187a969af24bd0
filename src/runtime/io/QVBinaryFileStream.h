#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/io/QVFileStream.h"

#include <cstdint>

// The raw form: values follow each other with no gaps, little-endian, fixed width (int and
// unsigned 4 bytes, float 4, double 8, bool 1, a string as an int32 length and its bytes, a
// shader blob as an int32 size and its bytes). Opened with Open (path, true, truncate).
//
// A read at the end of the file gives a default that no writer produces (INT_MIN, all bits
// set, minus the largest float); a read that finds part of a value puts the bytes found into
// the low bytes of that default and fails the file. Lengths read from the file are checked
// against what remains of it: a bad one is reported, nothing is read for it and the file is
// left failed.
class QVBinaryFileStream : public QVFileStream
{
public:
    // Strings of this many bytes or more are not read (the reader's buffer is this size).
    static constexpr int32_t QV_STRING_BUFFER_SIZE = 1024;

    QVBinaryFileStream() = default;

    // The file size in bytes (the low 32 bits); the read position does not move.
    uint32_t GetSize() override;

    void WriteInt(int32_t inValue) override;
    void WriteUInt(uint32_t inValue) override;
    void WriteFloat(float inValue) override;
    void WriteDouble(double inValue) override;
    void WriteBool(bool inValue) override;
    void WriteString(const QVString& inValue) override;
    void WriteCString(const char* inValue) override;
    // The blob's size as an int32, then its bytes. A null blob is reported and writes nothing.
    void WriteD3DBlob(const QVShaderBlob* inBlob) override;

    // Default -2147483648.
    int32_t ReadInt() override;
    // Default 4294967295.
    uint32_t ReadUInt() override;
    // Default minus the largest float.
    float ReadFloat() override;
    // Default minus the largest float, widened (not the largest double).
    double ReadDouble() override;
    // Any non-zero byte is true; default false.
    bool ReadBool() override;
    // The text up to its first zero byte; the empty text for a length of 0 or less or at the
    // end of the file. A length of 1024 or more is reported and its bytes are skipped.
    QVString ReadString() override;
    // A blob made by the shader blob creator (looked up once per stream), or null.
    QVSmartReference<QVShaderBlob> ReadD3DBlob() override;

    // The array's bytes, nothing else.
    virtual void WriteBytes(const QVArray<char>& inBytes);
    // inCount bytes into the array: its capacity grows by doubling until they fit and its count
    // becomes inCount. A count beyond what remains of the file is reported and reads nothing
    // (the array is left empty and the file failed).
    virtual void ReadBytes(QVArray<char>& outBytes, int32_t inCount);
    virtual void WriteByte(char inValue);

private:
    // Writes inWidth bytes. Numbers are passed already in little-endian byte order.
    void WriteRaw(const void* inBytes, int32_t inWidth);
    // Reads up to inWidth bytes over the bytes at ioBytes (see the class comment).
    void ReadRaw(void* ioBytes, int32_t inWidth);
    // A length or size read from the file that cannot be right: report it and fail the file.
    void RejectLength(const char* inWhat, int32_t inLength);

    char mStringBuffer[QV_STRING_BUFFER_SIZE] = {};
    QVShaderBlobCreator mBlobCreator = nullptr;
    bool mBlobCreatorLookedUp = false;
};
