// The generated skybox: its faces hold three layers in their red, green and blue channels,
// each coloured by one of the material's first three slots and scaled by the first skybox
// control value; otherwise as TolvarSkybox.fx.

#include "TolvarCommon.fxh"
#include "TolvarConstants.fxh"

cbuffer SkyboxConstants : register(b3)
{
    float4 SkyboxControl;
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

QVSkyboxPixelOut PS(QVSkyboxVertexOut input)
{
    const float3 layers = DiffuseMap.Sample(LinearClampSampler, input.TexCoord).rgb;
    const float3 sky = layers.r * GetSlotDiffuse(0).rgb + layers.g * GetSlotDiffuse(1).rgb +
                       layers.b * GetSlotDiffuse(2).rgb;
    const float2 screen = input.Position.xy / max(TargetSize.xy, float2(1.0f, 1.0f));
    const float filter = FilterMap.Sample(LinearClampSampler, screen).r;
    const float noise = NoiseMap.Sample(LinearWrapSampler, screen * 4.0f).r - 0.5f;
    QVSkyboxPixelOut output;
    output.Color = float4(max(sky * SkyboxControl.x * filter + noise * SkyboxControl.y / 255.0f, 0.0f), 1.0f);
#ifdef QV_SHADER_WRITE_EMISSIVE
    output.Emissive = float4(0.0f, 0.0f, 0.0f, 1.0f);
#endif
    return output;
}
