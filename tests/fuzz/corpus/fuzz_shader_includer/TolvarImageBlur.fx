// Blur, the spreading steps: a Gaussian along one axis (QV_BLUR_HORIZONTAL or
// QV_BLUR_VERTICAL) whose reach is the radius of the blur step being run (per-frame
// constants: the blur-in radius of this step, or the blur-out radius when blurring out).

#include "TolvarImage.fxh"

float4 PS(QVImageVertexOut input) : SV_Target0
{
    const float radius = asint(BlurOutActiveBits) != 0 ? BlurOutRadius : BlurIn.x;
    return BlurAlong(input.TexCoord, BlurStep() * max(radius, 0.0f));
}
