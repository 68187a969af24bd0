// The terrain shader of the default planets: heights with their noise channels and the
// surface features of a tile of a cube face, read back into heightfields (target 0: height in
// metres, height noise, latitude noise, 1; target 1: the four features), and the surface
// normals. See TolvarPlanet.fxh for the keys that steer it.

#include "TolvarPlanet.fxh"

struct QVPlanetHeightsOut
{
    float4 Heights : SV_Target0;
    float4 Features : SV_Target1;
};

QVPlanetHeightsOut PSPlanetHeightsAndNoise(QVPlanetVertexOut input)
{
    const QVPlanetSurface surface = QVPlanetSample(QVPlanetDirection(QVPlanetMapPosition(input.Position)));
    QVPlanetHeightsOut output;
    output.Heights = float4(surface.Height, surface.HeightNoise, surface.LatitudeNoise, 1.0f);
    output.Features = surface.Features;
    return output;
}

// The surface normal from the heights one texel to each side, packed into [0, 1].
float4 PSPlanetNormals(QVPlanetVertexOut input) : SV_Target0
{
    const float2 t = QVPlanetMapPosition(input.Position);
    const float2 texel = 1.0f / max(PlanetMap.xy - 1.0f, float2(1.0f, 1.0f));
    const float radius = max(PlanetRadius.x, 1.0f);
    const float3 centre = QVPlanetDirection(t);
    const float3 across = QVPlanetDirection(t + float2(texel.x, 0.0f));
    const float3 down = QVPlanetDirection(t + float2(0.0f, texel.y));
    const float3 p0 = centre * (radius + QVPlanetSample(centre).Height);
    const float3 p1 = across * (radius + QVPlanetSample(across).Height);
    const float3 p2 = down * (radius + QVPlanetSample(down).Height);
    float3 normal = normalize(cross(p1 - p0, p2 - p0));
    normal = dot(normal, centre) < 0.0f ? -normal : normal;
    return float4(normal * 0.5f + 0.5f, 1.0f);
}
