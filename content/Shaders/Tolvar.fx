// Lit, textured objects.
//
// Defines: QV_SHADER_DIFFUSE_MAP samples the diffuse map (t0) and multiplies it in;
// QV_SHADER_NO_LIGHTING leaves out the light and draws the material colour as it is.
// Matrices are stored as the CPU writes them and applied as mul(v, M).

#include "TolvarCommon.fxh"

cbuffer PerFrame : register(b0)
{
    float4x4 ViewProjection;
    float4 LightDirection;  // xyz: direction the light travels, world space, normalised
    float4 LightColor;
    float4 AmbientColor;
};

cbuffer PerObject : register(b1)
{
    float4x4 World;
    float4 MaterialColor;
};

Texture2D DiffuseMap : register(t0);

struct QVObjectVertexOut
{
    float4 Position : SV_Position;
    float3 Normal : NORMAL;
    float2 TexCoord : TEXCOORD0;
};

QVObjectVertexOut VS(QVVertexIn input)
{
    QVObjectVertexOut output;
    const float4 world = mul(float4(input.Position, 1.0f), World);
    output.Position = mul(world, ViewProjection);
    output.Normal = mul(float4(input.Normal, 0.0f), World).xyz;
    output.TexCoord = input.TexCoord0.xy;
    return output;
}

float4 PS(QVObjectVertexOut input) : SV_Target0
{
    float4 color = MaterialColor;
#ifdef QV_SHADER_DIFFUSE_MAP
    color *= DiffuseMap.Sample(LinearWrapSampler, input.TexCoord);
#endif
#ifndef QV_SHADER_NO_LIGHTING
    const float diffuse = saturate(dot(normalize(input.Normal), -LightDirection.xyz));
    color.rgb *= AmbientColor.rgb + LightColor.rgb * diffuse;
#endif
    return color;
}

technique11 Object
{
    pass Lit
    {
        SetVertexShader(CompileShader(vs_5_0, VS()));
        SetPixelShader(CompileShader(ps_5_0, PS()));
    }
}
