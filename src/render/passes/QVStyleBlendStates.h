#pragma once

#include "platform/gpu/QVGpuObject.h"
#include "platform/gpu/QVGpuStates.h"
#include "runtime/core/QVEnum.h"
#include "runtime/text/QVString.h"

class QVRenderer;

// The four blend states of the particle styles (alpha, add, subtract,
// multiply), which the particle pass picks per system and the beam pass uses
// the alpha one of. Each blends targets 0-3 (alpha replaced): target 1 is
// overwritten, targets 2 and 3 alpha blended, and target 0 blends as the style
// says; targets 4-7 are left alone. Render thread only.
class QVStyleBlendStates {
public:
  // Makes the four again, named after the pass; none without a renderer.
  void Create(QVRenderer *inRenderer, const QVString &inName);

  QVGpuBlendState *GetAlpha() const { return mpAlpha.Get(); }
  // The state of a particle style; null for an unknown style.
  QVGpuBlendState *ForStyle(QVEnum inStyle) const;

private:
  QVGpuPtr<QVGpuBlendState> mpAlpha;
  QVGpuPtr<QVGpuBlendState> mpAdd;
  QVGpuPtr<QVGpuBlendState> mpSubtract;
  QVGpuPtr<QVGpuBlendState> mpMultiply;
};
