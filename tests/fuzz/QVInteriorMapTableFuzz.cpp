// Fuzz target for interior map files in the table form (QVON bytes): map files come from mods
// and players too, so their lengths, counts, sizes and element kinds are outside input. Any
// input may be refused with a report, never read past, crash, hang or make an allocation the
// table cannot account for. A map that is accepted is processed as a game would.
#include "content/manager/QVContentManager.h"
#include "interiors/map/QVInteriorMapFiles.h"
#include "runtime/core/QVErrorReporter.h"

#include "QVFuzzInputFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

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
    static QVFuzzInputFile file("tolvar-interior-table-fuzz", ".qvi");
    gContent = &content;
    gFile = &file;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    // Text files are the other target's: only table bytes here.
    if (inSize > QV_MAX_INPUT || (inSize >= 3 && std::memcmp(inData, "QVG", 3) == 0))
        return 0;
    gFile->Write(inData, inSize);
    QVSmartReference<QVInteriorMap> map = QVLoadInteriorMap(*gContent, gFile->GetPath().c_str());
    if (map)
        map->Process();
    return 0;
}
