// Full-screen copy: draws the source texture (t0) over the whole target, texel for texel, with
// the point-clamped sampler. The full-screen quad's positions are already in clip space.

#include "TolvarCommon.fxh"

Texture2D Source : register(t0);

struct QVCopyVertexOut
{
    float4 Position : SV_Position;
    float2 TexCoord : TEXCOORD0;
};

QVCopyVertexOut VS_COPY(QVVertexIn input)
{
    QVCopyVertexOut output;
    output.Position = float4(input.Position.xy, 0.0f, 1.0f);
    output.TexCoord = input.TexCoord0.xy;
    return output;
}

float4 PS(QVCopyVertexOut input) : SV_Target0
{
    return Source.Sample(PointClampSampler, input.TexCoord);
}

technique11 Copy
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_5_0, VS_COPY()));
        SetPixelShader(CompileShader(ps_5_0, PS()));
    }
}
