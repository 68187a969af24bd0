// The vertex stage the flat-coloured passes share (wireframe, glow, animated circle): the
// object's (or instance's) world matrix, the camera's view and projection, the slot of the
// vertex's material and its texture coordinates.

#ifndef TOLVAR_FLAT_FXH
#define TOLVAR_FLAT_FXH

#include "TolvarCommon.fxh"
#include "TolvarConstants.fxh"

struct QVFlatVertexOut
{
    float4 Position : SV_Position;
    float3 WorldPosition : TEXCOORD2;
    float2 TexCoord : TEXCOORD0;
    nointerpolation uint Slot : TEXCOORD3;
};

QVFlatVertexOut FlatVertex(QVVertexIn input, uint instance)
{
    QVFlatVertexOut output;
    const float4 position = mul(float4(input.Position, 1.0f), GetWorldMatrix(instance));
    output.Position = mul(mul(position, View), Projection);
    output.WorldPosition = position.xyz;
    output.TexCoord = input.TexCoord0.xy;
    output.Slot = min((uint)max(input.TexCoord1.x, 0.0f), 14u);
    return output;
}

#endif
