// Animated circles (markers on the ground, selection rings): a ring inscribed in the geometry's
// texture square that pulses outwards with the frame's clock, in the material slot's colour,
// its alpha fading towards the ring's edges. The emissive output lets the bloom spread it.

#include "TolvarFlat.fxh"

struct QVCirclePixelOut
{
    float4 Color : SV_Target0;
#ifdef QV_SHADER_WRITE_EMISSIVE
    float4 Emissive : SV_Target2;
#endif
};

QVFlatVertexOut ANIMATED_CIRCLE_VS(QVVertexIn input, uint instance : SV_InstanceID)
{
    return FlatVertex(input, instance);
}

QVCirclePixelOut PS(QVFlatVertexOut input)
{
    const float4 color = GetSlotDiffuse(input.Slot);
    // Distance from the square's centre: 0 there, 1 at the middle of each edge.
    const float radius = length(input.TexCoord * 2.0f - 1.0f);
    // The ring's radius grows from 0.55 to 0.95 once a second, then starts again.
    const float ring = 0.55f + 0.4f * frac(ElapsedTime);
    const float alpha = saturate(1.0f - abs(radius - ring) * 12.0f) * saturate((1.0f - radius) * 8.0f);
    QVCirclePixelOut output;
    output.Color = float4(color.rgb, color.a * alpha);
#ifdef QV_SHADER_WRITE_EMISSIVE
    output.Emissive = float4(color.rgb * color.a * alpha, 1.0f);
#endif
    return output;
}
