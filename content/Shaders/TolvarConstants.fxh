// The constant buffers every built-in pass binds, laid out as the engine fills them: values
// in 16-byte registers, matrices stored transposed (applied as mul(v, M)), integer words
// declared as floats and read with asint. Slot 0 per frame, 1 the object (or, with
// QV_INSTANCING_COUNT, the instances), 2 the planet.

#ifndef TOLVAR_CONSTANTS_FXH
#define TOLVAR_CONSTANTS_FXH

cbuffer PerFrameConstants : register(b0)
{
    float4x4 View;
    float4x4 Projection;
    float4 CameraPosition;
    float4 TargetSize;                   // width, height, third component, 1
    float ElapsedTime;
    float FrameMagic;
    float StarLightIndex;
    float BlurOutActiveBits;             // asint: 1 when blurring out
    float3 BlurIn;                       // radius, depth near, depth far
    float BlurOutRadius;
    float2 BlurOutDepth;                 // near, far
    float BloomRadius;
    float BloomMult;
    float4 AmbientColor;
    float4 FxaaConsoleRcpFrameOpt;
    float4 FxaaConsoleRcpFrameOpt2;
    float4 FxaaConsole360RcpFrameOpt2;
    float4 FxaaConsole360ConstDir;
    float2 FxaaQualityRcpFrame;
    float FxaaQualitySubpix;
    float FxaaQualityEdgeThreshold;
    float FxaaQualityEdgeThresholdMin;
    float FxaaConsoleEdgeSharpness;
    float FxaaConsoleEdgeThreshold;
    float FxaaConsoleEdgeThresholdMin;
    // 200 lights of four registers: position, forward, colour, (range, parameter, kind, -).
    float4 FrameLights[800] : packoffset(c20);
    float ForceBlur : packoffset(c820.x);
    float3 RenderOptionFactors : packoffset(c820.y);
    float4 RenderOptionBits : packoffset(c821);  // asint: options 1 to 4
};

#ifdef QV_INSTANCING_COUNT
// 15 material slots (four registers each), then one record of 22 registers per instance:
// world matrix (4), (light count, material word, alpha, -), fog colour, (slope, density, -, -),
// 15 light indices + 0.125.
cbuffer InstanceConstants : register(b1)
{
    float4 MaterialSlots[60];
    float4 InstanceRecords[22 * QV_INSTANCING_COUNT] : packoffset(c60);
};
#else
cbuffer ObjectConstants : register(b1)
{
    float4 MaterialSlots[60];
    float4x4 World : packoffset(c60);
    float LightCount : packoffset(c64.x);
    float MaterialWordBits : packoffset(c64.y);
    float ObjectAlpha : packoffset(c64.z);
    float4 FogColor : packoffset(c65);
    float FogSlope : packoffset(c66.x);
    float FogDensity : packoffset(c66.y);
    float4 LightIndices[15] : packoffset(c67);
};
#endif

cbuffer PlanetConstants : register(b2)
{
    float4 Planet[24];
};

// The world matrix of the object drawn, or of the instance in instanced draws.
float4x4 GetWorldMatrix(uint instance)
{
#ifdef QV_INSTANCING_COUNT
    // The registers hold the matrix's columns (it is stored transposed).
    const uint base = 22 * instance;
    return transpose(float4x4(InstanceRecords[base], InstanceRecords[base + 1], InstanceRecords[base + 2],
                              InstanceRecords[base + 3]));
#else
    return World;
#endif
}

// A material slot's diffuse colour with its alpha (already multiplied by the object's).
float4 GetSlotDiffuse(uint slot)
{
    return MaterialSlots[slot * 4];
}

// The most frame lights one object or terrain node is lit by.
static const uint kMaxObjectLights = 15;

// What one frame light adds at the point: direction lights by their forward axis, stars and
// point lights from their position, point lights fading out at their range.
float3 LightAt(uint index, float3 position, float3 normal)
{
    const float3 lightPosition = FrameLights[index * 4].xyz;
    const float3 forward = FrameLights[index * 4 + 1].xyz;
    const float3 color = FrameLights[index * 4 + 2].rgb;
    const float4 settings = FrameLights[index * 4 + 3];
    float3 toLight;
    float attenuation = 1.0f;
    if (settings.z > 1.5f)
    {
        toLight = -forward;
    }
    else
    {
        toLight = lightPosition - position;
        const float distance = length(toLight);
        toLight /= max(distance, 1e-6f);
        if (settings.z < 0.5f)
            attenuation = saturate(1.0f - distance / max(settings.x, 1e-6f));
    }
    return color * attenuation * saturate(dot(normal, toLight));
}

// The daylit sky of the planet being drawn lights what stands under it from above: faces turned
// away from the star are not left to the scene's ambient light alone. Its colour is halfway
// between white and the planet's high-sun scatter colour (Planet[11]), its strength follows the
// atmosphere's density (Planet[10].w; none without air or outside a planet, where the planet
// registers hold no planet) and the star's height over the point's horizon (the terminator's
// begin and end, Planet[21].yz), and it falls off from faces looking up to faces looking down.
// Objects are given it (Tolvar.fx); the terrain is not: its ground faces the sky and the star,
// which with the ambient light already light it about as brightly as it can be drawn.
static const float kSkyLight = 0.6f;

float3 SkyLightAt(float3 position, float3 normal)
{
    const float density = saturate(Planet[10].w);
    if (!(density > 0.0f))
        return float3(0.0f, 0.0f, 0.0f);
    const float3 up = normalize(position - Planet[0].xyz);
    const float3 toStar = normalize(Planet[2].xyz - Planet[0].xyz);
    const float daylight = saturate((dot(up, toStar) - Planet[21].z) / max(Planet[21].y - Planet[21].z, 1e-4f));
    const float3 colour = lerp(float3(1.0f, 1.0f, 1.0f), Planet[11].rgb, 0.5f);
    return colour * (kSkyLight * density * daylight * (0.5f + 0.5f * dot(normal, up)));
}

#endif
