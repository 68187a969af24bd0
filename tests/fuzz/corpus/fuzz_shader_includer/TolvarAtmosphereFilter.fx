// "Atmosphere Filter": what the atmosphere lets through of the sky behind it, written over the
// scene's filter target (cleared to white each frame, a quarter of the scene's size). The skybox
// and the star pass multiply by it: the stars fade where the sunlit haze is thick and shine at
// night. The colour goes from white towards the planet's filter colour (Planet[13] with a high
// sun, Planet[14] with a low one) as the daylit haze thickens. Where the ray misses the shell
// the filter stays white.

#include "TolvarAtmosphere.fxh"

// How quickly daylit haze hides the sky behind it.
static const float kFilterStrength = 4.0f;

float4 PS(QVAtmosphereVertexOut input) : SV_Target0
{
    float3 origin;
    float3 direction;
    GetAtmosphereRay(input, origin, direction);
    const QVAtmosphereRay ray = TraceAtmosphere(origin, direction);
    if (!ray.Hit)
        return float4(1.0f, 1.0f, 1.0f, 1.0f);
    const float strength = saturate(ray.DaylitHaze * kFilterStrength);
    const float3 tint = lerp(Planet[14].rgb, Planet[13].rgb, ray.SunHeight);
    return float4(lerp(float3(1.0f, 1.0f, 1.0f), saturate(tint), strength), 1.0f);
}
