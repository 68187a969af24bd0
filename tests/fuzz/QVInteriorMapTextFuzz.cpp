// Fuzz target for the interior map text form: map files come from mods and players too, so
// their counts, sizes and section words are outside input. Bytes that begin with "QVG" are the
// whole file (any version, old layouts included); other bytes follow the frame of the newest
// version. Any input may be refused with a report, never read past, crash, hang or make an
// allocation the file cannot account for.
#include "content/manager/QVContentManager.h"
#include "interiors/map/QVInteriorMapFiles.h"
#include "runtime/core/QVErrorReporter.h"

#include "QVFuzzInputFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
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
    static QVFuzzInputFile file("tolvar-interior-text-fuzz", ".qvi");
    gContent = &content;
    gFile = &file;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    if (inSize > QV_MAX_INPUT)
        return 0;
    std::string bytes;
    if (inSize < 3 || std::memcmp(inData, "QVG", 3) != 0)
        bytes = "QVG\n19\nSTART OBJECT\nINTERIOR\n";
    bytes.append(reinterpret_cast<const char*>(inData), inSize);
    gFile->Write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    QVSmartReference<QVInteriorMap> map = QVLoadInteriorMap(*gContent, gFile->GetPath().c_str());
    if (map)
        map->Process();
    return 0;
}
