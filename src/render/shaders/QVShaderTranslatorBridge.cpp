/*
 * Connects the shader translator to the GPU layer. The install function registers the lookup of
 * input locations with the translator and Translate with the GPU layer; Translate then turns
 * shader words into GLSL and repacks the translator's binding lists into the GPU layer's
 * structure.
 */
#include "render/shaders/QVShaderTranslatorBridge.h"

#include "platform/shader/QVShaderTranslate.h"

#include "platform/gpu/QVGpuShader.h"

namespace
{
QVResult Translate(const uint32_t* inWords, size_t inWordCount, QVGpuShaderStage inStage, bool inDualSource,
                   QVGpuShaderCode& outCode, std::string& outError)
{
    QVShaderTranslation translation;
    // Every stage other than vertex is translated as a pixel shader.
    const QVShaderStage stage =
        inStage == QVGpuShaderStage::QV_VERTEX ? QVShaderStage::QV_STAGE_VERTEX : QVShaderStage::QV_STAGE_PIXEL;
    const int32_t result = QVShaderTranslate(inWords, inWordCount, stage, inDualSource, translation);
    // Negative results are failures; they pass on the message and leave outCode untouched.
    if (result < 0)
    {
        outError = translation.mError;
        return result;
    }
    // Reset first, because the lists below are appended to and a reused object would keep old
    // entries.
    outCode = QVGpuShaderCode();
    outCode.mStage = inStage;
    outCode.mGlsl = std::move(translation.mGlsl);
    if (inStage == QVGpuShaderStage::QV_VERTEX)
    {
        for (const QVShaderTranslation::Slot& input : translation.mInputs)
            outCode.mInputSemantics.push_back(input.mSemantic);
    }
    for (const QVShaderTranslation::Sampler& sampler : translation.mSamplers)
    {
        QVGpuShaderCode::TextureUnit unit;
        unit.mUnit = sampler.mUnit;
        unit.mTextureSlot = sampler.mTextureRegister;
        unit.mSamplerSlot = sampler.mSamplerRegister;
        unit.mMultisampled = sampler.mMultisampled;
        // Nearest filtering is marked when no sampler is bound (negative register) or the texture
        // holds integers, which GL cannot filter linearly.
        unit.mNearest = sampler.mSamplerRegister < 0 || sampler.mInteger;
        outCode.mTextureUnits.push_back(unit);
    }
    for (const QVShaderTranslation::Buffer& buffer : translation.mBuffers)
        outCode.mConstantBuffers.push_back({buffer.mRegister, buffer.mSize});
    return QV_S_OK;
}
} // namespace

void QVInstallShaderTranslator()
{
    QVShaderSetInputLocationFunction(&QVGpuGetSemanticLocation);
    QVGpuSetShaderTranslator(&Translate);
}
