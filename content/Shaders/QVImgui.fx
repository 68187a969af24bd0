// The debug interface: vertices in pixels turned to clip space by the orthographic projection in
// b0, coloured by their vertex colour times the texture (the font atlas, whose white texel the
// untextured shapes use).

cbuffer QVImguiConstants : register(b0)
{
    float4x4 ProjectionMatrix;
};

struct QVImguiVertexIn
{
    float2 Position : POSITION;
    float2 TexCoord : TEXCOORD0;
    float4 Color : COLOR0;
};

struct QVImguiPixelIn
{
    float4 Position : SV_POSITION;
    float4 Color : COLOR0;
    float2 TexCoord : TEXCOORD0;
};

Texture2D Texture0 : register(t0);
SamplerState Sampler0 : register(s0);

QVImguiPixelIn mainVS(QVImguiVertexIn input)
{
    QVImguiPixelIn output;
    output.Position = mul(ProjectionMatrix, float4(input.Position.xy, 0.0f, 1.0f));
    output.Color = input.Color;
    output.TexCoord = input.TexCoord;
    return output;
}

float4 mainPS(QVImguiPixelIn input) : SV_Target
{
    return input.Color * Texture0.Sample(Sampler0, input.TexCoord);
}
