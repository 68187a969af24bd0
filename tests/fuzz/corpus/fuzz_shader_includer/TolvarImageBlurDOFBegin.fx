// Blur, first step: the scene colour filtered down into the half-size work target.

#include "TolvarImage.fxh"

float4 PS(QVImageVertexOut input) : SV_Target0
{
    return Source.Sample(LinearClampSampler, input.TexCoord);
}
