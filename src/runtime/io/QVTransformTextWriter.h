#pragma once

#include "runtime/containers/QVVectorT.h"

// What the transform's text block needs of a value-per-line text sink (one value per line,
// numbers printed "%f"). The engine's text file stream answers these one for one.
class QVTransformTextWriter
{
public:
    virtual ~QVTransformTextWriter() = default;

    virtual void WriteCString(const char* inText) = 0;
    virtual void WriteFloat(float inValue) = 0;
    virtual void WriteVector(const QVVector& inValue) = 0;
    virtual void WritePreciseVector(const QVPreciseVector& inValue) = 0;
};

// Writes through any stream that offers the text stream's operations under the same names.
template <typename TStream>
class QVTransformTextWriterFor : public QVTransformTextWriter
{
public:
    explicit QVTransformTextWriterFor(TStream& ioStream) : mrStream(ioStream) {}

    void WriteCString(const char* inText) override { mrStream.WriteCString(inText); }
    void WriteFloat(float inValue) override { mrStream.WriteFloat(inValue); }
    void WriteVector(const QVVector& inValue) override { mrStream.WriteVector(inValue); }
    void WritePreciseVector(const QVPreciseVector& inValue) override { mrStream.WritePreciseVector(inValue); }

private:
    TStream& mrStream;
};
