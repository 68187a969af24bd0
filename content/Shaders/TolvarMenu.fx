// Screen menus: elements placed in pixels of the target, y growing upwards from its bottom.

#include "TolvarMenuMaterial.fxh"

QVMenuVertexOut VS_MENU(QVVertexIn input)
{
    QVMenuVertexOut output;
    const float4 position = mul(MenuLocalPosition(input), World);
    output.Position = float4(position.xy / max(TargetSize.xy, 1.0f) * 2.0f - 1.0f, 0.0f, 1.0f);
    output.TexCoord = input.TexCoord0.xy;
    return output;
}

technique11 Menu
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_5_0, VS_MENU()));
        SetPixelShader(CompileShader(ps_5_0, PS()));
    }
}
