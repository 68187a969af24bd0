// A script pass that draws tiling fractal noise in grey (0 to 1 in red, green and blue, alpha 1).
// Constants: the "Perlin" set (0-271), then 272 = (cells across the texture, octaves, gain of
// each octave, z of the slice). Each octave doubles the cells; the sum is scaled to 0-1.

#include "TolvarScriptPass.fxh"

float4 PS(QVScriptVertexOut input) : SV_Target0
{
    const float4 settings = Constants[272];
    const int cells = max((int)settings.x, 1);
    const int octaves = clamp((int)settings.y, 1, 8);
    float sum = 0.0f;
    float amplitude = 1.0f;
    float total = 0.0f;
    int period = cells;
    for (int octave = 0; octave < octaves; ++octave)
    {
        const float3 p = float3(input.TexCoord * period, settings.w);
        sum += amplitude * ScriptPerlinNoise(p, period);
        total += amplitude;
        amplitude *= settings.z;
        period *= 2;
    }
    const float value = saturate(0.5f + 0.5f * sum / total * 1.5f);
    return float4(value, value, value, 1.0f);
}
