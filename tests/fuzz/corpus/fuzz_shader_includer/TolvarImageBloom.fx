// Bloom, the spreading steps: a Gaussian along one axis (QV_BLUR_HORIZONTAL or
// QV_BLUR_VERTICAL), its reach scaled by "BloomRadius" (per-frame constants).

#include "TolvarImage.fxh"

float4 PS(QVImageVertexOut input) : SV_Target0
{
    const float reach = max(BloomRadius * 100.0f, 1.0f);
    return float4(BlurAlong(input.TexCoord, BlurStep() * reach).rgb, 1.0f);
}
