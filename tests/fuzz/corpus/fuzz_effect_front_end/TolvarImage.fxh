// Shared by the image passes: the full-screen quad (positions already in clip space, texture
// coordinates with v down) and the sources the copy passes bind: t0 the source, t1 the
// distance output of the scene, t2 the second source of a two-source pass.

#ifndef TOLVAR_IMAGE_FXH
#define TOLVAR_IMAGE_FXH

#include "TolvarCommon.fxh"
#include "TolvarConstants.fxh"

Texture2D Source : register(t0);
Texture2D SceneDistance : register(t1);
Texture2D SecondSource : register(t2);

struct QVImageVertexOut
{
    float4 Position : SV_Position;
    float2 TexCoord : TEXCOORD0;
};

QVImageVertexOut VS_COPY(QVVertexIn input)
{
    QVImageVertexOut output;
    output.Position = float4(input.Position.xy, 0.0f, 1.0f);
    output.TexCoord = input.TexCoord0.xy;
    return output;
}

// A nine-tap Gaussian along one axis of the source, the taps inStep texture units apart.
float4 BlurAlong(float2 inTexCoord, float2 inStep)
{
    static const float weights[5] = {0.227027f, 0.194595f, 0.121622f, 0.054054f, 0.016216f};
    float4 sum = Source.Sample(LinearClampSampler, inTexCoord) * weights[0];
    for (int i = 1; i < 5; ++i)
    {
        sum += Source.Sample(LinearClampSampler, inTexCoord + inStep * i) * weights[i];
        sum += Source.Sample(LinearClampSampler, inTexCoord - inStep * i) * weights[i];
    }
    return sum;
}

// One texel of the target along the blur axis the defines choose.
float2 BlurStep()
{
    const float2 texel = 1.0f / max(TargetSize.xy, float2(1.0f, 1.0f));
#ifdef QV_BLUR_VERTICAL
    return float2(0.0f, texel.y);
#else
    return float2(texel.x, 0.0f);
#endif
}

#endif
