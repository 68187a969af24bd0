// Fuzz target for shader cache files: mods bring their own cache folders, so a cache file is
// outside input. Any bytes go through the cache's load checks; a program the cache accepts is
// translated for both stages as the GPU layer would. Refusals are reports, never a crash, a
// hang or a read outside the program. The file name is decoded into a key as well.
#include "platform/shader/QVShaderTranslate.h"
#include "render/shaders/QVShaderCache.h"
#include "render/shaders/QVShaderCacheEntry.h"
#include "render/shaders/QVShaderKey.h"
#include "runtime/core/QVErrorReporter.h"

#include "QVFuzzInputFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
// Larger programs only slow the validator and translator down.
constexpr size_t QV_MAX_INPUT = 1 << 16;
// Inputs this short are also read as a cache file name.
constexpr size_t QV_MAX_NAME = 200;

QVFuzzInputFile* gFile = nullptr;
QVShaderCache* gCache = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
    static QVFuzzInputFile file("tolvar-shader-cache-fuzz", ".qvs");
    gFile = &file;
    gCache = new QVShaderCache();
    gCache->InitFileTokens();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    if (inSize > QV_MAX_INPUT)
        return 0;
    gFile->Write(inData, inSize);
    const QVString path(gFile->GetPath());
    gCache->ClearEntries();
    gCache->LoadCacheFile(path);
    if (QVShaderCacheEntry* entry = gCache->FindEntry(path))
    {
        if (!QVShaderCache::IsProgram(entry->mpBlob.Get()))
            std::abort(); // the cache kept what it should have refused
        const auto* words = static_cast<const uint32_t*>(entry->mpBlob->GetBufferPointer());
        const size_t count = entry->mpBlob->GetBufferSize() / 4u;
        QVShaderTranslation vertex;
        QVShaderTranslate(words, count, QVShaderStage::QV_STAGE_VERTEX, false, vertex);
        QVShaderTranslation pixel;
        QVShaderTranslate(words, count, QVShaderStage::QV_STAGE_PIXEL, (inSize & 4u) != 0, pixel);
    }
    if (inSize <= QV_MAX_NAME)
    {
        QVShaderKey key;
        gCache->DecodeFileName(QVString(std::string(reinterpret_cast<const char*>(inData), inSize)), key);
    }
    return 0;
}
