/*
 * Builds four GPU blend states from one shared description and hands out the one a particle style
 * asks for. Create has to run before a lookup finds a state, and running it again replaces all
 * four. The states differ in target 0 alone, so a change to the shared description reaches every
 * style.
 */
#include "render/passes/QVStyleBlendStates.h"

#include "render/particles/QVParticleStyle.h"
#include "render/renderer/QVRenderer.h"

namespace {
QVGpuBlendDesc MakeStyleBlend(uint32_t inSource, uint32_t inDestination,
                              uint32_t inOperation) {
  QVGpuBlendDesc desc;
  desc.AlphaToCoverageEnable = false;
  // Without independent blending the GPU would apply target 0's settings to all eight targets.
  desc.IndependentBlendEnable = true;
  for (int32_t i = 0; i < 8; ++i) {
    QVGpuRenderTargetBlendDesc &target = desc.RenderTarget[i];
    target.BlendEnable = i < 4;
    target.SrcBlend = QV_BLEND_SRC_ALPHA;
    target.DestBlend = QV_BLEND_INV_SRC_ALPHA;
    target.BlendOp = QV_BLEND_OP_ADD;
    target.SrcBlendAlpha = QV_BLEND_ONE;
    target.DestBlendAlpha = QV_BLEND_ZERO;
    target.BlendOpAlpha = QV_BLEND_OP_ADD;
    target.RenderTargetWriteMask = i < 4 ? QV_COLOR_WRITE_ENABLE_ALL : 0;
  }
  // The arguments reach target 0 alone, and after the loop, which would otherwise overwrite them.
  desc.RenderTarget[0].SrcBlend = inSource;
  desc.RenderTarget[0].DestBlend = inDestination;
  desc.RenderTarget[0].BlendOp = inOperation;
  desc.RenderTarget[1].SrcBlend = QV_BLEND_ONE;
  desc.RenderTarget[1].DestBlend = QV_BLEND_ZERO;
  return desc;
}
} // namespace

void QVStyleBlendStates::Create(QVRenderer *inRenderer,
                                const QVString &inName) {
  // Cleared before the renderer check, so a call without a renderer leaves null states rather than
  // old ones.
  mpAlpha.Reset();
  mpAdd.Reset();
  mpSubtract.Reset();
  mpMultiply.Reset();
  if (!inRenderer)
    return;
  inRenderer->CreateBlendState(MakeStyleBlend(QV_BLEND_SRC_ALPHA,
                                              QV_BLEND_INV_SRC_ALPHA,
                                              QV_BLEND_OP_ADD),
                               mpAlpha, inName);
  inRenderer->CreateBlendState(
      MakeStyleBlend(QV_BLEND_SRC_ALPHA, QV_BLEND_ONE, QV_BLEND_OP_ADD), mpAdd,
      inName);
  // Reverse subtract takes the source from the target: 0.75 in the target and 0.25 drawn leave
  // 0.5.
  inRenderer->CreateBlendState(
      MakeStyleBlend(QV_BLEND_ONE, QV_BLEND_ONE, QV_BLEND_OP_REV_SUBTRACT),
      mpSubtract, inName);
  // The product of both colours: 0.5 in the target and 0.8 drawn leave 0.4.
  inRenderer->CreateBlendState(
      MakeStyleBlend(QV_BLEND_ZERO, QV_BLEND_SRC_COLOR, QV_BLEND_OP_ADD),
      mpMultiply, inName);
}

QVGpuBlendState *QVStyleBlendStates::ForStyle(QVEnum inStyle) const {
  if (inStyle == QV_PARTICLE_STYLE_ADD)
    return mpAdd.Get();
  if (inStyle == QV_PARTICLE_STYLE_ALPHA)
    return mpAlpha.Get();
  if (inStyle == QV_PARTICLE_STYLE_SUBTRACT)
    return mpSubtract.Get();
  if (inStyle == QV_PARTICLE_STYLE_MULTIPLY)
    return mpMultiply.Get();
  return nullptr;
}
