// Fuzz target for markup document files: documents come from the content, from mods and from
// tiles' own text, so their bytes are outside input. Any bytes give a tree (with reports), never
// a crash, a hang, a read past the text or a tree deeper than the reader's limit; every image
// size is a finite number.
#include "content/manager/QVContentManager.h"
#include "render/documents/QVDocumentFile.h"
#include "render/documents/QVDocumentNode.h"
#include "render/documents/QVDocumentParser.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include "QVFuzzInputFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
// Larger inputs only slow the fuzzer down without reaching new code.
constexpr size_t QV_MAX_INPUT = 1 << 16;

QVFuzzInputFile* gFile = nullptr;
// The content the documents look their images up in, made once.
const QVContentManager* gContent = nullptr;

void CheckTree(QVObject& inObject, int32_t inDepth)
{
    QVDocumentNode* node = inObject.AsDocumentNode();
    if (!node || inDepth > QV_DOCUMENT_MAX_DEPTH || !node->GetData())
        std::abort();
    const QVVector& size = node->GetImageSize();
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || size.x < 0 || size.y < 0)
        std::abort();
    for (int32_t i = 0; i < inObject.GetChildCount(); ++i)
        CheckTree(*inObject.GetChild(i), inDepth + 1);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Reports are logged and the run goes on; nobody answers boxes here.
    QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
    // Two texture records, one without a size, so that images reach their size rules.
    static QVContentManager content;
    gContent = &content;
    static QVScript script;
    if (script.Open() && script.RunString("A = {Name = 'a.png', DimensionsX = 64, DimensionsY = 16}\n"
                                          "Z = {Name = 'z.png', DimensionsX = 0, DimensionsY = 0}\n"))
    {
        content.SetTextureData(script.GetGlobal("A"), "a.png");
        content.SetTextureData(script.GetGlobal("Z"), "z.png");
    }
    static QVFuzzInputFile file("tolvar-document-fuzz", ".txt");
    gFile = &file;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    if (inSize > QV_MAX_INPUT)
        return 0;
    gFile->Write(inData, inSize);
    QVSmartReference<QVDocumentNode> root = QVDocumentLoadFile(*gContent, QVString(gFile->GetPath().c_str()), QV_DOCUMENT_FONT);
    if (!root)
        std::abort();
    CheckTree(*root, 0);
    return 0;
}
