// The second "Atmosphere Scatter" pass: writes the atmosphere's haze along the ray (1 minus the
// transmittance) over the scene's fourth colour target (R16F) where the shell shows, so image
// passes can tell how much of a pixel is air. QV_SHADER_WRITE_EMISSIVE is accepted; the pass
// binds only this one target, so no emissive output is written.

#include "TolvarAtmosphere.fxh"

float PS(QVAtmosphereVertexOut input) : SV_Target0
{
    float3 origin;
    float3 direction;
    GetAtmosphereRay(input, origin, direction);
    const QVAtmosphereRay ray = TraceAtmosphere(origin, direction);
    if (!ray.Hit)
        discard;
    return 1.0f - ray.Transmittance;
}
