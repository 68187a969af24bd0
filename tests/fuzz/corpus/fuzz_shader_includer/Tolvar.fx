// Objects: palette-coloured geometry lit by the frame's lights and, under a planet's air, its sky,
// with fog, the distance output and the emissive output the bloom reads.
//
// Defines: QV_SHADER_UNLIT and QV_SHADER_NO_LIGHTING draw the palette colour as it is;
// QV_SHADER_DIFFUSE_MAP multiplies in the diffuse map (t0); QV_SHADER_WRITE_DEPTH_BUFFER writes
// the distance to the camera to the second output; QV_SHADER_WRITE_EMISSIVE writes the slot's
// emission to the third; QV_SHADER_DISABLE_PIXEL_OUT_COLOR1 leaves the distance out;
// QV_INSTANCING_COUNT draws instances from the instance records; QV_SHADER_CLEAR_DEPTH (the
// portal pass that reopens a portal's depth) writes the far depth and a colour of alpha 0, which
// its blending leaves invisible. In the portal-marking passes the second output is the portal
// target, which so takes the camera distance of the portal's pixels. The normal-map,
// portal-surface, vertex-lighting and logarithmic-depth defines are accepted and draw as the
// plain form. Positions reaching the shader are camera-relative (the scene root follows the
// camera).

#include "TolvarCommon.fxh"
#include "TolvarConstants.fxh"

Texture2D DiffuseMap : register(t0);

static const uint kSlotCount = 15;

struct QVObjectVertexOut
{
    float4 Position : SV_Position;
    float3 WorldPosition : TEXCOORD2;
    float3 Normal : NORMAL;
    float2 TexCoord : TEXCOORD0;
    nointerpolation uint Slot : TEXCOORD3;
    nointerpolation uint Instance : TEXCOORD4;
};

struct QVObjectPixelOut
{
    float4 Color : SV_Target0;
#if defined(QV_SHADER_WRITE_DEPTH_BUFFER) && !defined(QV_SHADER_DISABLE_PIXEL_OUT_COLOR1)
    float Distance : SV_Target1;
#endif
#ifdef QV_SHADER_WRITE_EMISSIVE
    float4 Emissive : SV_Target2;
#endif
#ifdef QV_SHADER_CLEAR_DEPTH
    float Depth : SV_Depth;
#endif
};

QVObjectVertexOut VS(QVVertexIn input, uint instance : SV_InstanceID)
{
    QVObjectVertexOut output;
    const float4x4 world = GetWorldMatrix(instance);
    const float4 position = mul(float4(input.Position, 1.0f), world);
    output.Position = mul(mul(position, View), Projection);
    output.WorldPosition = position.xyz;
    output.Normal = mul(float4(input.Normal, 0.0f), world).xyz;
    output.TexCoord = input.TexCoord0.xy;
    output.Slot = min((uint)max(input.TexCoord1.x, 0.0f), kSlotCount - 1);
    output.Instance = instance;
    return output;
}

// The object's (or instance's) light count and the frame-list index of its i-th light.
uint GetLightCount(uint instance)
{
#ifdef QV_INSTANCING_COUNT
    return (uint)InstanceRecords[22 * instance + 4].x;
#else
    return (uint)LightCount;
#endif
}

uint GetLightIndex(uint instance, uint i)
{
#ifdef QV_INSTANCING_COUNT
    return (uint)InstanceRecords[22 * instance + 7 + i].x;
#else
    return (uint)LightIndices[i].x;
#endif
}

float4 GetFog(uint instance, out float slope, out float density)
{
#ifdef QV_INSTANCING_COUNT
    const float4 settings = InstanceRecords[22 * instance + 6];
    slope = settings.x;
    density = settings.y;
    return InstanceRecords[22 * instance + 5];
#else
    slope = FogSlope;
    density = FogDensity;
    return FogColor;
#endif
}

QVObjectPixelOut PS(QVObjectVertexOut input)
{
    float4 color = GetSlotDiffuse(input.Slot);
#ifdef QV_SHADER_DIFFUSE_MAP
    color *= DiffuseMap.Sample(LinearWrapSampler, input.TexCoord);
#endif
#if !defined(QV_SHADER_UNLIT) && !defined(QV_SHADER_NO_LIGHTING)
    const float3 normal = normalize(input.Normal);
    float3 light = AmbientColor.rgb + SkyLightAt(input.WorldPosition, normal);
    const uint count = min(GetLightCount(input.Instance), kMaxObjectLights);
    for (uint i = 0; i < count; ++i)
        light += LightAt(GetLightIndex(input.Instance, i), input.WorldPosition, normal);
    color.rgb *= light;
#endif
    const float distance = length(input.WorldPosition);
    float slope;
    float density;
    const float4 fog = GetFog(input.Instance, slope, density);
    const float fogAmount = saturate(1.0f - exp(-density * max(distance * slope, 0.0f)));
    color.rgb = lerp(color.rgb, fog.rgb, fogAmount);

    QVObjectPixelOut output;
    output.Color = color;
#if defined(QV_SHADER_WRITE_DEPTH_BUFFER) && !defined(QV_SHADER_DISABLE_PIXEL_OUT_COLOR1)
    output.Distance = distance;
#endif
#ifdef QV_SHADER_WRITE_EMISSIVE
    const float4 emit = MaterialSlots[input.Slot * 4 + 3];
    const float emitValue = MaterialSlots[input.Slot * 4 + 2].w;
    output.Emissive = float4(emit.rgb * emitValue * emit.w, 1.0f);
#endif
#ifdef QV_SHADER_CLEAR_DEPTH
    output.Color.a = 0.0f;
    output.Depth = 1.0f;
#endif
    return output;
}
