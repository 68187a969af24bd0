// What the two menu effects share: the menu constants and the element's colour. A menu element
// is a quad whose corners (-1 to 1 in x and y) span the element from its origin (its bottom
// left) to its size; its colour is the texture (slot 0) times the first material slot's diffuse
// colour and alpha.

#ifndef TOLVAR_MENU_MATERIAL_FXH
#define TOLVAR_MENU_MATERIAL_FXH

#include "TolvarCommon.fxh"
#include "TolvarConstants.fxh"

cbuffer MenuConstants : register(b3)
{
    float4 ElementSize;        // xyz: element size x retro scale x uniform scale
    float4 TextAnchor;
    float4 Indicator;
    float4 Display;
    float2 IndicatorFlags;     // asint: 0 or 1
    float BlendDisplay;        // asint: 1 for the blended display
    float MenuUnused0;
    float CurrentSceneView;    // 1 when drawing the current scene view
    float3 MenuUnused1;
};

Texture2D ElementTexture : register(t0);

struct QVMenuVertexOut
{
    float4 Position : SV_Position;
    float2 TexCoord : TEXCOORD0;
};

struct QVMenuPixelOut
{
    float4 Color : SV_Target0;
#ifdef QV_SHADER_WRITE_EMISSIVE
    float4 Emissive : SV_Target2;
#endif
};

// The element's corner in its own space: from (0, 0) to its size.
float4 MenuLocalPosition(QVVertexIn input)
{
    return float4((input.Position.xy * 0.5f + 0.5f) * ElementSize.xy, 0.0f, 1.0f);
}

QVMenuPixelOut PS(QVMenuVertexOut input)
{
    QVMenuPixelOut output;
    output.Color = ElementTexture.Sample(LinearClampSampler, input.TexCoord) * GetSlotDiffuse(0);
#ifdef QV_SHADER_WRITE_EMISSIVE
    output.Emissive = float4(0.0f, 0.0f, 0.0f, output.Color.a);
#endif
    return output;
}

#endif
