// A script pass that colours its first input (TEXTURE_INPUT_0) through the colour keys: the
// input's red at each texel is the t of the keys. The input is read texel for texel, scaled to
// this pass's target when the sizes differ.

#include "TolvarScriptPass.fxh"

float4 PS(QVScriptVertexOut input) : SV_Target0
{
#ifdef TEXTURE_INPUT_0
    uint width;
    uint height;
    Input0.GetDimensions(width, height);
    const int2 texel = int2(input.TexCoord * float2(width, height));
    const float t = Input0.Load(int3(min(texel, int2(width, height) - 1), 0)).r;
#else
    const float t = input.TexCoord.x;
#endif
    return ColorFromKeys(t);
}
