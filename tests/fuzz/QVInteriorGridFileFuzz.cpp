// Fuzz target for the hand-made interior grid files (map files below version 6): they come
// from mods and players too, so their rows, blocks and counts are outside input. The bytes
// follow the frame of a version 5 file (the optional values after the rows included).
// Any input may be refused with a report, never read past, crash, hang or make an
// allocation the file cannot account for.
#include "QVFuzzInteriorMapFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
QVFuzzInteriorMapFile* gMapFile = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static QVFuzzInteriorMapFile mapFile("tolvar-interior-grid-fuzz");
    gMapFile = &mapFile;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    if (inSize > QVFuzzInteriorMapFile::QV_MAX_INPUT)
        return 0;
    std::string bytes = "QVG\n5\nSTART OBJECT\nINTERIOR\n";
    bytes.append(reinterpret_cast<const char*>(inData), inSize);
    gMapFile->LoadAndProcess(bytes);
    return 0;
}
