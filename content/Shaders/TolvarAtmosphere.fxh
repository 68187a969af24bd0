// Shared by the atmosphere and star effect files: the shell's vertex shader and the ray through
// a planet's atmosphere.
//
// The shell is the engine's unit-sphere patch, drawn from inside (its back faces), scaled to the
// outer radius of the atmosphere (Planet[10].y). Positions are camera-relative world positions;
// the ray is worked out in units of the outer radius about the planet's centre, from the camera
// position relative to the planet (Planet[1]) to the shell point, so no large world coordinate
// is subtracted in the shader. Nothing here reads the render clock: the same scene gives the same
// pixels whatever the frame timing.
//
// Planet block values read: 1 camera - planet, 0 and 2 planet and star light positions, 5 and 6
// day and night glow, 10 (altitude fraction, outer radius, atmosphere height, density), 11 and 12
// scatter colours (high sun, low sun), 13 and 14 filter colours (high sun, low sun), 21 (radius,
// terminator begin, terminator end).

#ifndef TOLVAR_ATMOSPHERE_FXH
#define TOLVAR_ATMOSPHERE_FXH

#include "TolvarCommon.fxh"
#include "TolvarConstants.fxh"

// Samples taken along the ray through the shell.
static const int kAtmosphereSamples = 8;
// How fast the density falls with height (in atmosphere heights).
static const float kDensityFalloff = 4.0f;

struct QVAtmosphereVertexOut
{
    float4 Position : SV_Position;
    // The shell point relative to the planet's centre (world axes, world units).
    float3 PlanetOffset : TEXCOORD5;
};

float GetOuterRadius()
{
    return Planet[10].y;
}

QVAtmosphereVertexOut ATMOSPHERE_VS(QVVertexIn input, uint instance : SV_InstanceID)
{
    QVAtmosphereVertexOut output;
    const float4x4 world = GetWorldMatrix(instance);
    // Without a planet the outer radius is 0: the shell collapses and nothing is drawn.
    const float3 local = normalize(input.Position) * GetOuterRadius();
    const float4 position = mul(float4(local, 1.0f), world);
    output.Position = mul(mul(position, View), Projection);
    output.PlanetOffset = mul(float4(local, 0.0f), world).xyz;
    return output;
}

// The ray from the camera through the shell point, about the planet's centre in units of the
// outer radius: origin and unit direction.
void GetAtmosphereRay(QVAtmosphereVertexOut input, out float3 origin, out float3 direction)
{
    const float scale = 1.0f / max(GetOuterRadius(), 1e-6f);
    origin = Planet[1].xyz * scale;
    direction = normalize(input.PlanetOffset * scale - origin);
}

// Entry and exit distances of the ray through the sphere of the radius about the origin; the
// entry is beyond the exit when the ray misses.
float2 RaySphere(float3 origin, float3 direction, float radius)
{
    const float b = dot(origin, direction);
    const float c = dot(origin, origin) - radius * radius;
    const float discriminant = b * b - c;
    if (discriminant < 0.0f)
        return float2(1.0f, 0.0f);
    const float root = sqrt(discriminant);
    return float2(-b - root, -b + root);
}

// The direction from the planet to its star.
float3 GetSunDirection()
{
    return normalize(Planet[2].xyz - Planet[0].xyz);
}

// 1 in full daylight, 0 at night, by the cosine of the sun's height (terminator begin and end).
float GetDaylight(float cosSun)
{
    const float begin = Planet[21].y;
    const float end = Planet[21].z;
    return saturate((cosSun - end) / max(begin - end, 1e-4f));
}

// 0 with the sun at the horizon, 1 once it stands higher than the terminator's begin.
float GetSunHeightMix(float cosSun)
{
    return saturate(cosSun / max(Planet[21].y, 0.05f));
}

// What the ray meets in the atmosphere, between the camera (or the shell) and the ground (or
// the shell's far side).
struct QVAtmosphereRay
{
    bool Hit;
    float3 Scatter;        // light scattered towards the camera
    float Transmittance;   // share of what lies behind that reaches the camera
    float DaylitHaze;      // haze lit by the sun (0 at night), what hides the stars
    float SunHeight;       // the sun height mix, weighted by the haze
};

QVAtmosphereRay TraceAtmosphere(float3 origin, float3 direction)
{
    QVAtmosphereRay ray;
    ray.Hit = false;
    ray.Scatter = float3(0.0f, 0.0f, 0.0f);
    ray.Transmittance = 1.0f;
    ray.DaylitHaze = 0.0f;
    ray.SunHeight = 1.0f;

    const float ground = saturate(Planet[21].x / max(GetOuterRadius(), 1e-6f));
    const float height = 1.0f - ground;
    const float2 shell = RaySphere(origin, direction, 1.0f);
    float start = max(shell.x, 0.0f);
    float end = shell.y;
    const float2 surface = RaySphere(origin, direction, ground);
    if (surface.x <= surface.y && surface.y > 0.0f)
        end = min(end, max(surface.x, 0.0f));
    if (end <= start || height <= 0.0f)
        return ray;
    ray.Hit = true;

    const float3 sun = GetSunDirection();
    const float step = (end - start) / kAtmosphereSamples;
    const float density = max(Planet[10].w, 0.0f) / height;
    // The transmittance of the air in front of the step, carried along the ray as a product
    // (exp(-a) exp(-b) = exp(-(a + b))): one exponential per step instead of two.
    float transmittance = 1.0f;
    float mixSum = 0.0f;
    for (int i = 0; i < kAtmosphereSamples; ++i)
    {
        const float3 at = origin + direction * (start + step * (i + 0.5f));
        const float radius = length(at);
        const float fraction = saturate((radius - ground) / height);
        const float amount = density * exp(-kDensityFalloff * fraction) * step;
        // The share of the view this step scatters, dimmed by the air in front of it; over the
        // whole ray the shares add up to 1 - transmittance.
        const float through = exp(-amount);
        const float seen = transmittance * (1.0f - through);
        transmittance *= through;
        const float cosSun = dot(at / max(radius, 1e-6f), sun);
        const float daylight = GetDaylight(cosSun);
        const float sunHeight = GetSunHeightMix(cosSun);
        const float3 colour = lerp(Planet[12].rgb, Planet[11].rgb, sunHeight);
        ray.Scatter += seen * ((colour + Planet[5].rgb) * daylight + Planet[6].rgb * (1.0f - daylight));
        ray.DaylitHaze += seen * daylight;
        mixSum += seen * sunHeight;
    }
    ray.Transmittance = transmittance;
    const float haze = 1.0f - ray.Transmittance;
    ray.SunHeight = haze > 1e-5f ? saturate(mixSum / haze) : 1.0f;
    return ray;
}

#endif
