// Fuzz target for the model file reader: models come from mods too, so their counts and
// indices are outside input. Any bytes may be refused with a report, never read past, crash,
// hang or make an allocation the file cannot account for. A model that is accepted has every
// index inside its vertices.
#include "entities/QVObjectCodec.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVLoadObjectFile.h"
#include "render/geometry/QVRenderObjectCodec.h"
#include "runtime/core/QVErrorReporter.h"

#include "QVFuzzInputFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
// Larger inputs only slow the fuzzer down without reaching new code.
constexpr size_t QV_MAX_INPUT = 1 << 18;

QVFuzzInputFile* gFile = nullptr;

void CheckIndices(QVObject& inObject)
{
    QVArray<QVGeometry*> geometries(4);
    inObject.CollectGeometries(geometries);
    for (QVGeometry* geometry : geometries)
    {
        const int32_t vertexCount = geometry->GetVertices() ? geometry->GetVertices()->GetCount() : 0;
        if (!geometry->GetIndices())
            continue;
        for (int32_t index : *geometry->GetIndices())
        {
            if (index < 0 || index >= vertexCount)
                std::abort();
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Reports are logged and the run goes on; nobody answers boxes here.
    QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
    QVObjectCodec::Install(&QVRenderObjectCodec::Get());
    static QVFuzzInputFile file("tolvar-model-fuzz", ".qvm");
    gFile = &file;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    if (inSize > QV_MAX_INPUT)
        return 0;
    gFile->Write(inData, inSize);
    QVSmartReference<QVObject> model = QVLoadObjectFile(gFile->GetPath().c_str());
    if (model)
        CheckIndices(*model);
    return 0;
}
