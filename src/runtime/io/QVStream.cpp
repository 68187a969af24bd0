/*
 * Scalar writes here discard their value, and scalar reads return a constant without consuming
 * anything. The enum and vector calls are built on those virtual scalars, so a derived stream that
 * overrides WriteFloat and ReadFloat gets vectors in its own form: a value-per-line stream spends
 * three lines on one.
 */
#include "runtime/io/QVStream.h"

void QVStream::WriteInt(int32_t) {}

void QVStream::WriteUInt(uint32_t) {}

void QVStream::WriteFloat(float) {}

void QVStream::WriteDouble(double) {}

void QVStream::WriteBool(bool) {}

void QVStream::WriteEnum(QVEnum inValue)
{
    // The name table hands out a reference that stays valid while other threads register.
    WriteString(inValue.GetString());
}

void QVStream::WriteString(const QVString&) {}

void QVStream::WriteCString(const char*) {}

// ReadVector takes the components back in this order, so both must change together.
void QVStream::WriteVector(const QVVector& inValue)
{
    WriteFloat(inValue.x);
    WriteFloat(inValue.y);
    WriteFloat(inValue.z);
}

void QVStream::WritePreciseVector(const QVPreciseVector& inValue)
{
    WriteDouble(inValue.x);
    WriteDouble(inValue.y);
    WriteDouble(inValue.z);
}

void QVStream::WriteD3DBlob(const QVShaderBlob*) {}

// Nothing is consumed here, whereas the text file stream's override uses up a line even on a
// mismatch.
bool QVStream::CheckNextString(const char*)
{
    return false;
}

int32_t QVStream::ReadInt()
{
    return 0;
}

uint32_t QVStream::ReadUInt()
{
    return 0;
}

float QVStream::ReadFloat()
{
    return 0.0f;
}

double QVStream::ReadDouble()
{
    return 0.0;
}

bool QVStream::ReadBool()
{
    return false;
}

QVString QVStream::ReadString()
{
    return QVString();
}

QVVector QVStream::ReadVector()
{
    // Three statements: the order of x, y, z is the order in the file.
    QVVector result;
    result.x = ReadFloat();
    result.y = ReadFloat();
    result.z = ReadFloat();
    return result;
}

QVPreciseVector QVStream::ReadPreciseVector()
{
    QVPreciseVector result;
    result.x = ReadDouble();
    result.y = ReadDouble();
    result.z = ReadDouble();
    return result;
}

QVSmartReference<QVShaderBlob> QVStream::ReadD3DBlob()
{
    return nullptr;
}

// Replaces mName, which the text file stream quotes when it reports overlong lines.
void QVStream::SetName(const char* inName)
{
    mName = QVString(inName);
}
