// Beams: the shared open tube (6 sides, radius 1, 50 long along +Y, 100 rows) stretched along
// the beam's length and shaped from the beam's Beam Constants (b3): a header of nine registers,
// then the pulse table, one entry every 0.5 along the beam of (position, radius, height, 0).
// Each ring of the tube takes the radius and height of the table at its distance; the height
// blends the beam's two colours (and, by the failure amount, its two failure colours) and its
// two emissive colours. The white noise (t0) scrolls along the beam as a faint shimmer.

#include "TolvarCommon.fxh"
#include "TolvarConstants.fxh"

cbuffer BeamConstants : register(b3)
{
    float4 BeamHeader[9];   // (0, scroll, scale x, scale y), the pulse edges, (length, turbulence,
                            // failure amount, alpha), colours 1 and 2, failure colours 1 and 2,
                            // emissive colours 1 and 2
    float4 PulseTable[1000];
};

Texture2D NoiseTexture : register(t0);

static const float QV_TUBE_LENGTH = 50.0f;
static const float QV_TABLE_SPACING = 0.5f;

struct QVBeamVertexOut
{
    float4 Position : SV_Position;
    float3 ViewPosition : TEXCOORD2;
    float2 TexCoord : TEXCOORD0;
    float Height : TEXCOORD1;
};

struct QVBeamPixelOut
{
    float4 Color : SV_Target0;
    float Distance : SV_Target1;
#ifdef QV_SHADER_WRITE_EMISSIVE
    float4 Emissive : SV_Target2;
#endif
};

QVBeamVertexOut BEAM_VS(QVVertexIn input)
{
    QVBeamVertexOut output;
    const float length = max(BeamHeader[2].x, 0.0f);
    const float along = input.Position.y / QV_TUBE_LENGTH * length;
    const float slot = clamp(along / QV_TABLE_SPACING, 0.0f, 999.0f);
    const uint first = (uint)floor(slot);
    const uint second = min(first + 1, 999u);
    const float4 a = PulseTable[first];
    const float4 b = PulseTable[second];
    const float f = slot - (float)first;
    const float radius = lerp(a.y, b.y, f);
    const float height = lerp(a.z, b.z, f);
    // Turbulence sways the rings sideways, more towards the far end.
    const float sway = BeamHeader[2].y * sin(along * 2.7f + BeamHeader[0].y * 3.0f) * saturate(along / 4.0f);
    const float3 local = float3(input.Position.x * radius + sway, along, input.Position.z * radius);
    const float4 world = mul(float4(local, 1.0f), World);
    output.Position = mul(mul(world, View), Projection);
    output.ViewPosition = world.xyz;
    output.TexCoord = float2(input.TexCoord0.x * BeamHeader[0].z, along * BeamHeader[0].w * 0.1f - BeamHeader[0].y);
    output.Height = height;
    return output;
}

QVBeamPixelOut PS(QVBeamVertexOut input)
{
    const float h = saturate(input.Height);
    const float noise = NoiseTexture.Sample(LinearWrapSampler, input.TexCoord).r;
    float3 color = lerp(BeamHeader[3].rgb, BeamHeader[4].rgb, h);
    const float3 failure = lerp(BeamHeader[5].rgb, BeamHeader[6].rgb, h);
    color = lerp(color, failure, saturate(BeamHeader[2].z));
    const float3 emissive = lerp(BeamHeader[7].rgb, BeamHeader[8].rgb, h);
    // The pulse edges: the brightness ramps up between the low edges and fades out between the
    // high ones.
    const float glow = smoothstep(BeamHeader[1].x, BeamHeader[1].y, h + 0.4f) *
                       (1.0f - smoothstep(BeamHeader[1].z, BeamHeader[1].w, h - 0.2f) * 0.5f);
    color = color * (0.75f + 0.25f * noise) + emissive;
    const float distance = length(input.ViewPosition);
    const float fogAmount = saturate(1.0f - exp(-FogDensity * max(distance * FogSlope, 0.0f)));
    color = lerp(color, FogColor.rgb, fogAmount);

    QVBeamPixelOut output;
    output.Color = float4(color, saturate(BeamHeader[2].w * glow));
    output.Distance = distance;
#ifdef QV_SHADER_WRITE_EMISSIVE
    output.Emissive = float4(emissive, 1.0f);
#endif
    return output;
}

technique11 Beam
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_5_0, BEAM_VS()));
        SetPixelShader(CompileShader(ps_5_0, PS()));
    }
}
