// Eyes: a pair of eyeballs drawn on a flat patch from the eye material's numbers in the Eye
// Constants (b3). The patch's first texture coordinates are the eye plane (x to the right, y
// up); each eye is a disc of radius QV_EYE_RADIUS about its offset, shaded as the front of a
// ball whose outward axis is the patch's +y. The look-at matrix turns a point of the ball into
// the frame of the gaze (side, along the gaze, up), so the iris and the pupil sit round the
// point the eye looks at and slide across the ball as the gaze turns.
//
// Sizes are sines of the angle from the gaze: IrisSize is the iris's, PupilSize (times the
// dilation) and IrisBorderSize are parts of the iris. IrisWidth stretches the iris sideways,
// CircleSquareLerp blends its round outline toward a square one, IrisTwist (plus
// DilationIrisTwist for each unit of dilation above 1) winds its stripes. The ball darkens
// toward its rim over AngleMult degrees from AngleOffset degrees before the rim, and is tinted
// from AngleColorBottom below to AngleColorTop above. BlinkAnimator closes the lids: 0 open,
// 0.5 shut. Depth defines as in Tolvar.fx; the others are accepted and draw as the plain form.

#include "TolvarCommon.fxh"
#include "TolvarConstants.fxh"

cbuffer EyeConstants : register(b3)
{
    float4x4 EyeLookAt : packoffset(c0);
    // Sclera, pupil inner and outer, iris inner and outer, angle top and bottom, iris border.
    float4 EyeColors[8] : packoffset(c4);
    float4 EyeOffsets : packoffset(c12);   // left x, left y, right x, right y
    float4 EyeIris : packoffset(c13);      // size, width, twist, border size
    float4 EyePupil : packoffset(c14);     // pupil size, angle mult, angle offset, dilation twist
    float4 EyeState : packoffset(c15);     // blink, dilation, circle-square lerp, -
};

static const float QV_EYE_RADIUS = 0.3f;
static const float QV_IRIS_STRIPES = 14.0f;

struct QVEyeVertexOut
{
    float4 Position : SV_Position;
    float3 WorldPosition : TEXCOORD2;
    float2 EyePlane : TEXCOORD0;
};

struct QVEyePixelOut
{
    float4 Color : SV_Target0;
#ifdef QV_SHADER_WRITE_DEPTH_BUFFER
    float Distance : SV_Target1;
#endif
#ifdef QV_SHADER_WRITE_EMISSIVE
    float4 Emissive : SV_Target2;
#endif
};

QVEyeVertexOut VS(QVVertexIn input)
{
    QVEyeVertexOut output;
    const float4 position = mul(float4(input.Position, 1.0f), World);
    output.Position = mul(mul(position, View), Projection);
    output.WorldPosition = position.xyz;
    output.EyePlane = input.TexCoord0.xy;
    return output;
}

// The colour of the ball at its point s (x side, y out, z up), with the iris's share of it.
float3 EyeBall(float3 s, out float iris)
{
    const float3 gaze = mul(float4(s, 0.0f), EyeLookAt).xyz;
    const float2 across = float2(gaze.x / max(EyeIris.y, 1e-3f), gaze.z);
    const float circular = length(across);
    const float square = max(abs(across.x), abs(across.y));
    // 0 on the gaze axis, 1 at the iris's edge; the back of the ball is never iris.
    const float d = gaze.y > 0.0f ? lerp(circular, square, saturate(EyeState.z)) / max(EyeIris.x, 1e-3f) : 2.0f;
    const float pupil = saturate(EyePupil.x * EyeState.y);
    iris = 0.0f;
    if (d < pupil)
        return lerp(EyeColors[1].rgb, EyeColors[2].rgb, d / max(pupil, 1e-3f));
    if (d >= 1.0f)
        return EyeColors[0].rgb;
    iris = 1.0f;
    const float t = (d - pupil) / max(1.0f - pupil, 1e-3f);
    if (d > 1.0f - EyeIris.w)
        return EyeColors[7].rgb;
    const float twist = EyeIris.z + EyePupil.w * (EyeState.y - 1.0f);
    const float stripes = 0.5f + 0.5f * sin(atan2(across.y, across.x) * QV_IRIS_STRIPES + t * twist * 6.2831853f);
    return lerp(EyeColors[3].rgb, EyeColors[4].rgb, t) * (0.75f + 0.25f * stripes);
}

QVEyePixelOut PS(QVEyeVertexOut input)
{
    const float2 p = input.EyePlane;
    const float2 left = EyeOffsets.xy;
    const float2 right = EyeOffsets.zw;
    const float2 centre = distance(p, left) <= distance(p, right) ? left : right;
    const float2 q = (p - centre) / QV_EYE_RADIUS;
    const float r2 = dot(q, q);
    clip(1.0f - r2);
    const float3 s = float3(q.x, sqrt(saturate(1.0f - r2)), q.y);

    float iris;
    float3 color = EyeBall(s, iris);
    const float3 tint = lerp(EyeColors[6].rgb, EyeColors[5].rgb, saturate(0.5f + 0.5f * s.z));
    const float angle = degrees(acos(saturate(s.y)));
    const float rim = saturate((angle - (90.0f - EyePupil.z)) / max(EyePupil.y, 1e-3f));
    color *= tint * (1.0f - 0.7f * rim);
    // The lids close from above and below toward the middle.
    if (abs(q.y) > 1.0f - 2.0f * saturate(EyeState.x))
    {
        color = EyeColors[6].rgb * 0.2f;
        iris = 0.0f;
    }

    const float distanceToCamera = length(input.WorldPosition);
    const float fogAmount = saturate(1.0f - exp(-FogDensity * max(distanceToCamera * FogSlope, 0.0f)));
    const float3 fogged = lerp(color, FogColor.rgb, fogAmount);

    QVEyePixelOut output;
    output.Color = float4(fogged, 1.0f);
#ifdef QV_SHADER_WRITE_DEPTH_BUFFER
    output.Distance = distanceToCamera;
#endif
#ifdef QV_SHADER_WRITE_EMISSIVE
    // The iris glows faintly.
    output.Emissive = float4(color * (0.35f * iris), 1.0f);
#endif
    return output;
}

technique11 Eye
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_5_0, VS()));
        SetPixelShader(CompileShader(ps_5_0, PS()));
    }
}
