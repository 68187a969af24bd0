// "Star": a star's surface, drawn on the inside of its sphere (Planet[10].y is the star's radius
// when it has no atmosphere). Its colour is the definition's LightingStarColor (Planet[3]; white
// when it has none), darkened towards the limb and brightened by StarHalo (Planet[15].x). The
// scene's filter target (t0) tints it, so a star low behind a planet's atmosphere takes the
// atmosphere's colour; the tint keeps the star's brightness. The pass blends
// SRC_ALPHA / SRC1_COLOR: the second output is what is left of the background (nothing on the
// disc), and the pass writes depth.

#include "TolvarAtmosphere.fxh"

Texture2D FilterMap : register(t0);

// Share of the brightness lost at the limb.
static const float kLimbDarkening = 0.6f;

struct QVStarPixelOut
{
    float4 Color : SV_Target0;
    float4 Background : SV_Target1;
};

float3 GetStarColor()
{
    const float3 colour = Planet[3].rgb;
    return max(max(colour.r, colour.g), colour.b) > 0.0f ? colour : float3(1.0f, 1.0f, 1.0f);
}

QVStarPixelOut PS(QVAtmosphereVertexOut input)
{
    float3 origin;
    float3 direction;
    GetAtmosphereRay(input, origin, direction);
    // The disc: how far the ray passes from the centre, in radii.
    const float along = dot(-origin, direction);
    const float3 nearest = origin + direction * along;
    const float closest = length(nearest);
    if (closest >= 1.0f || along <= 0.0f)
        discard;
    const float limb = sqrt(saturate(1.0f - closest * closest));
    float3 colour = GetStarColor() * (1.0f - kLimbDarkening * (1.0f - limb) + max(Planet[15].x, 0.0f));

    const float2 screen = input.Position.xy / max(TargetSize.xy, float2(1.0f, 1.0f));
    const float3 filter = saturate(FilterMap.Sample(LinearClampSampler, screen).rgb);
    const float strongest = max(max(filter.r, filter.g), filter.b);
    if (strongest > 1e-3f)
        colour *= filter / strongest;

    QVStarPixelOut output;
    output.Color = float4(colour, 1.0f);
    output.Background = float4(0.0f, 0.0f, 0.0f, 1.0f);
    return output;
}
