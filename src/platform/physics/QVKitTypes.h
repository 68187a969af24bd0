#pragma once

#include <cstdint>

// Plain values of the physics layer. Kit positions are floats in world units, relative to the
// owning world's floating centre and in the frame of the world's owner ("world-local").
// +Y forward, +Z up, +X right.
struct QVKitVec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// A unit quaternion (x, y, z, w); the default is the identity.
struct QVKitQuat
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

// A 3x3 rotation stored by column: m[column * 3 + row].
struct QVKitRotation
{
    float m[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
};

// The quaternion of a rotation. When any two columns' dot product or a column's length is off
// by more than 1e-3, the columns are first re-orthonormalised by Gram-Schmidt in the order
// forward (column 1), up (column 2), right (column 0).
QVKitQuat QVKitQuatFromRotation(const QVKitRotation& inRotation);
// The rotation of a unit quaternion.
QVKitRotation QVKitRotationFromQuat(const QVKitQuat& inQuat);

// Filter information: collision layer in bits 0-4, system group in bits 16-31.
constexpr uint32_t QVKitMakeFilterInfo(uint32_t inLayer, uint32_t inSystemGroup)
{
    return (inLayer & 0x1Fu) | (inSystemGroup << 16);
}
