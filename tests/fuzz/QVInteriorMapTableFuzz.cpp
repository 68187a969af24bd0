// Fuzz target for interior map files in the table form (QVON bytes): map files come from mods
// and players too, so their lengths, counts, sizes and element kinds are outside input. Any
// input may be refused with a report, never read past, crash, hang or make an allocation the
// table cannot account for. A map that is accepted is processed as a game would.
#include "QVFuzzInteriorMapFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
QVFuzzInteriorMapFile* gMapFile = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static QVFuzzInteriorMapFile mapFile("tolvar-interior-table-fuzz");
    gMapFile = &mapFile;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    // Text files are the other target's: only table bytes here.
    if (inSize > QVFuzzInteriorMapFile::QV_MAX_INPUT || (inSize >= 3 && std::memcmp(inData, "QVG", 3) == 0))
        return 0;
    gMapFile->LoadAndProcess(inData, inSize);
    return 0;
}
