// "Atmosphere Scatter": the light the atmosphere scatters towards the camera, added over what
// was drawn behind the shell, which is dimmed by the air in between. The pass blends
// SRC_ALPHA / SRC1_ALPHA: the first output is the scattered light (alpha 1), the second output's
// alpha the transmittance. Where the ray meets the ground, the scattering stops there, so distant
// terrain is hazed too when its depth does not hide the shell.

#include "TolvarAtmosphere.fxh"

struct QVScatterPixelOut
{
    float4 Color : SV_Target0;
    float4 Background : SV_Target1;
};

QVScatterPixelOut PS(QVAtmosphereVertexOut input)
{
    float3 origin;
    float3 direction;
    GetAtmosphereRay(input, origin, direction);
    const QVAtmosphereRay ray = TraceAtmosphere(origin, direction);
    if (!ray.Hit)
        discard;
    QVScatterPixelOut output;
    output.Color = float4(max(ray.Scatter, 0.0f), 1.0f);
    output.Background = float4(0.0f, 0.0f, 0.0f, ray.Transmittance);
    return output;
}
