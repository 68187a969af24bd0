// The colour shader of the default planets: the diffuse map of a cube face seen from afar
// (lowland, highland and polar colours blended by height, latitude and relief, with the
// render context's noise image for grain), and the faces of generated skyboxes. See
// TolvarPlanet.fxh for the keys that steer it.

#include "TolvarPlanet.fxh"

float4 PSPlanetColors(QVPlanetVertexOut input) : SV_Target0
{
    const float3 direction = QVPlanetDirection(QVPlanetMapPosition(input.Position));
    const QVPlanetSurface surface = QVPlanetSample(direction);
    const float amplitude = max(GenerationVars[2].x + GenerationVars[2].y, 1.0f);
    const float height = saturate(surface.Height / amplitude * 0.5f + 0.5f);
    float3 colour = lerp(GenerationVars[3].rgb, GenerationVars[4].rgb, height);
    const float polar = smoothstep(0.75f, 0.9f, abs(direction.z) + 0.05f * surface.LatitudeNoise);
    colour = lerp(colour, GenerationVars[5].rgb, polar);
    const float grain = PlanetNoiseImage.Sample(LinearWrapSampler, input.TexCoord * 4.0f).r;
    return float4(colour * (0.85f + 0.3f * grain), 1.0f);
}

// A sky face: dark space with clouds of the lowland colour where the relief noise is high.
float4 PSSkyboxColors(QVPlanetVertexOut input) : SV_Target0
{
    const float3 direction = QVPlanetDirection(QVPlanetMapPosition(input.Position));
    const float cloud = saturate(QVPlanetFractal(direction, GenerationVars[1], QVPlanetSeed()) * 0.5f + 0.5f);
    return float4(GenerationVars[3].rgb * cloud * cloud, 1.0f);
}
