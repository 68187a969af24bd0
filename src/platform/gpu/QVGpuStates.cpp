/*
 * Translates the layer's sampler description into a GL sampler object and tells whether a blend
 * state needs the dual-source pixel shader. The sampler is configured in full when it is made and
 * then reused unchanged, since its description cannot change afterwards.
 */
#include "platform/gpu/QVGpuStates.h"

#include "platform/gpu/QVGpuCore.h"

namespace
{
GLint AddressMode(uint32_t inMode)
{
    switch (inMode)
    {
    case QV_TEXTURE_ADDRESS_WRAP:
        return GL_REPEAT;
    case QV_TEXTURE_ADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case QV_TEXTURE_ADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    // Every mode without a case of its own ends up clamped to the edge.
    default:
        return GL_CLAMP_TO_EDGE;
    }
}

bool IsDualSourceFactor(uint32_t inBlend)
{
    // Relies on the SRC1 blend factors having consecutive values, from SRC1_COLOR to
    // INV_SRC1_ALPHA.
    return inBlend >= QV_BLEND_SRC1_COLOR && inBlend <= QV_BLEND_INV_SRC1_ALPHA;
}
} // namespace

bool QVGpuBlendState::UsesDualSource() const
{
    const QVGpuRenderTargetBlendDesc& target = mDesc.RenderTarget[0];
    // With blending off the factors have no effect, so SRC1 factors left in the description do not
    // call for the variant.
    return target.BlendEnable &&
           (IsDualSourceFactor(target.SrcBlend) || IsDualSourceFactor(target.DestBlend) ||
            IsDualSourceFactor(target.SrcBlendAlpha) || IsDualSourceFactor(target.DestBlendAlpha));
}

QVGpuSamplerState::~QVGpuSamplerState()
{
    QVGpuCore::DeleteName(QVGpuCore::NameKind::QV_SAMPLER, mSampler);
}

uint32_t QVGpuSamplerState::GetGLSampler()
{
    if (mSampler != 0)
        return mSampler;
    glCreateSamplers(1, &mSampler);
    // The filter's bits: 0x1 mip linear, 0x4 magnification linear, 0x10 minification linear,
    // 0x40 anisotropic, 0x80 comparison.
    const uint32_t filter = mDesc.Filter;
    const bool anisotropic = (filter & 0x40u) != 0;
    // Forced nearest overrides everything, and anisotropic implies linear throughout. For example
    // 0x14 has the minification and magnification bits but not the mip bit, giving
    // GL_LINEAR_MIPMAP_NEAREST and GL_LINEAR; 0x15 adds the mip bit and gives
    // GL_LINEAR_MIPMAP_LINEAR.
    const bool mipLinear = !mForceNearest && (anisotropic || (filter & 0x1u) != 0);
    const bool magLinear = !mForceNearest && (anisotropic || (filter & 0x4u) != 0);
    const bool minLinear = !mForceNearest && (anisotropic || (filter & 0x10u) != 0);
    const GLint minFilter = minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                      : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    glSamplerParameteri(mSampler, GL_TEXTURE_MIN_FILTER, minFilter);
    glSamplerParameteri(mSampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(mSampler, GL_TEXTURE_WRAP_S, AddressMode(mDesc.AddressU));
    glSamplerParameteri(mSampler, GL_TEXTURE_WRAP_T, AddressMode(mDesc.AddressV));
    glSamplerParameteri(mSampler, GL_TEXTURE_WRAP_R, AddressMode(mDesc.AddressW));
    glSamplerParameterf(mSampler, GL_TEXTURE_LOD_BIAS, mDesc.MipLODBias);
    // GL rejects LOD limits beyond its own range; Direct3D's "no limit" is FLT_MAX.
    glSamplerParameterf(mSampler, GL_TEXTURE_MIN_LOD, mDesc.MinLOD < -1000.0f ? -1000.0f : mDesc.MinLOD);
    // A MaxLOD of FLT_MAX becomes 1000, far beyond the mip count of any texture, so it still means
    // no limit.
    glSamplerParameterf(mSampler, GL_TEXTURE_MAX_LOD, mDesc.MaxLOD > 1000.0f ? 1000.0f : mDesc.MaxLOD);
    glSamplerParameterfv(mSampler, GL_TEXTURE_BORDER_COLOR, mDesc.BorderColor);
    // GL's default is already 1, so only larger values need setting.
    if (anisotropic && mDesc.MaxAnisotropy > 1)
        glSamplerParameterf(mSampler, GL_TEXTURE_MAX_ANISOTROPY, static_cast<float>(mDesc.MaxAnisotropy));
    return mSampler;
}
