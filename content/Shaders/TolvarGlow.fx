// Glowing surfaces: the material slot's colour (times the diffuse map, t0, with
// QV_SHADER_DIFFUSE_MAP), unlit and without fog, written to the colour target and, with
// QV_SHADER_WRITE_EMISSIVE, to the emissive target the bloom spreads. The additive pass (27)
// adds it over what is there, the others replace it.

#include "TolvarFlat.fxh"

Texture2D DiffuseMap : register(t0);

struct QVGlowPixelOut
{
    float4 Color : SV_Target0;
#ifdef QV_SHADER_WRITE_EMISSIVE
    float4 Emissive : SV_Target2;
#endif
};

QVFlatVertexOut VS(QVVertexIn input, uint instance : SV_InstanceID)
{
    return FlatVertex(input, instance);
}

QVGlowPixelOut PS(QVFlatVertexOut input)
{
    float4 color = GetSlotDiffuse(input.Slot);
#ifdef QV_SHADER_DIFFUSE_MAP
    color *= DiffuseMap.Sample(LinearWrapSampler, input.TexCoord);
#endif
    QVGlowPixelOut output;
    output.Color = color;
#ifdef QV_SHADER_WRITE_EMISSIVE
    output.Emissive = float4(color.rgb * color.a, 1.0f);
#endif
    return output;
}
