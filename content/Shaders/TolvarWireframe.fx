// The wireframe pass (its rasterizer draws the edges only): each edge in its material slot's
// colour, unlit and without fog, so the mesh reads the same from any distance.

#include "TolvarFlat.fxh"

QVFlatVertexOut VS(QVVertexIn input, uint instance : SV_InstanceID)
{
    return FlatVertex(input, instance);
}

float4 PS(QVFlatVertexOut input) : SV_Target0
{
    const float4 color = GetSlotDiffuse(input.Slot);
    return float4(color.rgb, 1.0f);
}
