// Blur, last step: the blurred image (t0) over the sharp scene (t2), by distance: nothing is
// blurred nearer than the blur's near depth, everything beyond its far depth fully.

#include "TolvarImage.fxh"

float4 PS(QVImageVertexOut input) : SV_Target0
{
    const float4 blurred = Source.Sample(LinearClampSampler, input.TexCoord);
    const float4 sharp = SecondSource.Sample(PointClampSampler, input.TexCoord);
    const float distance = SceneDistance.Sample(PointClampSampler, input.TexCoord).r;
    const bool blurOut = asint(BlurOutActiveBits) != 0;
    const float nearDepth = blurOut ? BlurOutDepth.x : BlurIn.y;
    const float farDepth = blurOut ? BlurOutDepth.y : BlurIn.z;
    const float amount = farDepth > nearDepth ? saturate((distance - nearDepth) / (farDepth - nearDepth)) : 1.0f;
    return lerp(sharp, blurred, amount);
}
