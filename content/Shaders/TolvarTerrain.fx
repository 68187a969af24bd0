// Terrain of the current planet: up to eight terrains of the planet's terrain set blended by
// where they lie (height, slope, latitude and the four surface features), each textured by a
// texture tier that the pass picks from how near the node comes to the camera, lit by the
// planet's star.
//
// Tier defines (one per shader; the pass adds them with the value 1):
//   QV_TERRAIN_TEXTURE_DETAIL        a terrain's texture with its detail texture over it;
//   QV_TERRAIN_TEXTURE_MID           its texture blended with its distant texture;
//   QV_TERRAIN_TEXTURE_DISTANT       its distant texture blended with its very distant texture;
//   QV_TERRAIN_TEXTURE_VERY_DISTANT  its very distant texture over the textures' average colours;
//   none (with QV_SHADER_PIXEL_LOGARITHMIC_DEPTH: the near nodes) as the detail tier;
//   QV_TERRAIN_TEXTURE_PLANET        adds the face's colour map (t0) and the planet texture (t1),
//                                    which take over with altitude above the ground.
// Every tier samples at most two textures per terrain, so a shader uses at most 16 terrain
// textures, the colour map and the planet texture: within the 32 texture units of a stage.
// QV_SHADER_VERTEX_LIGHTING and QV_SHADER_PIXEL_LOGARITHMIC_DEPTH are accepted and draw as the
// plain form, as Tolvar.fx does. Lighting is that of Tolvar.fx (the node's frame lights). Nothing
// here reads the render clock: a still scene gives the
// same pixels whatever the frame rate.
//
// Texture coordinates: the terrain textures are projected along the render-space axes from a
// grid point near the camera (the constants hold one per texture scale), so coordinates stay
// small and precise far from the planet's centre.

#include "TolvarCommon.fxh"
#include "TolvarConstants.fxh"

// Header (6 registers), then eight terrain records of 23 registers, as the pass fills them.
cbuffer PlanetTextureConstants : register(b3)
{
    float4 TextureHeader[6];
    float4 TerrainRecords[184] : packoffset(c6);
};

static const uint kRecordRegisters = 23;
static const uint kMaxTerrains = 8;

Texture2D FaceColorMap : register(t0);
Texture2D PlanetTexture : register(t1);

#define QV_TERRAIN_MAPS(k, t0, t1, t2, t3) \
    Texture2D Terrain##k##Texture : register(t0); \
    Texture2D Terrain##k##Distant : register(t1); \
    Texture2D Terrain##k##Detail : register(t2); \
    Texture2D Terrain##k##VeryDistant : register(t3);

QV_TERRAIN_MAPS(0, t5, t6, t7, t8)
QV_TERRAIN_MAPS(1, t9, t10, t11, t12)
QV_TERRAIN_MAPS(2, t13, t14, t15, t16)
QV_TERRAIN_MAPS(3, t17, t18, t19, t20)
QV_TERRAIN_MAPS(4, t21, t22, t23, t24)
QV_TERRAIN_MAPS(5, t25, t26, t27, t28)
QV_TERRAIN_MAPS(6, t29, t30, t31, t32)
QV_TERRAIN_MAPS(7, t33, t34, t35, t36)

struct QVTerrainVertexOut
{
    float4 Position : SV_Position;
    float3 WorldPosition : TEXCOORD2;
    float3 Normal : NORMAL;
    // Height noise, latitude noise.
    float2 Noise : TEXCOORD0;
    float4 Features : TEXCOORD1;
    // The planet's up axis and the node's centre direction, both in render space.
    nointerpolation float3 PlanetUp : TEXCOORD3;
    nointerpolation float3 NodeAxis : TEXCOORD4;
};

struct QVTerrainPixelOut
{
    float4 Color : SV_Target0;
#ifdef QV_SHADER_WRITE_DEPTH_BUFFER
    float Distance : SV_Target1;
#endif
#ifdef QV_SHADER_WRITE_EMISSIVE
    float4 Emissive : SV_Target2;
#endif
};

QVTerrainVertexOut VS_TERRAIN(QVVertexIn input)
{
    QVTerrainVertexOut output;
    const float4 position = mul(float4(input.Position, 1.0f), World);
    output.Position = mul(mul(position, View), Projection);
    output.WorldPosition = position.xyz;
    output.Normal = mul(float4(input.Normal, 0.0f), World).xyz;
    output.Noise = float2(input.TexCoord0.w, input.TexCoord0.z);
    output.Features = input.TexCoord1;
    // The planet's own z axis is its pole; the node's origin lies inside its face.
    output.PlanetUp = normalize(mul(float4(0.0f, 0.0f, 1.0f, 0.0f), World).xyz);
    output.NodeAxis = World[3].xyz - Planet[0].xyz;
    return output;
}

// 0 at or below lo, 1 at or above hi, linear between; an empty range steps at lo.
float QVLinearStep(float x, float lo, float hi)
{
    if (hi <= lo)
        return x >= lo ? 1.0f : 0.0f;
    return saturate((x - lo) / (hi - lo));
}

// How strongly terrain k claims the point: height, slope, latitude and feature steps.
float QVTerrainWeight(uint k, float centreDistance, float slopeAngle, float latitude, float2 noise, float4 features)
{
    const uint r = k * kRecordRegisters;
    const float4 r3 = TerrainRecords[r + 3];
    const float4 r4 = TerrainRecords[r + 4];
    const float4 r5 = TerrainRecords[r + 5];
    const float heightEdge = r3.z + r4.x * noise.x;
    const float h = QVLinearStep(centreDistance, heightEdge - r3.w, heightEdge + r3.w);
    const float latitudeEdge = r5.y + r5.w * noise.y;
    const float l = QVLinearStep(latitude, latitudeEdge - r5.z, latitudeEdge + r5.z);
    // r4.w on slopes flatter than the edge, r5.x on steeper ones.
    const float n = lerp(r4.w, r5.x, QVLinearStep(slopeAngle, r4.y - r4.z, r4.y + r4.z));
    const float4 edge = TerrainRecords[r + 21];
    const float4 blend = TerrainRecords[r + 22];
    float f = 1.0f;
    [unroll] for (uint i = 0; i < 4; ++i)
        f *= QVLinearStep(features[i], edge[i] - blend[i], edge[i] + blend[i]);
    return f * l * h * n;
}

// The texture coordinates of the point for a grid point and step: three planar projections.
float3 QVGridCoordinates(float3 position, uint gridRegister, float step)
{
    return (position - TerrainRecords[gridRegister].xyz) / max(step, 1e-3f);
}

// A texture projected along the three axes, weighted by the surface's facing.
#define QV_TRIPLANAR(tex, uvw, facing) \
    (tex.Sample(LinearWrapSampler, (uvw).yz).rgb * (facing).x + tex.Sample(LinearWrapSampler, (uvw).xz).rgb * (facing).y + \
     tex.Sample(LinearWrapSampler, (uvw).xy).rgb * (facing).z)

// Texture j of terrain k (0 texture, 1 distant, 2 detail, 3 very distant) toward its average
// colour by its blend (a missing texture has blend 0 and gives the average colour).
#define QV_TERRAIN_SAMPLE(tex, k, j, step, blend, position, facing) \
    lerp(TerrainRecords[(k) * kRecordRegisters + 17 + (j)].rgb, \
         QV_TRIPLANAR(tex, QVGridCoordinates(position, (k) * kRecordRegisters + 10 + (j), step), facing), blend)

// The colour of terrain k in the shader's tier.
#if defined(QV_TERRAIN_TEXTURE_MID)
#define QV_TERRAIN_COLOR(k, position, facing) \
    lerp(QV_TERRAIN_SAMPLE(Terrain##k##Texture, k, 0, TerrainRecords[k * kRecordRegisters].x, TerrainRecords[k * kRecordRegisters].z, position, facing), \
         QV_TERRAIN_SAMPLE(Terrain##k##Distant, k, 1, TerrainRecords[k * kRecordRegisters].w, TerrainRecords[k * kRecordRegisters + 1].y, position, facing), \
         0.5f * TerrainRecords[k * kRecordRegisters + 1].y)
#elif defined(QV_TERRAIN_TEXTURE_DISTANT)
#define QV_TERRAIN_COLOR(k, position, facing) \
    lerp(QV_TERRAIN_SAMPLE(Terrain##k##Distant, k, 1, TerrainRecords[k * kRecordRegisters].w, TerrainRecords[k * kRecordRegisters + 1].y, position, facing), \
         QV_TERRAIN_SAMPLE(Terrain##k##VeryDistant, k, 3, TerrainRecords[k * kRecordRegisters + 2].y, TerrainRecords[k * kRecordRegisters + 2].z, position, facing), \
         0.5f * TerrainRecords[k * kRecordRegisters + 2].z)
#elif defined(QV_TERRAIN_TEXTURE_VERY_DISTANT)
#define QV_TERRAIN_COLOR(k, position, facing) \
    lerp(0.25f * (TerrainRecords[k * kRecordRegisters + 17].rgb + TerrainRecords[k * kRecordRegisters + 18].rgb + \
                  TerrainRecords[k * kRecordRegisters + 19].rgb + TerrainRecords[k * kRecordRegisters + 20].rgb), \
         QV_TERRAIN_SAMPLE(Terrain##k##VeryDistant, k, 3, TerrainRecords[k * kRecordRegisters + 2].y, 1.0f, position, facing), \
         TerrainRecords[k * kRecordRegisters + 2].w)
#else
// Detail (and the near nodes): the texture, modulated by the detail texture around its average.
#define QV_TERRAIN_COLOR(k, position, facing) \
    (QV_TERRAIN_SAMPLE(Terrain##k##Texture, k, 0, TerrainRecords[k * kRecordRegisters].x, TerrainRecords[k * kRecordRegisters].z, position, facing) * \
     lerp(1.0f, dot(QV_TERRAIN_SAMPLE(Terrain##k##Detail, k, 2, TerrainRecords[k * kRecordRegisters + 1].z, 1.0f, position, facing), float3(0.333f, 0.333f, 0.333f)) / \
                    max(dot(TerrainRecords[k * kRecordRegisters + 19].rgb, float3(0.333f, 0.333f, 0.333f)), 0.05f), \
          TerrainRecords[k * kRecordRegisters + 2].x))
#endif

// What the terrains add at the point: weighted colour, and the weighted material values.
struct QVTerrainBlend
{
    float3 Color;
    float3 Diffuse;
    float4 Specular;
    float4 BacksideEmit;
    float2 ColorBlend;
    float Weight;
};

// The colour a terrain adds at the point. The planet tier of the nodes nearest the camera (with
// logarithmic depth: seen from high up, a coarse node whose bounds reach the camera, a quarter
// of a face) samples no terrain texture and takes the texture's average colour; its terrains
// still weigh in their material values and it blends into the colour map as every other tier
// does, or such a node would stand out of the planet as a square patch of another brightness.
#if defined(QV_TERRAIN_TEXTURE_PLANET) && defined(QV_SHADER_PIXEL_LOGARITHMIC_DEPTH)
#define QV_TERRAIN_LAYER_COLOR(k) TerrainRecords[(k) * kRecordRegisters + 17].rgb
#else
#define QV_TERRAIN_LAYER_COLOR(k) QV_TERRAIN_COLOR(k, input.WorldPosition, facing)
#endif

// The layers this shader blends: the pass compiles its tier shaders for the largest number of
// enabled terrains a planet it drew has (QV_TERRAIN_LAYERS); a layer past that count is left out
// of the code. The software GPU runs both sides of every branch, masked, so a layer left to the
// per-draw count alone would still sample its six textures at every pixel.
#ifndef QV_TERRAIN_LAYERS
#define QV_TERRAIN_LAYERS 8
#endif

// Terrains earlier in the set come first: each claims its weight of what the earlier ones
// left, as the terrain nodes pick a cell's terrain.
#define QV_TERRAIN_LAYER(k) \
    if (k < count) \
    { \
        const float w = QVTerrainWeight(k, centreDistance, slopeAngle, latitude, input.Noise, input.Features) * remaining; \
        remaining -= w; \
        if (w > 0.0f) \
        { \
            const uint r = k * kRecordRegisters; \
            blend.Color += w * QV_TERRAIN_LAYER_COLOR(k); \
            blend.Diffuse += w * TerrainRecords[r + 7].rgb; \
            blend.Specular += w * TerrainRecords[r + 8]; \
            blend.BacksideEmit += w * TerrainRecords[r + 9]; \
            blend.ColorBlend += w * TerrainRecords[r + 3].xy; \
            blend.Weight += w; \
        } \
    }

// The face map coordinate of a planet-local unit direction on a known face: the inverse of the
// cube-to-sphere stretch the terrain nodes are built with.
float QVInverseStretch(float a, float b)
{
    if (a == 0.0f)
        return 0.0f;
    const float a2 = 2.0f * a * a;
    const float b2 = 2.0f * b * b;
    const float d = (b2 - a2 - 3.0f) * (b2 - a2 - 3.0f) - 12.0f * a2;
    const float argument = a2 - sqrt(max(d, 0.0f)) - b2 + 3.0f;
    if (!(argument > 0.0f))
        return 0.0f;
    return sign(a) * min(sqrt(argument) * 0.70710677f, 1.0f);
}

// The face's (u, v) in [0, 1] of a planet-local direction; the face is that of the node's axis
// (a pixel near an edge still belongs to its node's face map).
float2 QVFaceCoordinates(float3 p, float3 axis)
{
    const float3 a = abs(axis);
    float u;
    float v;
    if (a.y >= a.x && a.y >= a.z)
    {
        u = axis.y > 0.0f ? -QVInverseStretch(p.x, p.z) : QVInverseStretch(p.x, p.z);
        v = QVInverseStretch(p.z, p.x);
    }
    else if (a.x >= a.z)
    {
        u = axis.x > 0.0f ? QVInverseStretch(p.y, p.z) : -QVInverseStretch(p.y, p.z);
        v = QVInverseStretch(p.z, p.y);
    }
    else
    {
        u = QVInverseStretch(p.x, p.y);
        v = axis.z > 0.0f ? QVInverseStretch(p.y, p.x) : -QVInverseStretch(p.y, p.x);
    }
    return float2(u, v) * 0.5f + 0.5f;
}

QVTerrainPixelOut PS(QVTerrainVertexOut input)
{
    const float3 fromCentre = input.WorldPosition - Planet[0].xyz;
    const float centreDistance = length(fromCentre);
    const float3 radial = fromCentre / max(centreDistance, 1e-3f);
    const float3 normal = normalize(input.Normal);
    const float slopeAngle = acos(saturate(dot(normal, radial)));
    const float latitude = asin(saturate(abs(dot(radial, input.PlanetUp))));
    // Each axis's share of the projections: sharpened so one projection leads.
    // (The fourth power as two squarings: the software GPU takes pow as an exponential of a
    // logarithm.)
    float3 facing = normal * normal;
    facing *= facing;
    facing /= max(facing.x + facing.y + facing.z, 1e-5f);

    QVTerrainBlend blend;
    blend.Color = float3(0.0f, 0.0f, 0.0f);
    blend.Diffuse = float3(0.0f, 0.0f, 0.0f);
    blend.Specular = float4(0.0f, 0.0f, 0.0f, 0.0f);
    blend.BacksideEmit = float4(0.0f, 0.0f, 0.0f, 0.0f);
    blend.ColorBlend = float2(0.0f, 0.0f);
    blend.Weight = 0.0f;
    const uint count = min((uint)asint(TextureHeader[0].x), kMaxTerrains);
    float remaining = 1.0f;
#if QV_TERRAIN_LAYERS > 0
    QV_TERRAIN_LAYER(0)
#endif
#if QV_TERRAIN_LAYERS > 1
    QV_TERRAIN_LAYER(1)
#endif
#if QV_TERRAIN_LAYERS > 2
    QV_TERRAIN_LAYER(2)
#endif
#if QV_TERRAIN_LAYERS > 3
    QV_TERRAIN_LAYER(3)
#endif
#if QV_TERRAIN_LAYERS > 4
    QV_TERRAIN_LAYER(4)
#endif
#if QV_TERRAIN_LAYERS > 5
    QV_TERRAIN_LAYER(5)
#endif
#if QV_TERRAIN_LAYERS > 6
    QV_TERRAIN_LAYER(6)
#endif
#if QV_TERRAIN_LAYERS > 7
    QV_TERRAIN_LAYER(7)
#endif
    // Where no terrain claims the point it takes the planet's colour.
    const float total = blend.Weight;
    const float inverse = total > 0.0f ? 1.0f / total : 0.0f;
    float3 color = total > 0.0f ? blend.Color * inverse : Planet[7].rgb;
    const float3 diffuse = total > 0.0f ? blend.Diffuse * inverse : float3(1.0f, 1.0f, 1.0f);
    const float4 specular = blend.Specular * inverse;
    const float4 backsideEmit = blend.BacksideEmit * inverse;
    const float2 colorBlend = blend.ColorBlend * inverse;

    // Altitude of the camera above the ground, as a 0 (on the ground) to 1 (in space) factor.
    const float altitude = max(length(Planet[1].xyz) - Planet[21].x, 0.0f);
    const float space = saturate(altitude / 45000.0f - 1.0f);
#ifdef QV_TERRAIN_TEXTURE_PLANET
    {
        const float3 local = normalize(mul((float3x3)World, fromCentre));
        const float3 axis = mul((float3x3)World, input.NodeAxis);
        float3 planetColor = FaceColorMap.Sample(LinearClampSampler, QVFaceCoordinates(local, axis)).rgb;
        const float3 average = max(TextureHeader[5].rgb, float3(0.05f, 0.05f, 0.05f));
        const float3 gridUvw = (input.WorldPosition - TextureHeader[4].xyz) / max(TextureHeader[1].x, 1e-3f);
        const float3 detail = QV_TRIPLANAR(PlanetTexture, gridUvw, facing) / average;
        planetColor *= lerp(float3(1.0f, 1.0f, 1.0f), detail, TextureHeader[1].y);
        if (TextureHeader[1].z > 0.0f)
        {
            const float3 second = QV_TRIPLANAR(PlanetTexture, fromCentre / TextureHeader[1].z, facing) / average;
            planetColor *= lerp(float3(1.0f, 1.0f, 1.0f), second, TextureHeader[1].w);
        }
        color = lerp(color, planetColor, space);
    }
#endif
    // The planet's own tint, stronger seen from space.
    color = lerp(color, Planet[7].rgb * color, saturate(lerp(colorBlend.x, colorBlend.y, space)));

    // Lit as every object is: the ambient colour and the node's lights (the planet's star
    // among them when it has a light); the sheen and the far side follow the star.
    float3 light = AmbientColor.rgb;
    const uint lights = min((uint)LightCount, kMaxObjectLights);
    for (uint i = 0; i < lights; ++i)
        light += LightAt((uint)LightIndices[i].x, input.WorldPosition, normal);
    const float3 toStar = normalize(Planet[2].xyz - input.WorldPosition);
    const float facingStar = dot(normal, toStar);
    const float3 toCamera = normalize(-input.WorldPosition);
    const float3 halfway = normalize(toStar + toCamera);
    const float sheen = facingStar > 0.0f ? pow(saturate(dot(normal, halfway)), max(specular.w, 1.0f)) : 0.0f;
    float3 lit = color * diffuse * light + specular.rgb * sheen * light +
                 color * backsideEmit.rgb * saturate(-facingStar);
    lit += color * backsideEmit.w;

    QVTerrainPixelOut output;
    output.Color = float4(lit, 1.0f);
#ifdef QV_SHADER_WRITE_DEPTH_BUFFER
    output.Distance = length(input.WorldPosition);
#endif
#ifdef QV_SHADER_WRITE_EMISSIVE
    output.Emissive = float4(color * backsideEmit.w, 1.0f);
#endif
    return output;
}
