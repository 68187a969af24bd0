/*
 * Creates vertex shaders, pixel shaders and input layouts from programs supplied by the shared
 * shader compiler. Both shader functions empty the output, pick the shader model from the feature
 * level, fetch the program and hand its bytes to the device. If there is no program, the output
 * stays null, and an error is reported unless the compiler has already reported that failure or
 * the program is quitting. A vertex shader's program can also serve to build the matching input
 * layout.
 */
#include "render/renderer/QVRenderer.h"

#include "render/renderer/QVRendererReport.h"
#include "render/renderer/QVResultText.h"
#include "render/shaders/QVShaderCompiler.h"

#include "platform/os/QVOSQuitSignals.h"

namespace
{
// The engine's one vertex record: position, normal and two four-float texture coordinate sets,
// 56 bytes, each element right after the previous one.
const QVGpuInputElementDesc kVertexLayout[4] = {
    {"POSITION", 0, QV_FORMAT_R32G32B32_FLOAT, 0, QV_APPEND_ALIGNED_ELEMENT, 0, 0},
    {"NORMAL", 0, QV_FORMAT_R32G32B32_FLOAT, 0, QV_APPEND_ALIGNED_ELEMENT, 0, 0},
    {"TEXCOORD", 0, QV_FORMAT_R32G32B32A32_FLOAT, 0, QV_APPEND_ALIGNED_ELEMENT, 0, 0},
    {"TEXCOORD", 1, QV_FORMAT_R32G32B32A32_FLOAT, 0, QV_APPEND_ALIGNED_ELEMENT, 0, 0},
};

// The compiled program of a shader, or null (the compiler has shown its own error then).
QVSmartReference<QVShaderBlob> GetBlob(const QVString& inEffectFile, const QVString& inEntryPoint, const char* inModel,
                                       const QVArray<QVShaderDefine>& inDefines)
{
    QVSmartReference<QVShaderBlob> blob;
    // Without a compiler instance the result is null too. Nothing has been shown in that case, so
    // the callers report it.
    if (QVShaderCompiler* compiler = QVShaderCompiler::GetInstance())
    {
        // The compiler gets its own copy of the defines for the call.
        const QVArray<QVShaderDefine> defines = inDefines;
        compiler->GetShader(inEffectFile, inEntryPoint.c_str(), inModel, defines, blob);
    }
    return blob;
}

// No program, but nothing to report: a file whose compilation failed has had its report (its
// shaders are left out without one each), and a program that is ending compiles nothing more.
bool IsMissingShaderExplained(const QVString& inEffectFile, const QVString& inEntryPoint, const char* inModel)
{
    const QVShaderCompiler* compiler = QVShaderCompiler::GetInstance();
    // The defines are not part of the question: a recorded failure is looked up by file, entry
    // point and model alone.
    return QVOSIsQuitRequested() || (compiler && compiler->HasFailed(inEffectFile, inEntryPoint.c_str(), inModel));
}
} // namespace

const QVGpuInputElementDesc* QVRenderer::GetVertexLayout(uint32_t& outCount)
{
    // Has to stay equal to the length of kVertexLayout, as does the 4 passed in
    // CreateVertexShader. The returned table is static, so the caller must not free it.
    outCount = 4;
    return kVertexLayout;
}

// outLayout is optional. When the program is missing, the function returns before touching it.
void QVRenderer::CreateVertexShader(QVGpuPtr<QVGpuVertexShader>& outShader, const QVString& inEffectFile,
                                    const QVString& inEntryPoint, const QVArray<QVShaderDefine>& inDefines,
                                    const QVString& inName, QVGpuPtr<QVGpuInputLayout>* outLayout)
{
    outShader.Reset();
    // The same string goes to the compiler and to the failure check; with a different one, a
    // failure already reported would not be found and would be reported again.
    const char* model = mFeatureLevel >= QV_FEATURE_LEVEL_11_0 ? "vs_5_0" : "vs";
    QVSmartReference<QVShaderBlob> blob = GetBlob(inEffectFile, inEntryPoint, model, inDefines);
    if (!blob)
    {
        if (!IsMissingShaderExplained(inEffectFile, inEntryPoint, model))
            QV_RENDERER_ERROR("Trying to create Vertex Shader with no shader data");
        return;
    }
    // A missing device counts as a failed creation and is reported as such.
    QVResult result = mpDevice ? mpDevice->CreateVertexShader(blob->GetBufferPointer(), blob->GetBufferSize(), nullptr,
                                                              outShader.ReleaseAndGetAddressOf())
                               : QV_E_FAIL;
    if (QVFailed(result))
        QV_RENDERER_ERROR("CreateVertexShader failure (" + inName + ": " + QVGetResultText(result));
    if (outLayout)
    {
        // Needs just the program's bytes, so it is tried even if creating the shader failed.
        // CreateInputLayout reports its own failure; the message below adds that it came from a
        // vertex shader.
        result = CreateInputLayout(kVertexLayout, 4, *blob, *outLayout, inName);
        if (QVFailed(result))
            QV_RENDERER_ERROR("CreateVertexShader Input Layout failure (" + inName + ": " + QVGetResultText(result));
    }
}

// Follows the same steps as CreateVertexShader with a pixel shader model. There is no layout,
// since input layouts are tied to vertex programs.
void QVRenderer::CreatePixelShader(QVGpuPtr<QVGpuPixelShader>& outShader, const QVString& inEffectFile,
                                   const QVString& inEntryPoint, const QVArray<QVShaderDefine>& inDefines,
                                   const QVString& inName)
{
    outShader.Reset();
    const char* model = mFeatureLevel >= QV_FEATURE_LEVEL_11_0 ? "ps_5_0" : "ps";
    QVSmartReference<QVShaderBlob> blob = GetBlob(inEffectFile, inEntryPoint, model, inDefines);
    if (!blob)
    {
        if (!IsMissingShaderExplained(inEffectFile, inEntryPoint, model))
            QV_RENDERER_ERROR("Trying to create Pixel Shader with no shader data");
        return;
    }
    const QVResult result = mpDevice ? mpDevice->CreatePixelShader(blob->GetBufferPointer(), blob->GetBufferSize(),
                                                                   nullptr, outShader.ReleaseAndGetAddressOf())
                                     : QV_E_FAIL;
    if (QVFailed(result))
        QV_RENDERER_ERROR("CreatePixelShader failure (" + inName + ": " + QVGetResultText(result));
}

// The device checks the elements against the input signature in the program, so inBlob must hold a
// vertex shader whose inputs the elements supply. inCount must not exceed the length of
// inElements. On failure outLayout is null, as it is emptied first.
QVResult QVRenderer::CreateInputLayout(const QVGpuInputElementDesc* inElements, uint32_t inCount,
                                       const QVShaderBlob& inBlob, QVGpuPtr<QVGpuInputLayout>& outLayout,
                                       const QVString& inName)
{
    outLayout.Reset();
    const QVResult result = mpDevice ? mpDevice->CreateInputLayout(inElements, inCount, inBlob.GetBufferPointer(),
                                                                   inBlob.GetBufferSize(), outLayout.ReleaseAndGetAddressOf())
                                     : QV_E_FAIL;
    if (QVFailed(result))
        QV_RENDERER_ERROR("Input Layout (" + inName + ") creation failure: " + QVGetResultText(result));
    return result;
}
