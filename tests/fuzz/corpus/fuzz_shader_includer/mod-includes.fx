#include "FuzzCommon.fxh"
#include <TolvarConstants.fxh>

float4 VS(float4 position : POSITION) : SV_Position
{
    return position * FuzzTint;
}

technique11 Mod
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_5_0, VS()));
    }
}
