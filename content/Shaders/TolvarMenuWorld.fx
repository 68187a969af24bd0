// Menus hanging in the world: elements placed by their world matrix and seen through the
// scene's camera.

#include "TolvarMenuMaterial.fxh"

QVMenuVertexOut VS_WORLDMENU(QVVertexIn input)
{
    QVMenuVertexOut output;
    const float4 position = mul(MenuLocalPosition(input), World);
    output.Position = mul(mul(position, View), Projection);
    output.TexCoord = input.TexCoord0.xy;
    return output;
}

technique11 WorldMenu
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_5_0, VS_WORLDMENU()));
        SetPixelShader(CompileShader(ps_5_0, PS()));
    }
}
