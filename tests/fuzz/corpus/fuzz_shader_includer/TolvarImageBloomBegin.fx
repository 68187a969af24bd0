// Bloom, first step: the scene's emissive output, filtered down into a smaller target.

#include "TolvarImage.fxh"

float4 PS(QVImageVertexOut input) : SV_Target0
{
    return float4(max(Source.Sample(LinearClampSampler, input.TexCoord).rgb, 0.0f), 1.0f);
}
