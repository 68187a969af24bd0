// Fuzz target for the localization file (mods bring their own): any bytes are read as
// "Localization.csv". A malformed file gives fewer or odd texts, never a crash, a hang or a
// read past a line.
#include "content/text/QVLocalizationTable.h"
#include "runtime/core/QVErrorReporter.h"

#include "QVFuzzInputFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
// Larger files only repeat what shorter ones reach.
constexpr size_t QV_MAX_INPUT = 1 << 16;

QVFuzzInputFile* gFile = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
    static QVFuzzInputFile file("tolvar-localization-fuzz", ".csv");
    gFile = &file;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    if (inSize > QV_MAX_INPUT)
        return 0;
    gFile->Write(inData, inSize);
    QVLocalizationTable table;
    table.Load(QVString(gFile->GetPath()));
    // The first field of the first line is a key whenever the line had a text.
    std::string key;
    for (size_t i = 0; i < inSize && inData[i] != ',' && inData[i] != '\n' && inData[i] != '\r' && inData[i] != '"'; ++i)
        key += static_cast<char>(inData[i]);
    table.Get(QVString(key));
    return 0;
}
