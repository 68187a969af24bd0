// The skybox: each face drawn with its texture, tinted by the material's first slot and scaled
// by the scene's first skybox control value; the second control value adds a little of the
// noise image against banding. The box follows the camera and lies on the far plane, so the
// world draws over it. The scene's filter target (t1) darkens what it covers.

#include "TolvarCommon.fxh"
#include "TolvarConstants.fxh"

cbuffer SkyboxConstants : register(b3)
{
    float4 SkyboxControl;  // x, y: the two control values
};

Texture2D DiffuseMap : register(t0);
Texture2D FilterMap : register(t1);
Texture2D NoiseMap : register(t2);

struct QVSkyboxVertexOut
{
    float4 Position : SV_Position;
    float2 TexCoord : TEXCOORD0;
};

struct QVSkyboxPixelOut
{
    float4 Color : SV_Target0;
#ifdef QV_SHADER_WRITE_EMISSIVE
    float4 Emissive : SV_Target2;
#endif
};

QVSkyboxVertexOut VS(QVVertexIn input, uint instance : SV_InstanceID)
{
    QVSkyboxVertexOut output;
    const float4 world = mul(float4(input.Position, 1.0f), GetWorldMatrix(instance));
    const float4 clip = mul(mul(world, View), Projection);
    output.Position = clip.xyww;
    output.TexCoord = input.TexCoord0.xy;
    return output;
}

float3 SkyboxColor(QVSkyboxVertexOut input)
{
    const float3 sky = DiffuseMap.Sample(LinearClampSampler, input.TexCoord).rgb;
    return sky * GetSlotDiffuse(0).rgb;
}

QVSkyboxPixelOut PS(QVSkyboxVertexOut input)
{
    const float2 screen = input.Position.xy / max(TargetSize.xy, float2(1.0f, 1.0f));
    const float filter = FilterMap.Sample(LinearClampSampler, screen).r;
    const float noise = NoiseMap.Sample(LinearWrapSampler, screen * 4.0f).r - 0.5f;
    float3 color = SkyboxColor(input) * SkyboxControl.x * filter + noise * SkyboxControl.y / 255.0f;
    QVSkyboxPixelOut output;
    output.Color = float4(max(color, 0.0f), 1.0f);
#ifdef QV_SHADER_WRITE_EMISSIVE
    output.Emissive = float4(0.0f, 0.0f, 0.0f, 1.0f);
#endif
    return output;
}
