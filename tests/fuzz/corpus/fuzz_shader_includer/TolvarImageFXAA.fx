// Anti-aliasing: where the luminance of a texel differs from its neighbours by more than the
// edge threshold (per-frame constants), the texel is blended with the neighbours' average.

#include "TolvarImage.fxh"

float Luma(float3 inColor)
{
    return dot(inColor, float3(0.299f, 0.587f, 0.114f));
}

float4 PS(QVImageVertexOut input) : SV_Target0
{
    const float2 texel = FxaaQualityRcpFrame;
    const float4 centre = Source.Sample(PointClampSampler, input.TexCoord);
    const float3 north = Source.Sample(PointClampSampler, input.TexCoord + float2(0.0f, -texel.y)).rgb;
    const float3 south = Source.Sample(PointClampSampler, input.TexCoord + float2(0.0f, texel.y)).rgb;
    const float3 west = Source.Sample(PointClampSampler, input.TexCoord + float2(-texel.x, 0.0f)).rgb;
    const float3 east = Source.Sample(PointClampSampler, input.TexCoord + float2(texel.x, 0.0f)).rgb;
    const float lumaCentre = Luma(centre.rgb);
    const float lumaMin = min(lumaCentre, min(min(Luma(north), Luma(south)), min(Luma(west), Luma(east))));
    const float lumaMax = max(lumaCentre, max(max(Luma(north), Luma(south)), max(Luma(west), Luma(east))));
    const float contrast = lumaMax - lumaMin;
    if (contrast < max(FxaaQualityEdgeThresholdMin, lumaMax * FxaaQualityEdgeThreshold))
        return centre;
    const float3 average = (north + south + west + east) * 0.25f;
    return float4(lerp(centre.rgb, average, FxaaQualitySubpix * 0.5f), centre.a);
}
