#pragma once

#include "platform/gpu/QVGpuTypes.h"
#include "runtime/containers/QVVectorT.h"

#include <cstdint>
#include <type_traits>

// The engine's one vertex record: the GPU vertex format (one vertex buffer slot, per-vertex
// data) and the element type of every vertex array. 56 bytes, little-endian, no padding.
//
// TEXCOORD 1's x is the palette value: the index of the material palette entry that colours
// the vertex, stored as a float (the model files store the index + 0.1, so truncation gives the
// index back). Producers that do not colour by palette store other data or 0 there.
struct QVVertex
{
    QVVector mPosition;                      // local frame
    QVVector mNormal;                        // unit length
    float mTexCoord0[4] = {0, 0, 0, 0};      // u, v, then two values the shaders may use
    float mTexCoord1[4] = {0, 0, 0, 0};      // palette value, then three values the shaders may use

    QVVertex() = default;
    QVVertex(const QVVector& inPosition, const QVVector& inNormal, float inS, float inT)
        : mPosition(inPosition), mNormal(inNormal), mTexCoord0{inS, inT, 0, 0}
    {
    }
};

static_assert(sizeof(QVVertex) == 56 && std::is_standard_layout_v<QVVertex>, "QVVertex is the 56-byte GPU vertex");

// The input elements of QVVertex, in the order and at the offsets of the record. The shader
// side builds its input layouts from this table (semantic names as the effect files spell
// them, slot 0, per-vertex data), so geometry and shaders agree on one description.
inline constexpr int32_t QV_VERTEX_ELEMENT_COUNT = 4;
inline const QVGpuInputElementDesc QV_VERTEX_ELEMENTS[QV_VERTEX_ELEMENT_COUNT] = {
    {"POSITION", 0, QV_FORMAT_R32G32B32_FLOAT, 0, 0, 0, 0},
    {"NORMAL", 0, QV_FORMAT_R32G32B32_FLOAT, 0, 12, 0, 0},
    {"TEXCOORD", 0, QV_FORMAT_R32G32B32A32_FLOAT, 0, 24, 0, 0},
    {"TEXCOORD", 1, QV_FORMAT_R32G32B32A32_FLOAT, 0, 40, 0, 0},
};
