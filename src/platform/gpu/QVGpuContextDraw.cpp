/*
 * Carries out Direct3D-style draws and clears with OpenGL calls. A draw passes through
 * PrepareDraw, which realises the targets, looks up a framebuffer and a linked program, sends the
 * fixed state if needed, then binds vertex input and stage resources. Framebuffers are cached by
 * texture names and programs by shader ids, so both caches have to be told when a texture or
 * shader is deleted. Clears bypass the draw path through scratch framebuffers, but change GL state
 * that draws share, so they end by invalidating it.
 */
#include "platform/gpu/QVGpuContext.h"

#include "platform/gpu/QVGpuCore.h"
#include "platform/gpu/QVGpuFormat.h"

#include <algorithm>

namespace
{
// Values outside the range, such as 0 from an unset field, become GL_ALWAYS. For example, 3 gives
// GL_NEVER + 2, which is GL_EQUAL.
GLenum Comparison(uint32_t inFunc)
{
    // NEVER (1) .. ALWAYS (8) are in GL's order from GL_NEVER on.
    return inFunc >= QV_COMPARISON_NEVER && inFunc <= QV_COMPARISON_ALWAYS ? GL_NEVER + (inFunc - 1) : GL_ALWAYS;
}

// Any value not listed, including the keep operation, leaves the stencil value unchanged.
GLenum StencilOp(uint32_t inOp)
{
    switch (inOp)
    {
    case QV_STENCIL_OP_ZERO:
        return GL_ZERO;
    case QV_STENCIL_OP_REPLACE:
        return GL_REPLACE;
    // Direct3D's saturating forms are GL's plain ones; its wrapping forms are GL's _WRAP.
    case QV_STENCIL_OP_INCR_SAT:
        return GL_INCR;
    case QV_STENCIL_OP_DECR_SAT:
        return GL_DECR;
    case QV_STENCIL_OP_INVERT:
        return GL_INVERT;
    case QV_STENCIL_OP_INCR:
        return GL_INCR_WRAP;
    case QV_STENCIL_OP_DECR:
        return GL_DECR_WRAP;
    default:
        return GL_KEEP;
    }
}

// Serves colour and alpha factors alike, since GL takes the alpha component when a colour factor
// is used for alpha. The SRC1 factors read the pixel shader's second colour, so they depend on
// GetProgram choosing the dual-source variant. Unlisted values act as one.
GLenum BlendFactor(uint32_t inBlend)
{
    switch (inBlend)
    {
    case QV_BLEND_ZERO:
        return GL_ZERO;
    case QV_BLEND_SRC_COLOR:
        return GL_SRC_COLOR;
    case QV_BLEND_INV_SRC_COLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case QV_BLEND_SRC_ALPHA:
        return GL_SRC_ALPHA;
    case QV_BLEND_INV_SRC_ALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case QV_BLEND_DEST_ALPHA:
        return GL_DST_ALPHA;
    case QV_BLEND_INV_DEST_ALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case QV_BLEND_DEST_COLOR:
        return GL_DST_COLOR;
    case QV_BLEND_INV_DEST_COLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case QV_BLEND_SRC_ALPHA_SAT:
        return GL_SRC_ALPHA_SATURATE;
    case QV_BLEND_BLEND_FACTOR:
        return GL_CONSTANT_COLOR;
    case QV_BLEND_INV_BLEND_FACTOR:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    case QV_BLEND_SRC1_COLOR:
        return GL_SRC1_COLOR;
    case QV_BLEND_INV_SRC1_COLOR:
        return GL_ONE_MINUS_SRC1_COLOR;
    case QV_BLEND_SRC1_ALPHA:
        return GL_SRC1_ALPHA;
    case QV_BLEND_INV_SRC1_ALPHA:
        return GL_ONE_MINUS_SRC1_ALPHA;
    default:
        return GL_ONE;
    }
}

// Unlisted values fall back to addition. GL ignores the blend factors for GL_MIN and GL_MAX.
GLenum BlendOp(uint32_t inOp)
{
    switch (inOp)
    {
    case QV_BLEND_OP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case QV_BLEND_OP_REV_SUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case QV_BLEND_OP_MIN:
        return GL_MIN;
    case QV_BLEND_OP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

// Topologies not listed are drawn as triangle lists.
GLenum PrimitiveMode(uint32_t inTopology)
{
    switch (inTopology)
    {
    case QV_PRIMITIVE_TOPOLOGY_POINTLIST:
        return GL_POINTS;
    case QV_PRIMITIVE_TOPOLOGY_LINELIST:
        return GL_LINES;
    case QV_PRIMITIVE_TOPOLOGY_LINESTRIP:
        return GL_LINE_STRIP;
    case QV_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    default:
        return GL_TRIANGLES;
    }
}

// Picks the attachment point that matches the format, because a combined depth-stencil texture
// must be attached for both aspects if stencil is to work. A format that is not found counts as
// depth only.
GLenum DepthAttachment(const QVGpuTexture2D* inTexture)
{
    const QVGpuFormatInfo* info = QVGpuFindFormat(inTexture->GetDesc().Format);
    return info && info->stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
}

// Bits 0 to 3 enable red, green, blue and alpha. A mask of 7 therefore writes the colour and keeps
// the target's alpha.
void ColorMask(GLuint inIndex, uint8_t inMask)
{
    glColorMaski(inIndex, (inMask & 1) != 0, (inMask & 2) != 0, (inMask & 4) != 0, (inMask & 8) != 0);
}

// The colour outputs a linked program writes, one bit per location. Built-in outputs (depth)
// have no location and are left out.
uint32_t WrittenTargets(GLuint inProgram)
{
    GLint count = 0;
    glGetProgramInterfaceiv(inProgram, GL_PROGRAM_OUTPUT, GL_ACTIVE_RESOURCES, &count);
    uint32_t written = 0;
    for (GLint i = 0; i < count; ++i)
    {
        const GLenum properties[2] = {GL_LOCATION, GL_ARRAY_SIZE};
        GLint values[2] = {-1, 1};
        glGetProgramResourceiv(inProgram, GL_PROGRAM_OUTPUT, static_cast<GLuint>(i), 2, properties, 2, nullptr,
                               values);
        // An array output takes one location per element: location 1 with size 3 sets bits 1, 2
        // and 3, giving 14. The loop does not run for location -1, and the limit of 32 keeps the
        // shift within the width of the mask.
        for (GLint element = 0; values[0] >= 0 && element < std::max(values[1], 1); ++element)
            if (values[0] + element < 32)
                written |= 1u << (values[0] + element);
    }
    return written;
}
} // namespace

// Accepts null, so callers can pass empty target slots straight through.
void QVGpuContext::RealiseViewTexture(QVGpuView* inView)
{
    if (inView)
        inView->GetTexture()->Realise();
}

// Returns the cached framebuffer for this set of textures, building it on first use, or 0 when
// nothing is attached. inCount must not exceed QV_TARGET_SLOTS, the size of the draw buffer array
// below.
uint32_t QVGpuContext::GetFramebuffer(QVGpuRenderTargetView* const* inViews, uint32_t inCount,
                                      QVGpuDepthStencilView* inDepth)
{
    // Every draw looks its framebuffer up: the key is built in storage kept between draws, so a
    // frame of many draws allocates nothing (GL thread only, so one per thread suffices).
    thread_local std::vector<uint32_t> key;
    key.clear();
    key.reserve(QV_TARGET_SLOTS + 1);
    for (uint32_t i = 0; i < inCount; ++i)
        key.push_back(inViews[i] ? inViews[i]->GetTexture()->GetGLName() : 0);
    // Depth always comes last, even when absent, so key.back() finds it and the length tells the
    // target count. Target 5 with depth 9 gives {5, 9}, while targets 5 and 9 without depth give
    // {5, 9, 0}.
    key.push_back(inDepth ? inDepth->GetTexture()->GetGLName() : 0);
    if (std::all_of(key.begin(), key.end(), [](uint32_t name) { return name == 0; }))
        return 0;
    const auto found = mFramebuffers.find(key);
    if (found != mFramebuffers.end())
        return found->second;

    GLuint framebuffer = 0;
    glCreateFramebuffers(1, &framebuffer);
    GLenum drawBuffers[QV_TARGET_SLOTS];
    for (uint32_t i = 0; i < inCount; ++i)
    {
        // An empty slot keeps its place as GL_NONE, so shader output i still reaches target i.
        // With key {5, 0, 7, 0}, output 2 goes to attachment 2 and output 1 is discarded.
        drawBuffers[i] = key[i] != 0 ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
        if (key[i] != 0)
            glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0 + i, key[i], 0);
    }
    glNamedFramebufferDrawBuffers(framebuffer, static_cast<GLsizei>(inCount), drawBuffers);
    // A new framebuffer object starts with colour attachment 0 as its draw buffer, so a depth-only
    // one is set to none explicitly.
    if (inCount == 0)
        glNamedFramebufferDrawBuffer(framebuffer, GL_NONE);
    if (key.back() != 0)
        glNamedFramebufferTexture(framebuffer, DepthAttachment(inDepth->GetTexture()), key.back(), 0);
    const GLenum status = glCheckNamedFramebufferStatus(framebuffer, GL_DRAW_FRAMEBUFFER);
    // An incomplete framebuffer is still cached and returned, so the same combination is not built
    // again on the next draw. The status is part of the log key, which keeps different failures
    // apart.
    if (status != GL_FRAMEBUFFER_COMPLETE)
        QVGpuCore::LogOnce("framebuffer:" + std::to_string(status),
                           "GPU render targets cannot be combined: framebuffer status " + std::to_string(status));
    // The key is passed as an lvalue and not moved, so the thread's vector keeps its storage for
    // the next lookup.
    mFramebuffers.emplace(key, framebuffer);
    return framebuffer;
}

// Drops every framebuffer that refers to the texture. GL may hand the same name to a later
// texture, and a stale entry would then be found under a key that looks right. inName must not be
// 0, because 0 marks empty slots in the keys and would match those entries too.
void QVGpuContext::OnTextureDeleted(uint32_t inName)
{
    for (auto entry = mFramebuffers.begin(); entry != mFramebuffers.end();)
    {
        if (std::find(entry->first.begin(), entry->first.end(), inName) != entry->first.end())
        {
            glDeleteFramebuffers(1, &entry->second);
            // Erasing returns the next entry, so the iterator advances only in the other branch.
            entry = mFramebuffers.erase(entry);
        }
        else
        {
            ++entry;
        }
    }
}

// Drops every program linked from the shader, whether it served as the vertex or the pixel half.
// Failed entries go as well, so their failure is not remembered beyond the shader.
void QVGpuContext::OnShaderDeleted(uint64_t inShaderId)
{
    for (auto entry = mPrograms.begin(); entry != mPrograms.end();)
    {
        // The pixel half of the key carries the dual-source flag in its lowest bit.
        if (entry->first.first == inShaderId || (entry->first.second >> 1) == inShaderId)
        {
            // An entry that failed holds name 0, which glDeleteProgram ignores.
            glDeleteProgram(entry->second.name);
            entry = mPrograms.erase(entry);
        }
        else
        {
            ++entry;
        }
    }
}

// Returns the program for the bound shaders, linking it on first use, or null if it cannot be
// built. A vertex shader must be bound, which PrepareDraw checks first. The result points into
// mPrograms and is not owned by the caller.
const QVGpuContext::Program* QVGpuContext::GetProgram()
{
    const uint64_t vertexId = mpVertexShader->GetId();
    // A blend that reads the second colour of the pixel shader needs its dual-source variant.
    const bool dualSource = mpPixelShader && mpBlend && mpBlend->UsesDualSource();
    // Id 0 stands for no pixel shader in the key.
    const uint64_t pixelId = mpPixelShader ? mpPixelShader->GetId() : 0;
    // Doubling the id leaves the lowest bit free for the flag: pixel shader 7 uses 14 for its
    // plain variant and 15 for dual-source. A missing entry is created here with name 0 and failed
    // false, which falls through to the build below.
    Program& program = mPrograms[{vertexId, pixelId * 2 + (dualSource ? 1 : 0)}];
    if (program.failed)
        return nullptr;
    if (program.name != 0)
        return &program;
    const GLuint vertex = mpVertexShader->GetGLShader();
    GLuint pixel = 0;
    // If the dual-source variant yields 0, the ordinary pixel shader is used in its place.
    if (dualSource)
        pixel = mpPixelShader->GetDualSourceGLShader();
    if (mpPixelShader && pixel == 0)
        pixel = mpPixelShader->GetGLShader();
    // A missing pixel shader is allowed, but a bound one without a GL object is a failure. Setting
    // the flag stops later draws from trying the same pair again.
    if (vertex == 0 || (mpPixelShader && pixel == 0))
    {
        program.failed = true;
        return nullptr;
    }
    const GLuint name = glCreateProgram();
    glAttachShader(name, vertex);
    if (pixel != 0)
        glAttachShader(name, pixel);
    glLinkProgram(name);
    GLint status = GL_FALSE;
    glGetProgramiv(name, GL_LINK_STATUS, &status);
    if (status != GL_TRUE)
    {
        char log[1024] = {};
        glGetProgramInfoLog(name, sizeof(log), nullptr, log);
        glDeleteProgram(name);
        program.failed = true;
        QVGpuCore::LogOnce("program:" + std::to_string(vertexId) + ":" + std::to_string(pixelId),
                           std::string("GLSL link error: ") + log);
        return nullptr;
    }
    program.name = name;
    // The outputs are queried once per link and kept, so draws can compare the mask without asking
    // GL.
    program.writtenTargets = WrittenTargets(name);
    return &program;
}

// Sends the whole rasterizer state and does not rely on earlier settings, so each switch is set in
// both directions. With no state object bound, a default-constructed description is used.
void QVGpuContext::ApplyRasterizer()
{
    const QVGpuRasterizerDesc desc = mpRasterizer ? mpRasterizer->GetDesc() : QVGpuRasterizerDesc{};
    glPolygonMode(GL_FRONT_AND_BACK, desc.FillMode == QV_FILL_WIREFRAME ? GL_LINE : GL_FILL);
    if (desc.CullMode == QV_CULL_NONE)
    {
        glDisable(GL_CULL_FACE);
    }
    else
    {
        glEnable(GL_CULL_FACE);
        glCullFace(desc.CullMode == QV_CULL_FRONT ? GL_FRONT : GL_BACK);
    }
    // With the upper-left origin GL judges facing as seen on the screen, as Direct3D does.
    glFrontFace(desc.FrontCounterClockwise ? GL_CCW : GL_CW);
    // The two settings are opposites: enabling GL_DEPTH_CLAMP turns off clipping against the near
    // and far planes.
    if (desc.DepthClipEnable)
        glDisable(GL_DEPTH_CLAMP);
    else
        glEnable(GL_DEPTH_CLAMP);
    if (desc.ScissorEnable)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
    // GL takes the slope factor first and the constant second, so a DepthBias of 100 with a slope
    // of 1.5 becomes glPolygonOffset(1.5, 100).
    if (desc.DepthBias != 0 || desc.SlopeScaledDepthBias != 0.0f)
    {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(desc.SlopeScaledDepthBias, static_cast<float>(desc.DepthBias));
    }
    else
    {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
}

// Sends depth and stencil state from the bound object, or from a default-constructed description
// when there is none.
void QVGpuContext::ApplyDepthStencil()
{
    const QVGpuDepthStencilDesc desc = mpDepthStencil ? mpDepthStencil->GetDesc() : QVGpuDepthStencilDesc{};
    if (desc.DepthEnable)
    {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(Comparison(desc.DepthFunc));
    }
    else
    {
        glDisable(GL_DEPTH_TEST);
    }
    // GL writes no depth while the depth test is off, so this mask matters only when the test is
    // enabled above.
    glDepthMask(desc.DepthWriteMask == QV_DEPTH_WRITE_MASK_ALL ? GL_TRUE : GL_FALSE);
    if (!desc.StencilEnable)
    {
        glDisable(GL_STENCIL_TEST);
        // The remaining stencil settings can stay stale, because GL neither tests nor updates
        // stencil while the test is off.
        return;
    }
    glEnable(GL_STENCIL_TEST);
    const GLint reference = static_cast<GLint>(mStencilRef);
    // The entries refer into desc, which outlives the loop. Both faces share the reference value
    // and the masks and differ only in their function and operations.
    const struct
    {
        GLenum face;
        const QVGpuDepthStencilOpDesc& op;
    } faces[] = {{GL_FRONT, desc.FrontFace}, {GL_BACK, desc.BackFace}};
    for (const auto& face : faces)
    {
        glStencilFuncSeparate(face.face, Comparison(face.op.StencilFunc), reference, desc.StencilReadMask);
        // GL expects the operations in the order stencil fail, depth fail, pass.
        glStencilOpSeparate(face.face, StencilOp(face.op.StencilFailOp), StencilOp(face.op.StencilDepthFailOp),
                            StencilOp(face.op.StencilPassOp));
    }
    glStencilMask(desc.StencilWriteMask);
}

// Sends blending, blend colour, alpha-to-coverage and the sample mask. Colour write masks are left
// to ApplyWriteMasks, because they also depend on the program.
void QVGpuContext::ApplyBlend()
{
    const QVGpuBlendDesc desc = mpBlend ? mpBlend->GetDesc() : QVGpuBlendDesc{};
    const auto applyTarget = [](const QVGpuRenderTargetBlendDesc& inTarget, int32_t inIndex) {
        // Index -1: the non-indexed calls, which reach every target.
        if (inIndex < 0)
        {
            if (inTarget.BlendEnable)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
            glBlendFuncSeparate(BlendFactor(inTarget.SrcBlend), BlendFactor(inTarget.DestBlend),
                                BlendFactor(inTarget.SrcBlendAlpha), BlendFactor(inTarget.DestBlendAlpha));
            glBlendEquationSeparate(BlendOp(inTarget.BlendOp), BlendOp(inTarget.BlendOpAlpha));
            return;
        }
        const GLuint index = static_cast<GLuint>(inIndex);
        if (inTarget.BlendEnable)
            glEnablei(GL_BLEND, index);
        else
            glDisablei(GL_BLEND, index);
        glBlendFuncSeparatei(index, BlendFactor(inTarget.SrcBlend), BlendFactor(inTarget.DestBlend),
                             BlendFactor(inTarget.SrcBlendAlpha), BlendFactor(inTarget.DestBlendAlpha));
        glBlendEquationSeparatei(index, BlendOp(inTarget.BlendOp), BlendOp(inTarget.BlendOpAlpha));
    };
    if (desc.IndependentBlendEnable)
    {
        for (int32_t i = 0; i < static_cast<int32_t>(QV_TARGET_SLOTS); ++i)
            applyTarget(desc.RenderTarget[i], i);
    }
    else
    {
        // Without independent blending, slot 0 governs all targets. The non-indexed calls also
        // overwrite whatever an earlier independent state set per target.
        applyTarget(desc.RenderTarget[0], -1);
    }
    glBlendColor(mBlendFactor[0], mBlendFactor[1], mBlendFactor[2], mBlendFactor[3]);
    if (desc.AlphaToCoverageEnable)
        glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    else
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    // A mask of all ones excludes no sample, so the test can be switched off.
    if (mSampleMask != 0xffffffffu)
    {
        glEnable(GL_SAMPLE_MASK);
        glSampleMaski(0, mSampleMask);
    }
    else
    {
        glDisable(GL_SAMPLE_MASK);
    }
}

// Binds one stage's constant buffers, textures and samplers. Uniform buffer bindings are shared by
// the whole program, so inBindingBase keeps the stages apart: the vertex stage starts at 0 and the
// pixel stage at QV_GPU_PIXEL_CONSTANT_BINDING_BASE.
void QVGpuContext::BindStageResources(const Stage& inStage, const QVGpuShader* inShader, uint32_t inBindingBase)
{
    for (uint32_t slot = 0; slot < QV_GPU_CONSTANT_BUFFER_SLOTS; ++slot)
    {
        QVGpuBuffer* buffer = inStage.constantBuffers[slot].Get();
        const GLuint name = buffer ? buffer->GetGLName() : 0;
        // An empty slot still gets a buffer, since reading a uniform block with no buffer behind
        // it is undefined in GL.
        glBindBufferBase(GL_UNIFORM_BUFFER, inBindingBase + slot, name != 0 ? name : QVGpuCore::GetZeroBuffer());
    }
    // Texture units come from the shader's own table, so without a shader there are none to bind.
    if (!inShader)
        return;
    for (const QVGpuShaderCode::TextureUnit& unit : inShader->GetCode().mTextureUnits)
    {
        // Each unit names its texture slot and sampler slot separately, because GL pairs both on
        // one unit while Direct3D numbers them independently. A slot out of range is treated as
        // empty.
        QVGpuShaderResourceView* view =
            unit.mTextureSlot < QV_SRV_SLOTS ? inStage.views[unit.mTextureSlot].Get() : nullptr;
        GLuint texture = 0;
        // A multisampled texture cannot feed an ordinary GLSL sampler, nor the reverse, so a
        // mismatched view is handled like an empty slot.
        if (view && view->IsMultisampled() == unit.mMultisampled)
            texture = view->GetTexture()->GetGLName();
        // Direct3D reads 0 from an empty slot; GL would read (0, 0, 0, 1).
        if (texture == 0)
            texture = QVGpuCore::GetZeroTexture(unit.mMultisampled);
        glBindTextureUnit(unit.mUnit, texture);
        GLuint sampler = 0;
        if (unit.mNearest || unit.mMultisampled)
        {
            sampler = QVGpuCore::GetDefaultSampler(true);
        }
        else
        {
            // A negative sampler slot, one out of range or an empty one all lead to the default
            // sampler.
            QVGpuSamplerState* state = unit.mSamplerSlot >= 0 && unit.mSamplerSlot < static_cast<int32_t>(QV_SAMPLER_SLOTS)
                                           ? inStage.samplers[static_cast<size_t>(unit.mSamplerSlot)].Get()
                                           : nullptr;
            sampler = state ? state->GetGLSampler() : QVGpuCore::GetDefaultSampler(false);
        }
        // Bound for every unit in the table, since a sampler object left by an earlier draw would
        // override the texture's own parameters.
        glBindSampler(unit.mUnit, sampler);
    }
}

void QVGpuContext::ApplyWriteMasks(uint32_t inWrittenTargets)
{
    // GL leaves a target undefined where the pixel shader writes no output for it (llvmpipe
    // writes garbage there), while Direct3D drivers leave such a target as it was: a pass that
    // draws into the scene's targets without writing all of them must keep what the others hold.
    const QVGpuBlendDesc desc = mpBlend ? mpBlend->GetDesc() : QVGpuBlendDesc{};
    for (uint32_t i = 0; i < QV_TARGET_SLOTS; ++i)
    {
        // Without independent blending the mask of slot 0 applies to all. If the program writes
        // targets 0 and 2 (mask 5) and the blend mask is 15, those two get 15 and the others 0.
        const uint8_t mask = desc.IndependentBlendEnable ? desc.RenderTarget[i].RenderTargetWriteMask
                                                         : desc.RenderTarget[0].RenderTargetWriteMask;
        ColorMask(i, (inWrittenTargets & (1u << i)) != 0 ? mask : 0);
    }
    // Remembered so that PrepareDraw can tell when a program with different outputs needs new
    // masks.
    mMaskedTargets = inWrittenTargets;
}

// Brings GL in line with the bound state and returns false if the draw must be dropped. The checks
// that can fail come before the framebuffer and program are bound. A dropped draw may still have
// realised its targets.
bool QVGpuContext::PrepareDraw()
{
    if (!mpVertexShader)
        return false;
    // Nothing to draw into: Direct3D draws nowhere, so the draw is dropped.
    for (uint32_t i = 0; i < mTargetCount; ++i)
        RealiseViewTexture(mTargets[i].Get());
    // Realising has to come before GetFramebuffer, which reads the GL names of these textures for
    // its key.
    RealiseViewTexture(mpDepthView.Get());
    QVGpuRenderTargetView* targets[QV_TARGET_SLOTS];
    for (uint32_t i = 0; i < QV_TARGET_SLOTS; ++i)
        targets[i] = mTargets[i].Get();
    const GLuint framebuffer = GetFramebuffer(targets, mTargetCount, mpDepthView.Get());
    if (framebuffer == 0)
        return false;
    const Program* program = GetProgram();
    if (!program)
        return false;

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glUseProgram(program->name);
    // The masks depend on the blend state and on the program, so a change of program alone is
    // enough to resend them: going from outputs 1 to 3 does so even with clean state. This must
    // run before the flags are reset below.
    if (mStatesDirty || !mGLStateValid || program->writtenTargets != mMaskedTargets)
        ApplyWriteMasks(program->writtenTargets);
    if (mStatesDirty || !mGLStateValid)
    {
        ApplyRasterizer();
        ApplyDepthStencil();
        ApplyBlend();
        glViewportIndexedf(0, mViewport.TopLeftX, mViewport.TopLeftY, mViewport.Width, mViewport.Height);
        glDepthRangeIndexed(0, mViewport.MinDepth, mViewport.MaxDepth);
        // Converts edges to a size. An inverted rectangle, say left 100 and right 40, gives 0 and
        // not -60, because GL rejects a negative size and would keep the old scissor.
        glScissorIndexed(0, mScissor.left, mScissor.top, std::max(0, mScissor.right - mScissor.left),
                         std::max(0, mScissor.bottom - mScissor.top));
        mStatesDirty = false;
        mGLStateValid = true;
    }

    GLuint vertexArray = mpLayout ? mpLayout->GetGLVertexArray() : 0;
    if (vertexArray == 0)
    {
        // Shaders without inputs still need a vertex array bound.
        if (mEmptyVertexArray == 0)
            glCreateVertexArrays(1, &mEmptyVertexArray);
        vertexArray = mEmptyVertexArray;
    }
    else
    {
        // A vertex array stores its buffer bindings, and one layout can be drawn with different
        // buffers, so they are attached again on every draw.
        const GLuint vertices = mpVertexBuffer ? mpVertexBuffer->GetGLName() : 0;
        glVertexArrayVertexBuffer(vertexArray, 0, vertices, mVertexOffset, static_cast<GLsizei>(mVertexStride));
        glVertexArrayElementBuffer(vertexArray, mpIndexBuffer ? mpIndexBuffer->GetGLName() : 0);
    }
    glBindVertexArray(vertexArray);

    // Stage resources are not covered by the dirty flags and are bound for each draw.
    BindStageResources(mVertexStage, mpVertexShader.Get(), 0);
    BindStageResources(mPixelStage, mpPixelShader.Get(), QV_GPU_PIXEL_CONSTANT_BINDING_BASE);
    return true;
}

// The thread check comes first, so a call it refuses touches no GL state. Only draws actually
// issued are counted.
void QVGpuContext::Draw(uint32_t inVertexCount, uint32_t inStartVertex)
{
    if (!CheckThread("Draw") || !PrepareDraw())
        return;
    glDrawArrays(PrimitiveMode(mTopology), static_cast<GLint>(inStartVertex), static_cast<GLsizei>(inVertexCount));
    ++mDrawCount;
}

// Forwards as a single instance, so both indexed forms share the same checks and counting.
void QVGpuContext::DrawIndexed(uint32_t inIndexCount, uint32_t inStartIndex, int32_t inBaseVertex)
{
    DrawIndexedInstanced(inIndexCount, 1, inStartIndex, inBaseVertex, 0);
}

void QVGpuContext::DrawIndexedInstanced(uint32_t inIndexCount, uint32_t inInstanceCount, uint32_t inStartIndex,
                                        int32_t inBaseVertex, uint32_t)
{
    // A missing index buffer ends the call before PrepareDraw does any work.
    if (!CheckThread("DrawIndexed") || !mpIndexBuffer || !PrepareDraw())
        return;
    // Every format other than 16-bit is read as 32-bit indices.
    const bool wide = mIndexFormat != QV_FORMAT_R16_UINT;
    // GL wants a byte offset. With mIndexOffset 64 and start index 10, 16-bit indices begin at
    // byte 84 and 32-bit ones at 104.
    const uintptr_t offset = mIndexOffset + static_cast<uintptr_t>(inStartIndex) * (wide ? 4u : 2u);
    // With an element buffer bound, the pointer argument is read as an offset into it. The base
    // vertex is added to each index after it is fetched.
    glDrawElementsInstancedBaseVertex(PrimitiveMode(mTopology), static_cast<GLsizei>(inIndexCount),
                                      wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(offset),
                                      static_cast<GLsizei>(inInstanceCount), inBaseVertex);
    ++mDrawCount;
}

// Attaches the texture to a reusable framebuffer, created on first use, and returns 0 if the
// texture has no GL name. The colour clear uses index 0 and the depth clear index 1, so neither
// disturbs the other's attachments.
uint32_t QVGpuContext::ScratchFramebuffer(uint32_t inIndex, QVGpuTexture2D* inTexture, bool inDepth)
{
    GLuint& framebuffer = mScratchFramebuffers[inIndex];
    if (framebuffer == 0)
        glCreateFramebuffers(1, &framebuffer);
    const GLuint texture = inTexture->GetGLName();
    if (inDepth)
    {
        // Both aspects are detached first. Otherwise a depth-only texture following a
        // depth-stencil one would leave the old stencil attached beside it.
        glNamedFramebufferTexture(framebuffer, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
        glNamedFramebufferTexture(framebuffer, DepthAttachment(inTexture), texture, 0);
        glNamedFramebufferDrawBuffer(framebuffer, GL_NONE);
    }
    else
    {
        glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, texture, 0);
        glNamedFramebufferDrawBuffer(framebuffer, GL_COLOR_ATTACHMENT0);
        glNamedFramebufferReadBuffer(framebuffer, GL_COLOR_ATTACHMENT0);
    }
    return texture != 0 ? framebuffer : 0;
}

// Clears the texture behind the view, or records the colour if its storage does not exist yet. A
// null view is ignored.
void QVGpuContext::ClearRenderTargetView(QVGpuRenderTargetView* inView, const float inColor[4])
{
    if (!CheckThread("ClearRenderTargetView") || !inView)
        return;
    QVGpuTexture2D* texture = inView->GetTexture();
    // A target whose storage is not made yet gets the clear with its storage.
    if (!texture->IsRealised())
    {
        texture->ClearLater(inColor);
        return;
    }
    const GLuint framebuffer = ScratchFramebuffer(0, texture, false);
    if (framebuffer == 0)
        return;
    // GL clears obey the scissor and the colour mask; Direct3D's do not.
    glDisable(GL_SCISSOR_TEST);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const QVGpuFormatInfo* info = QVGpuFindFormat(texture->GetDesc().Format);
    // Integer formats need the unsigned clear call, and the conversion drops fractions: 3.7
    // becomes 3.
    if (info && info->integer)
    {
        const GLuint values[4] = {static_cast<GLuint>(inColor[0]), static_cast<GLuint>(inColor[1]),
                                  static_cast<GLuint>(inColor[2]), static_cast<GLuint>(inColor[3])};
        glClearNamedFramebufferuiv(framebuffer, GL_COLOR, 0, values);
    }
    else
    {
        glClearNamedFramebufferfv(framebuffer, GL_COLOR, 0, inColor);
    }
    // The scissor and colour mask no longer match what the last draw sent, so the next draw cannot
    // rely on them.
    InvalidateGLState();
}

// Clears the aspects chosen by inFlags, at once or together with the storage if that is not made
// yet.
void QVGpuContext::ClearDepthStencilView(QVGpuDepthStencilView* inView, uint32_t inFlags, float inDepth,
                                         uint8_t inStencil)
{
    if (!CheckThread("ClearDepthStencilView") || !inView)
        return;
    QVGpuTexture2D* texture = inView->GetTexture();
    const QVGpuFormatInfo* info = QVGpuFindFormat(texture->GetDesc().Format);
    const bool depth = (inFlags & QV_CLEAR_DEPTH) != 0;
    // A stencil request is dropped when the format has no stencil or is not found.
    const bool stencil = (inFlags & QV_CLEAR_STENCIL) != 0 && info && info->stencil;
    if (!texture->IsRealised())
    {
        texture->ClearDepthStencilLater(depth, inDepth, stencil, inStencil);
        return;
    }
    const GLuint framebuffer = ScratchFramebuffer(1, texture, true);
    if (framebuffer == 0)
        return;
    glDisable(GL_SCISSOR_TEST);
    // GL clears also obey the depth and stencil write masks. A depth mask left off by an earlier
    // draw would turn the clear into nothing.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    if (depth && stencil)
    {
        // Clears both aspects in one call, as they share one texture.
        glClearNamedFramebufferfi(framebuffer, GL_DEPTH_STENCIL, 0, inDepth, inStencil);
    }
    else if (depth)
    {
        glClearNamedFramebufferfv(framebuffer, GL_DEPTH, 0, &inDepth);
    }
    else if (stencil)
    {
        // The GL call reads a GLint through the pointer, so the byte is widened first.
        const GLint value = inStencil;
        glClearNamedFramebufferiv(framebuffer, GL_STENCIL, 0, &value);
    }
    // Needed even when neither aspect was cleared, because the scissor and masks above have
    // already changed.
    InvalidateGLState();
}
