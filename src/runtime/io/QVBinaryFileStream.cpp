/*
 * Writes and reads values at the current file position: numbers in little-endian order, strings
 * and blobs as a four-byte length followed by their bytes. No type marks are stored, so reads must
 * follow the order and types of the writes. Number readers preset their result, which therefore
 * survives a read that finds nothing. Lengths are compared with the bytes left in the file before
 * memory is sized by them, and one that cannot fit fails the file, which turns later reads away as
 * well.
 */
#include "runtime/io/QVBinaryFileStream.h"

#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVLittleEndian.h"

#include <cfloat>
#include <cstring>

uint32_t QVBinaryFileStream::GetSize()
{
    int64_t here = 0;
    int64_t end = 0;
    if (!GetPositionAndEnd(here, end) || end < 0)
        return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(end));
}

void QVBinaryFileStream::WriteRaw(const void* inBytes, int32_t inWidth)
{
    // The width test also keeps the null pointer of an empty WriteCString from reaching the file.
    if (IsOpen() && inWidth > 0)
        mpFile->write(static_cast<const char*>(inBytes), inWidth);
}

void QVBinaryFileStream::ReadRaw(void* ioBytes, int32_t inWidth)
{
    // A short read leaves the bytes it found at the front and fails the file.
    if (IsOpen() && mpFile->good())
        mpFile->read(static_cast<char*>(ioBytes), inWidth);
}

void QVBinaryFileStream::RejectLength(const char* inWhat, int32_t inLength)
{
    const int64_t left = GetRemainingBytes();
    QV_REPORT_ERROR(QVString(inWhat) + QVString(static_cast<int>(inLength)) + " (bytes left in the file: " +
                    QVString(std::to_string(left)) + ", file: " + mName + ")");
    // After a bad length the position no longer matches the writer's, so the fail bit makes the
    // good() tests of later reads stop them.
    if (mpFile)
        mpFile->setstate(std::ios::failbit);
}

void QVBinaryFileStream::WriteInt(int32_t inValue)
{
    // Lowest byte first: 258 is stored as 02 01 00 00.
    uint8_t bytes[4];
    QVStoreLittleEndian(bytes, inValue);
    WriteRaw(bytes, 4);
}

void QVBinaryFileStream::WriteUInt(uint32_t inValue)
{
    uint8_t bytes[4];
    QVStoreLittleEndian(bytes, inValue);
    WriteRaw(bytes, 4);
}

void QVBinaryFileStream::WriteFloat(float inValue)
{
    uint8_t bytes[4];
    QVStoreLittleEndian(bytes, inValue);
    WriteRaw(bytes, 4);
}

void QVBinaryFileStream::WriteDouble(double inValue)
{
    uint8_t bytes[8];
    QVStoreLittleEndian(bytes, inValue);
    WriteRaw(bytes, 8);
}

void QVBinaryFileStream::WriteBool(bool inValue)
{
    const uint8_t byte = inValue ? 1 : 0;
    WriteRaw(&byte, 1);
}

void QVBinaryFileStream::WriteByte(char inValue)
{
    WriteRaw(&inValue, 1);
}

void QVBinaryFileStream::WriteString(const QVString& inValue)
{
    // The length counts no terminator, and none is written: "abc" takes 4 + 3 bytes.
    WriteInt(inValue.Length());
    WriteRaw(inValue.c_str(), inValue.Length());
}

void QVBinaryFileStream::WriteCString(const char* inValue)
{
    const int32_t length = inValue ? static_cast<int32_t>(std::strlen(inValue)) : 0;
    WriteInt(length);
    WriteRaw(inValue, length);
}

void QVBinaryFileStream::WriteD3DBlob(const QVShaderBlob* inBlob)
{
    // A null blob leaves nothing in the file, not even a size of 0.
    if (!inBlob)
    {
        QV_REPORT_ERROR("QVStream::WriteD3DBlob() was given no blob: " + mName);
        return;
    }
    const int32_t size = static_cast<int32_t>(inBlob->GetBufferSize());
    WriteInt(size);
    WriteRaw(inBlob->GetBufferPointer(), size);
}

void QVBinaryFileStream::WriteBytes(const QVArray<char>& inBytes)
{
    // No count is written; the reader has to know it and pass it to ReadBytes.
    WriteRaw(inBytes.GetItems(), inBytes.GetCount());
}

int32_t QVBinaryFileStream::ReadInt()
{
    uint8_t bytes[4];
    // INT_MIN stays when nothing can be read. A short read replaces only the low bytes: with just
    // 05 00 left, the bytes become 05 00 00 80, which is -2147483643.
    QVStoreLittleEndian(bytes, static_cast<uint32_t>(0x80000000u));
    ReadRaw(bytes, 4);
    return QVLoadLittleEndian<int32_t>(bytes);
}

uint32_t QVBinaryFileStream::ReadUInt()
{
    uint8_t bytes[4];
    // A stored 4294967295 looks the same as a failed read.
    QVStoreLittleEndian(bytes, static_cast<uint32_t>(0xFFFFFFFFu));
    ReadRaw(bytes, 4);
    return QVLoadLittleEndian<uint32_t>(bytes);
}

float QVBinaryFileStream::ReadFloat()
{
    uint8_t bytes[4];
    QVStoreLittleEndian(bytes, -FLT_MAX);
    ReadRaw(bytes, 4);
    return QVLoadLittleEndian<float>(bytes);
}

double QVBinaryFileStream::ReadDouble()
{
    uint8_t bytes[8];
    // The float limit, not the double one, so a failed read gives the same value here as in
    // ReadFloat.
    QVStoreLittleEndian(bytes, static_cast<double>(-FLT_MAX));
    ReadRaw(bytes, 8);
    return QVLoadLittleEndian<double>(bytes);
}

bool QVBinaryFileStream::ReadBool()
{
    uint8_t byte = 0;
    ReadRaw(&byte, 1);
    return byte != 0;
}

QVString QVBinaryFileStream::ReadString()
{
    const int32_t length = ReadInt();
    // A length of 0 or less (INT_MIN is what a read at the end gives) is the empty text, and
    // nothing more is read: the values after it are read on.
    if (!IsOpen() || !mpFile->good() || length <= 0)
        return QVString();
    // The terminator needs one byte of the buffer, so a length equal to the buffer size is already
    // too long.
    if (length >= QV_STRING_BUFFER_SIZE)
    {
        QV_REPORT_ERROR("Stream ReadString() loaded a string larger than buffer. Size: " +
                        QVString(static_cast<int>(length)));
        // Step over the text so that the values after it are read in step with the writer.
        if (length <= GetRemainingBytes())
            mpFile->rdbuf()->pubseekoff(length, std::ios::cur, std::ios::in);
        else
            mpFile->setstate(std::ios::failbit);
        return QVString();
    }
    if (length > GetRemainingBytes())
    {
        RejectLength("Stream ReadString() loaded a string length that the file cannot hold. Size: ", length);
        return QVString();
    }
    mpFile->read(mStringBuffer, length);
    // Ends the text after the bytes really read, which may be fewer than length. The checks above
    // keep this index inside the buffer.
    mStringBuffer[mpFile->gcount()] = 0;
    return QVString(mStringBuffer);
}

QVSmartReference<QVShaderBlob> QVBinaryFileStream::ReadD3DBlob()
{
    // Null is a valid result of the lookup, so a separate flag records that it was done. A creator
    // installed after this is not seen by this stream.
    if (!mBlobCreatorLookedUp)
    {
        mBlobCreator = QVGetShaderBlobCreator();
        mBlobCreatorLookedUp = true;
    }
    if (!mBlobCreator)
        return nullptr;

    const int32_t size = ReadInt();
    if (!IsOpen() || !mpFile->good())
        return nullptr;
    // Also guards the cast below, where a size of -1 would ask for 4294967295 bytes. A size of 0
    // passes.
    if (size < 0 || size > GetRemainingBytes())
    {
        RejectLength("QVStream::ReadD3DBlob() loaded a blob size that the file cannot hold. Size: ", size);
        return nullptr;
    }

    QVSmartReference<QVShaderBlob> blob;
    const int32_t result = mBlobCreator(static_cast<uint32_t>(size), blob);
    if (result != 0)
    {
        QV_REPORT_ERROR("D3D11CreateBlob() failed: " + QVString(static_cast<unsigned int>(result), true));
        return nullptr;
    }
    // The read below fills size bytes, so a smaller blob would be written past its end; a larger
    // one is accepted.
    if (!blob || blob->GetBufferSize() < static_cast<uint32_t>(size))
    {
        QV_REPORT_ERROR("QVStream::ReadD3DBlob() created a null blob. Size: " + QVString(static_cast<int>(size)));
        return nullptr;
    }
    mpFile->read(static_cast<char*>(blob->GetBufferPointer()), size);
    return blob;
}

void QVBinaryFileStream::ReadBytes(QVArray<char>& outBytes, int32_t inCount)
{
    // Emptied first, so a read that is turned away leaves no bytes from an earlier one.
    outBytes.Reset();
    if (!IsOpen() || !mpFile->good())
        return;
    // Checked before the array is sized, so a damaged count cannot demand up to 2 GB of memory for
    // a small file.
    if (inCount < 0 || inCount > GetRemainingBytes())
    {
        RejectLength("Stream ReadBytes() asked for more bytes than the file holds. Count: ", inCount);
        return;
    }
    outBytes.SetCount(inCount);
    mpFile->read(outBytes.GetItems(), inCount);
    // The count never claims bytes that were not read.
    outBytes.SetCount(static_cast<int32_t>(mpFile->gcount()));
}
