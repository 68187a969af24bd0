// Particles: one camera-facing quad per live particle of a particle system. The quad mesh gives
// each vertex its corner (position xy, -1 or 1), its texture coordinate and the particle's
// index (TEXCOORD1.x); the particle's position, age and style come from the Particle Data
// records (b4), its look over its life from the material's four styles (b3): per style the
// lifetime and key count, then four keys of (size, time), (colour, alpha), (emission, bloom).
// A key's time is the fraction of the particle's life it applies at; between two keys the
// values are blended linearly, before the first and after the last they hold. A record whose
// age is below zero is an empty slot and draws nothing.

#include "TolvarCommon.fxh"
#include "TolvarConstants.fxh"

cbuffer StyleConstants : register(b3)
{
    float4 Styles[52];
};

cbuffer ParticleData : register(b4)
{
    float4 ParticleHeader;               // running time, size factor, -, -
    float4 Particles[2048];              // two registers per particle: (position, age), (style, -, -, -)
};

struct QVParticleVertexOut
{
    float4 Position : SV_Position;
    float3 ViewPosition : TEXCOORD2;
    float2 TexCoord : TEXCOORD0;
    float4 Color : COLOR0;
    float4 Emissive : COLOR1;
};

struct QVParticlePixelOut
{
    float4 Color : SV_Target0;
    float Distance : SV_Target1;
#ifdef QV_SHADER_WRITE_EMISSIVE
    float4 Emissive : SV_Target2;
#endif
};

// The style's key values at the fraction of life: size, colour with alpha, emission with bloom.
void EvaluateStyle(uint style, float life, out float3 size, out float4 color, out float4 emission)
{
    const uint base = style * 13;
    const uint count = (uint)clamp(Styles[base].y, 0.0f, 4.0f);
    size = float3(1.0f, 1.0f, 1.0f);
    color = float4(1.0f, 1.0f, 1.0f, 1.0f);
    emission = float4(0.0f, 0.0f, 0.0f, 0.0f);
    if (count == 0)
        return;
    uint next = 0;
    for (uint k = 0; k < count; ++k)
    {
        if (Styles[base + 1 + k * 3].w <= life)
            next = k + 1;
    }
    const uint first = next == 0 ? 0 : next - 1;
    const uint second = min(next, count - 1);
    const float4 a0 = Styles[base + 1 + first * 3];
    const float4 b0 = Styles[base + 1 + second * 3];
    const float span = b0.w - a0.w;
    const float f = (first == second || span <= 0.0f) ? 0.0f : saturate((life - a0.w) / span);
    size = lerp(a0.xyz, b0.xyz, f);
    color = lerp(Styles[base + 2 + first * 3], Styles[base + 2 + second * 3], f);
    emission = lerp(Styles[base + 3 + first * 3], Styles[base + 3 + second * 3], f);
}

QVParticleVertexOut PARTICLE_VS(QVVertexIn input)
{
    QVParticleVertexOut output;
    const uint index = min((uint)max(input.TexCoord1.x, 0.0f), 1023u);
    const float4 record = Particles[index * 2];
    const uint style = min(asuint(Particles[index * 2 + 1].x), 3u);
    const float lifetime = max(Styles[style * 13].x, 0.0001f);
    const float age = record.w;
    output.TexCoord = input.TexCoord0.xy;
    if (age < 0.0f || age > lifetime)
    {
        output.Position = float4(0.0f, 0.0f, -2.0f, 1.0f);
        output.ViewPosition = float3(0.0f, 0.0f, 0.0f);
        output.Color = float4(0.0f, 0.0f, 0.0f, 0.0f);
        output.Emissive = float4(0.0f, 0.0f, 0.0f, 0.0f);
        return output;
    }
    float3 size;
    float4 color;
    float4 emission;
    EvaluateStyle(style, age / lifetime, size, color, emission);
    const float4 world = mul(float4(record.xyz, 1.0f), World);
    float4 view = mul(world, View);
    view.xy += input.Position.xy * size.xy * ParticleHeader.y;
    output.Position = mul(view, Projection);
    output.ViewPosition = world.xyz;
    output.Color = color;
    output.Emissive = float4(emission.rgb * emission.w, 1.0f);
    return output;
}

QVParticlePixelOut PS(QVParticleVertexOut input)
{
    // A soft round spot: full in the middle, fading to nothing at the quad's inscribed circle.
    const float2 fromCentre = input.TexCoord * 2.0f - 1.0f;
    const float spot = saturate(1.0f - dot(fromCentre, fromCentre));
    // The emission brightens the particle's own colour; the emissive target is left as it is (a
    // particle's alpha of 0 there), so the bloom does not spread the particles' quads.
    float4 color = input.Color;
    color.rgb += input.Emissive.rgb;
    color.a *= spot;
    const float distance = length(input.ViewPosition);
    const float fogAmount = saturate(1.0f - exp(-FogDensity * max(distance * FogSlope, 0.0f)));
    color.rgb = lerp(color.rgb, FogColor.rgb, fogAmount);

    QVParticlePixelOut output;
    output.Color = color;
    output.Distance = distance;
#ifdef QV_SHADER_WRITE_EMISSIVE
    output.Emissive = float4(0.0f, 0.0f, 0.0f, 0.0f);
#endif
    return output;
}

technique11 Particles
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_5_0, PARTICLE_VS()));
        SetPixelShader(CompileShader(ps_5_0, PS()));
    }
}
