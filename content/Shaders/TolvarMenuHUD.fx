// The HUD's panels: textured rectangles that hang before the player's camera and are drawn over
// the finished picture (into the back buffer, without depth, blended), seen through the
// first-person camera that the renderer hands this pass as its view and projection.
//
// Defines: QV_SHADER_DIFFUSE_MAP multiplies the panel's texture (t0) into the first slot's
// colour and alpha; QV_SHADER_WRITE_EMISSIVE gives the emissive output no emission (the back
// buffer has no target for it; it is accepted so the pass keeps its table's defines). Positions
// reaching the shader are camera-relative, as for every object.

#include "TolvarCommon.fxh"
#include "TolvarConstants.fxh"

Texture2D DiffuseMap : register(t0);

struct QVHUDVertexOut
{
    float4 Position : SV_Position;
    float2 TexCoord : TEXCOORD0;
};

struct QVHUDPixelOut
{
    float4 Color : SV_Target0;
#ifdef QV_SHADER_WRITE_EMISSIVE
    float4 Emissive : SV_Target2;
#endif
};

QVHUDVertexOut VS(QVVertexIn input)
{
    QVHUDVertexOut output;
    const float4 position = mul(float4(input.Position, 1.0f), World);
    output.Position = mul(mul(position, View), Projection);
    output.TexCoord = input.TexCoord0.xy;
    return output;
}

QVHUDPixelOut PS(QVHUDVertexOut input)
{
    // The panel's colour: the first slot's diffuse with the object's alpha, unlit and unfogged.
    float4 color = GetSlotDiffuse(0);
#ifdef QV_SHADER_DIFFUSE_MAP
    color *= DiffuseMap.Sample(LinearClampSampler, input.TexCoord);
#endif
    QVHUDPixelOut output;
    output.Color = color;
#ifdef QV_SHADER_WRITE_EMISSIVE
    output.Emissive = float4(0.0f, 0.0f, 0.0f, 1.0f);
#endif
    return output;
}

technique11 MenuHUD
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_5_0, VS()));
        SetPixelShader(CompileShader(ps_5_0, PS()));
    }
}
