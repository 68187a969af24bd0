// Fuzz target for the hand-made interior grid files (map files below version 6): they come
// from mods and players too, so their rows, blocks and counts are outside input. The bytes
// follow the frame of a version 5 file (the optional values after the rows included).
// Any input may be refused with a report, never read past, crash, hang or make an
// allocation the file cannot account for.
#include "content/manager/QVContentManager.h"
#include "interiors/map/QVInteriorMapFiles.h"
#include "runtime/core/QVErrorReporter.h"

#include "QVFuzzInputFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
constexpr size_t QV_MAX_INPUT = 1 << 16;
QVFuzzInputFile* gFile = nullptr;
QVContentManager* gContent = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
    static QVContentManager content;
    static QVFuzzInputFile file("tolvar-interior-grid-fuzz", ".qvi");
    gContent = &content;
    gFile = &file;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    if (inSize > QV_MAX_INPUT)
        return 0;
    std::string bytes = "QVG\n5\nSTART OBJECT\nINTERIOR\n";
    bytes.append(reinterpret_cast<const char*>(inData), inSize);
    gFile->Write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    QVSmartReference<QVInteriorMap> map = QVLoadInteriorMap(*gContent, gFile->GetPath().c_str());
    if (map)
        map->Process();
    return 0;
}
