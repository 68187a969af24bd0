// Fuzz target for the QVON reader: save games and interior map files are outside input. Any
// bytes may be refused with a report, never read past their end, crash or hang. Bytes that are
// accepted must survive a round trip: the decoded table writes an encoding that reads back to a
// table writing the very same bytes.
#include "content/qvon/QVONParser.h"
#include "rules/values/QVSLTable.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVErrorReporter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
// Larger inputs only slow the fuzzer down without reaching new code.
constexpr size_t QV_MAX_INPUT = 1 << 20;

// The parsers live across runs: each holds a megabyte array, which is cheap to refill and
// dear to make (the address sanitizer maps fresh pages for it every time).
QVONParser& GetReader()
{
    static QVONParser* parser = new QVONParser();
    return *parser;
}

void Encode(const QVSLTable& inTable, QVArray<char>& outBytes)
{
    static QVONParser* writer = new QVONParser();
    writer->Write(inTable);
    writer->AppendEncoding(outBytes);
}

// Decodes a whole encoding with the shared reader.
bool Decode(const char* inBytes, int32_t inLength, const char* inName, QVSLTable& ioTable)
{
    QVONParser& reader = GetReader();
    reader.GetData().SetCount(0);
    reader.GetData().AddRange(inBytes, inLength);
    return reader.Decode(inName, ioTable);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    if (inSize > QV_MAX_INPUT)
        return 0;

    // Read as a loader reads a whole file, and as a reader of an embedded encoding does.
    QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    const char* bytes = reinterpret_cast<const char*>(inData);
    const int32_t length = static_cast<int32_t>(inSize);
    const bool accepted = Decode(bytes, length, "fuzz.qvon", *table);
    if (!accepted && table->GetCount() != 0)
        std::abort(); // a refused read leaves the table empty

    QVSmartReference<QVSLTable> embedded(QVSLTable::TakeFromPool());
    const QVONReadState state = GetReader().Read(QVONReadState(bytes, length, "fuzz"), *embedded);
    if (state.mPosition < 0 || state.mPosition > length)
        std::abort();
    if (!accepted)
        return 0;

    QVArray<char> first;
    Encode(*table, first);
    QVSmartReference<QVSLTable> again(QVSLTable::TakeFromPool());
    if (!Decode(first.GetItems(), first.GetCount(), "roundtrip.qvon", *again))
        std::abort();
    QVArray<char> second;
    Encode(*again, second);
    if (first.GetCount() != second.GetCount() ||
        std::memcmp(first.GetItems(), second.GetItems(), static_cast<size_t>(first.GetCount())) != 0)
        std::abort();
    return 0;
}
