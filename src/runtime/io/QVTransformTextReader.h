#pragma once

#include <cstdint>

#include "runtime/containers/QVVectorT.h"
#include "runtime/text/QVString.h"

// What the transform's text block needs of a value-per-line text source: the keyword check,
// the typed reads, the data version and the file name for messages. The engine's text file
// stream answers these one for one, so it plugs in through a small adapter; tests use an
// in-memory source.
class QVTransformTextReader
{
public:
    // Data version of a source that carries no version line: every "at least" test passes.
    static constexpr int32_t QV_NO_DATA_VERSION = 2147483647;

    virtual ~QVTransformTextReader() = default;

    // Reads one line and tells whether it equals inExpected. A mismatch is reported by the
    // source (naming the line) and the line is consumed either way.
    virtual bool CheckNextString(const char* inExpected) = 0;
    // The next line as a number; 0 when there is none or it does not start with a number.
    virtual float ReadFloat() = 0;
    // Three lines as x, y, z.
    virtual QVPreciseVector ReadPreciseVector() = 0;
    // The next line; the empty text when there is none.
    virtual QVString ReadString() = 0;
    virtual int32_t GetDataVersion() const = 0;
    virtual QVString GetName() const = 0;
};

// Reads through any stream that offers the text stream's operations under the same names
// (CheckNextString, ReadFloat, ReadPreciseVector, ReadString, GetDataVersion, GetName).
template <typename TStream>
class QVTransformTextReaderFor : public QVTransformTextReader
{
public:
    explicit QVTransformTextReaderFor(TStream& ioStream) : mrStream(ioStream) {}

    bool CheckNextString(const char* inExpected) override { return mrStream.CheckNextString(inExpected); }
    float ReadFloat() override { return mrStream.ReadFloat(); }
    QVPreciseVector ReadPreciseVector() override { return mrStream.ReadPreciseVector(); }
    QVString ReadString() override { return mrStream.ReadString(); }
    int32_t GetDataVersion() const override { return mrStream.GetDataVersion(); }
    QVString GetName() const override { return mrStream.GetName(); }

private:
    TStream& mrStream;
};
