// Shared by the planet generation effect files (the files a planet definition names as its
// TerrainShader and ColorShader): the four constant buffers of the planet passes, the
// full-screen vertex shader, and the planet's surface function built from gradient noise and
// cellular noise, steered by the definition's GenerationVars (Lua entries 1, 2, ...):
//
//   GenerationVars[1] = { octaves, frequency, lacunarity, gain }   fractal noise of the relief
//   GenerationVars[2] = { amplitude, basin depth, basin count, basin sharpness }
//                        amplitude and depth in metres; count of the seeded points (up to
//                        1024) that sink basins; sharpness = 1 / basin radius on the unit sphere
//   GenerationVars[3] = { r, g, b, - }   colour of the lowlands
//   GenerationVars[4] = { r, g, b, - }   colour of the highlands
//   GenerationVars[5] = { r, g, b, - }   colour of the poles
//
// Every entry left out is 0: no octaves give a flat planet, no basins none. The noise is
// seeded by the definition's Seed through the seeded points, so one seed gives one surface.

#ifndef TOLVAR_PLANET_FXH
#define TOLVAR_PLANET_FXH

#include "TolvarCommon.fxh"

// Slot 0: map width and height, 0, 0; then 0, the terrain set's HeightNoiseScale and
// LatitudeNoiseScale, unused.
cbuffer PlanetGeneralConstants : register(b0)
{
    float4 PlanetMap : packoffset(c0);
    float4 PlanetNoiseScales : packoffset(c1);
};

// Slot 1: the radius; the unit-cube corners c00, c10, c01 and c11 of the task's area; the
// corner differences over 32.
cbuffer PlanetCoordConstants : register(b1)
{
    float4 PlanetRadius : packoffset(c0);
    float4 PlanetCorners[4] : packoffset(c1);
    float4 PlanetStepAcross : packoffset(c5);
    float4 PlanetStepDown : packoffset(c6);
};

// Slot 2: the planet definition's generation variables.
cbuffer PlanetGenConstants : register(b2)
{
    float4 GenerationVars[1024] : packoffset(c0);
};

// Slot 3: one register not written, then seeded points on the unit sphere (w: a weight in
// [0, 1]).
cbuffer PlanetVoronoiConstants : register(b3)
{
    float4 VoronoiHeader : packoffset(c0);
    float4 VoronoiPoints[1024] : packoffset(c1);
};

// The Perlin noise image of the render context (slot 0).
Texture2D PlanetNoiseImage : register(t0);

struct QVPlanetVertexOut
{
    float4 Position : SV_Position;
    float2 TexCoord : TEXCOORD0;
};

// The full-screen quad over the tile's viewport; the pixel shaders place themselves on the
// whole map by their pixel position.
QVPlanetVertexOut DefaultVS(QVVertexIn input)
{
    QVPlanetVertexOut output;
    output.Position = float4(input.Position.xy, 0.0f, 1.0f);
    output.TexCoord = input.TexCoord0.xy;
    return output;
}

// --- noise ---

uint QVPlanetHash(uint x)
{
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

uint QVPlanetHashCell(int3 cell, uint seed)
{
    return QVPlanetHash(asuint(cell.x) + QVPlanetHash(asuint(cell.y) + QVPlanetHash(asuint(cell.z) + seed)));
}

// The dot product of one of twelve edge gradients with the offset.
float QVPlanetGradient(uint hash, float3 d)
{
    const uint h = hash & 15u;
    const float u = h < 8u ? d.x : d.y;
    const float v = h < 4u ? d.y : ((h == 12u || h == 14u) ? d.x : d.z);
    return ((h & 1u) == 0u ? u : -u) + ((h & 2u) == 0u ? v : -v);
}

// Gradient noise in about [-1, 1].
float QVPlanetNoise(float3 p, uint seed)
{
    const float3 f = floor(p);
    const int3 c = int3(f);
    const float3 d = p - f;
    const float3 w = d * d * d * (d * (d * 6.0f - 15.0f) + 10.0f);
    const float n000 = QVPlanetGradient(QVPlanetHashCell(c, seed), d);
    const float n100 = QVPlanetGradient(QVPlanetHashCell(c + int3(1, 0, 0), seed), d - float3(1.0f, 0.0f, 0.0f));
    const float n010 = QVPlanetGradient(QVPlanetHashCell(c + int3(0, 1, 0), seed), d - float3(0.0f, 1.0f, 0.0f));
    const float n110 = QVPlanetGradient(QVPlanetHashCell(c + int3(1, 1, 0), seed), d - float3(1.0f, 1.0f, 0.0f));
    const float n001 = QVPlanetGradient(QVPlanetHashCell(c + int3(0, 0, 1), seed), d - float3(0.0f, 0.0f, 1.0f));
    const float n101 = QVPlanetGradient(QVPlanetHashCell(c + int3(1, 0, 1), seed), d - float3(1.0f, 0.0f, 1.0f));
    const float n011 = QVPlanetGradient(QVPlanetHashCell(c + int3(0, 1, 1), seed), d - float3(0.0f, 1.0f, 1.0f));
    const float n111 = QVPlanetGradient(QVPlanetHashCell(c + int3(1, 1, 1), seed), d - float3(1.0f, 1.0f, 1.0f));
    const float x00 = n000 + w.x * (n100 - n000);
    const float x10 = n010 + w.x * (n110 - n010);
    const float x01 = n001 + w.x * (n101 - n001);
    const float x11 = n011 + w.x * (n111 - n011);
    const float y0 = x00 + w.y * (x10 - x00);
    const float y1 = x01 + w.y * (x11 - x01);
    return y0 + w.z * (y1 - y0);
}

// Fractal noise: octaves of the noise, each lacunarity times finer and gain times weaker,
// normalised by the summed weights. At most 12 octaves.
float QVPlanetFractal(float3 p, float4 shape, uint seed)
{
    const int octaves = min(int(shape.x), 12);
    float sum = 0.0f;
    float amplitude = 1.0f;
    float norm = 0.0f;
    float3 q = p * shape.y;
    for (int o = 0; o < octaves; ++o)
    {
        sum += amplitude * QVPlanetNoise(q, seed + uint(o));
        norm += amplitude;
        q *= shape.z;
        amplitude *= shape.w;
    }
    return norm > 0.0f ? sum / norm : 0.0f;
}

// Distances from the direction to the nearest and second nearest of the first count seeded
// points.
float2 QVPlanetCells(float3 direction, int count)
{
    float first = 4.0f;
    float second = 4.0f;
    for (int i = 0; i < count; ++i)
    {
        const float distance = length(direction - VoronoiPoints[i].xyz);
        second = distance < first ? first : min(second, distance);
        first = min(first, distance);
    }
    return float2(first, second);
}

// --- the surface ---

struct QVPlanetSurface
{
    float Height;        // metres above the radius
    float HeightNoise;   // the terrain set's height noise
    float LatitudeNoise; // the terrain set's latitude noise
    float4 Features;     // nearest basin distance, its margin to the next, ridges, relief noise
};

uint QVPlanetSeed()
{
    return asuint(VoronoiPoints[0].w);
}

// The unit-sphere direction of a point of the task's area: t = (0, 0) at c00, (1, 1) at c11,
// the cube point pushed onto the sphere by the engine's cube-to-sphere stretch.
float3 QVPlanetDirection(float2 t)
{
    const float3 top = PlanetCorners[0].xyz + (PlanetCorners[1].xyz - PlanetCorners[0].xyz) * t.x;
    const float3 bottom = PlanetCorners[2].xyz + (PlanetCorners[3].xyz - PlanetCorners[2].xyz) * t.x;
    const float3 cube = top + (bottom - top) * t.y;
    const float3 s = cube * cube;
    const float rootX = sqrt(1.0f - s.y / 2.0f - s.z / 2.0f + s.y * s.z / 3.0f);
    const float rootY = sqrt(1.0f - s.z / 2.0f - s.x / 2.0f + s.z * s.x / 3.0f);
    const float rootZ = sqrt(1.0f - s.x / 2.0f - s.y / 2.0f + s.x * s.y / 3.0f);
    return float3(cube.x * rootX, cube.y * rootY, cube.z * rootZ);
}

// Where a pixel lies in the task's area: texel centres on the map's grid lines, so texel 0
// is the first corner and texel (width - 1) the second.
float2 QVPlanetMapPosition(float4 pixel)
{
    return (pixel.xy - 0.5f) / max(PlanetMap.xy - 1.0f, float2(1.0f, 1.0f));
}

QVPlanetSurface QVPlanetSample(float3 direction)
{
    const uint seed = QVPlanetSeed();
    const float4 relief = GenerationVars[2];
    const float noise = QVPlanetFractal(direction, GenerationVars[1], seed);
    const float2 cells = QVPlanetCells(direction, min(int(relief.z), 1024));
    const float basin = saturate(1.0f - cells.x * relief.w);

    QVPlanetSurface surface;
    surface.Height = relief.x * noise - relief.y * basin * basin;
    const float radius = PlanetRadius.x;
    surface.HeightNoise = PlanetNoiseScales.y > 0.0f ? QVPlanetNoise(direction * (radius / PlanetNoiseScales.y), seed + 101u) : 0.0f;
    surface.LatitudeNoise = PlanetNoiseScales.z > 0.0f ? QVPlanetNoise(direction * (radius / PlanetNoiseScales.z), seed + 202u) : 0.0f;
    surface.Features = float4(cells.x, cells.y - cells.x, 1.0f - abs(noise), noise);
    return surface;
}

#endif
