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

// A sky face, seen from the centre of the cube (the generator table "TolvarSkybox" in
// Scripts\Render\QVSkybox.lua gives the values):
//
//   GenerationVars[1] = { octaves, frequency, lacunarity, gain }   fractal noise of the nebula
//   GenerationVars[2] = { star share, brightness power, peak brightness, cell size in texels }
//   GenerationVars[3] = { r, g, b, - }   nebula colour (kept faint)
//   GenerationVars[4] = { r, g, b, - }   colour of the hottest stars
//   GenerationVars[5] = { r, g, b, - }   colour of the coolest stars
//
// Stars are placed by direction on a grid of cells a few texels wide, so they line up across
// the cube's edges: a cell holds one star when its hash falls below the star share, at a
// hashed point of the cell. A star lights the texels of its cell with a falloff narrower than
// a texel, so it shows as a point. Brightness is a hashed value raised to the brightness power:
// many faint stars, few bright ones. Everything comes from the definition's Seed.
float4 PSSkyboxColors(QVPlanetVertexOut input) : SV_Target0
{
    const float3 direction = QVPlanetDirection(QVPlanetMapPosition(input.Position));
    const uint seed = QVPlanetSeed();
    const float cloud = saturate(QVPlanetFractal(direction, GenerationVars[1], seed) * 0.5f + 0.5f);
    float3 colour = GenerationVars[3].rgb * cloud * cloud;

    const float4 stars = GenerationVars[2];
    // One texel at the middle of a face, in units of the unit sphere.
    const float texel = 2.0f / max(PlanetMap.x, 1.0f);
    const float cellSize = texel * max(stars.w, 1.0f);
    const int3 cell = int3(floor(direction / cellSize));
    const uint hash = QVPlanetHashCell(cell, seed + 303u);
    if (float(hash & 0xFFFFu) / 65536.0f < stars.x)
    {
        const uint place = QVPlanetHash(hash);
        const uint look = QVPlanetHash(place);
        const float3 offset = float3(place & 1023u, (place >> 10) & 1023u, (place >> 20) & 1023u) / 1024.0f;
        const float3 star = normalize((float3(cell) + offset) * cellSize);
        const float distance = length(direction - star) / texel;
        const float brightness = stars.z * pow(float(look & 0xFFFFu) / 65536.0f, max(stars.y, 1.0f));
        const float temperature = float((look >> 16) & 255u) / 255.0f;
        const float3 tint = lerp(GenerationVars[5].rgb, GenerationVars[4].rgb, temperature);
        colour += tint * brightness * exp(-distance * distance * 3.0f);
    }
    return float4(colour, 1.0f);
}
