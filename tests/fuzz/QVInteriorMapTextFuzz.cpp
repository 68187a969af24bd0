// Fuzz target for the interior map text form: map files come from mods and players too, so
// their counts, sizes and section words are outside input. Bytes that begin with "QVG" are the
// whole file (any version, old layouts included); other bytes follow the frame of the newest
// version. Any input may be refused with a report, never read past, crash, hang or make an
// allocation the file cannot account for.
#include "QVFuzzInteriorMapFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
QVFuzzInteriorMapFile* gMapFile = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static QVFuzzInteriorMapFile mapFile("tolvar-interior-text-fuzz");
    gMapFile = &mapFile;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    if (inSize > QVFuzzInteriorMapFile::QV_MAX_INPUT)
        return 0;
    std::string bytes;
    if (inSize < 3 || std::memcmp(inData, "QVG", 3) != 0)
        bytes = "QVG\n19\nSTART OBJECT\nINTERIOR\n";
    bytes.append(reinterpret_cast<const char*>(inData), inSize);
    gMapFile->LoadAndProcess(bytes);
    return 0;
}
