// Bloom, last step: the spread glow (t0) added to the scene colour (t2), scaled by "BloomMult".

#include "TolvarImage.fxh"

float4 PS(QVImageVertexOut input) : SV_Target0
{
    const float3 glow = Source.Sample(LinearClampSampler, input.TexCoord).rgb;
    const float4 scene = SecondSource.Sample(PointClampSampler, input.TexCoord);
    return float4(scene.rgb + glow * BloomMult, scene.a);
}
