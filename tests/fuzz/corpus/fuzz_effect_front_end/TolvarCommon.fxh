// Declarations shared by the engine's effect files.

#ifndef TOLVAR_COMMON_FXH
#define TOLVAR_COMMON_FXH

// The engine's one vertex record (56 bytes): position, normal and two four-float texture
// coordinate sets.
struct QVVertexIn
{
    float3 Position : POSITION;
    float3 Normal : NORMAL;
    float4 TexCoord0 : TEXCOORD0;
    float4 TexCoord1 : TEXCOORD1;
};

// The default samplers the renderer binds to pixel-shader slots 0 to 2 every frame.
SamplerState LinearWrapSampler : register(s0);
SamplerState PointClampSampler : register(s1);
SamplerState LinearClampSampler : register(s2);

#endif
