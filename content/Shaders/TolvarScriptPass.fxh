// What every script pass's effect file reads (the render scripts' passes, System.CreateRenderPass):
// slot 0 the frame, the target and 1024 free constants, slot 1 the colour keys, and up to four
// input textures (other script passes' targets) in t0-t3, declared by the TEXTURE_INPUT_<n>
// defines the pass adds for each filled input. DefaultScriptVS passes the full-screen quad through.
// Inputs are read with Load, texel by texel, so no sampler needs to be bound.

#ifndef TOLVAR_SCRIPT_PASS_FXH
#define TOLVAR_SCRIPT_PASS_FXH

#include "TolvarCommon.fxh"

cbuffer ScriptPassConstants : register(b0)
{
    float4 FrameInfo;        // x: render time accumulated (seconds), y: the random seed
    float4 TargetInfo;       // width, height, depth, 1
    float4 Constants[1024];  // the script's; with the "Perlin" set, 0-15 gradients, 16-271 permutation
};

cbuffer ScriptPassColorKeys : register(b1)
{
    float4 ColorKeyHeader;                           // x: the number of valid keys
    float4 ColorKeyColors[10];                       // red, green, blue, alpha (0 to 1)
    float4 ColorKeyPositions[10] : packoffset(c11);  // t in every component
};

#ifdef TEXTURE_INPUT_0
Texture2D Input0 : register(t0);
#endif
#ifdef TEXTURE_INPUT_1
Texture2D Input1 : register(t1);
#endif
#ifdef TEXTURE_INPUT_2
Texture2D Input2 : register(t2);
#endif
#ifdef TEXTURE_INPUT_3
Texture2D Input3 : register(t3);
#endif

struct QVScriptVertexOut
{
    float4 Position : SV_Position;
    float2 TexCoord : TEXCOORD0;
};

QVScriptVertexOut DefaultScriptVS(QVVertexIn input)
{
    QVScriptVertexOut output;
    output.Position = float4(input.Position.xy, 0.0f, 1.0f);
    output.TexCoord = input.TexCoord0.xy;
    return output;
}

// The colour of the keys at t: the first key's below it, the last key's above it, a straight
// blend between the two keys around t otherwise (keys in rising order of t).
float4 ColorFromKeys(float t)
{
    const int count = (int)ColorKeyHeader.x;
    if (count < 1)
        return float4(t, t, t, 1.0f);
    float4 color = ColorKeyColors[0];
    for (int i = 1; i < count; ++i)
    {
        const float from = ColorKeyPositions[i - 1].x;
        const float to = ColorKeyPositions[i].x;
        if (t >= to)
            color = ColorKeyColors[i];
        else if (t > from)
            color = lerp(ColorKeyColors[i - 1], ColorKeyColors[i], (t - from) / max(to - from, 1e-6f));
    }
    return color;
}

// Improved Perlin noise read from the "Perlin" constant set: the permutation (entries 16-271)
// hashes the lattice corners, the sixteen directions (entries 0-15) are their gradients. The
// lattice repeats every inPeriod cells across x and y, so a texture covering whole periods tiles.
int ScriptPermutation(int inIndex)
{
    return (int)Constants[16 + (inIndex & 255)].x;
}

float ScriptGradient(int inX, int inY, int inZ, float3 inOffset)
{
    const int hash = ScriptPermutation(ScriptPermutation(ScriptPermutation(inX) + inY) + inZ);
    return dot(Constants[hash & 15].xyz, inOffset);
}

int ScriptWrap(int inValue, int inPeriod)
{
    return ((inValue % inPeriod) + inPeriod) % inPeriod;
}

float ScriptFade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float ScriptPerlinNoise(float3 p, int inPeriod)
{
    const float3 cell = floor(p);
    const float3 f = p - cell;
    const int x0 = ScriptWrap((int)cell.x, inPeriod);
    const int x1 = ScriptWrap((int)cell.x + 1, inPeriod);
    const int y0 = ScriptWrap((int)cell.y, inPeriod);
    const int y1 = ScriptWrap((int)cell.y + 1, inPeriod);
    const int z0 = (int)cell.z & 255;
    const int z1 = z0 + 1;
    const float3 u = float3(ScriptFade(f.x), ScriptFade(f.y), ScriptFade(f.z));
    const float near = lerp(lerp(ScriptGradient(x0, y0, z0, f), ScriptGradient(x1, y0, z0, f - float3(1, 0, 0)), u.x),
                            lerp(ScriptGradient(x0, y1, z0, f - float3(0, 1, 0)),
                                 ScriptGradient(x1, y1, z0, f - float3(1, 1, 0)), u.x),
                            u.y);
    const float far = lerp(lerp(ScriptGradient(x0, y0, z1, f - float3(0, 0, 1)),
                                ScriptGradient(x1, y0, z1, f - float3(1, 0, 1)), u.x),
                           lerp(ScriptGradient(x0, y1, z1, f - float3(0, 1, 1)),
                                ScriptGradient(x1, y1, z1, f - float3(1, 1, 1)), u.x),
                           u.y);
    return lerp(near, far, u.z);
}

#endif
