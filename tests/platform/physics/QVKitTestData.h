#pragma once

// What the physics tests of both layers share: small meshes, vector checks and an action that
// runs a test's function inside the world's step.

#include "platform/physics/QVKitAction.h"
#include "platform/physics/QVKitBody.h"
#include "platform/physics/QVKitTypes.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

// A 20 x 20 floor of two triangles at z = 0 (three floats a vertex, three indices a triangle).
inline constexpr float QV_KIT_TEST_FLOOR_VERTICES[] = {-10, -10, 0, 10, -10, 0, 10, 10, 0, -10, 10, 0};
inline constexpr int32_t QV_KIT_TEST_FLOOR_INDICES[] = {0, 1, 2, 0, 2, 3};

// The 12 triangles of a closed box over its 8 corners, corner i taking the high x when bit 0
// of i is set, the high y with bit 1 and the high z with bit 2.
inline constexpr int32_t QV_KIT_TEST_BOX_INDICES[] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                                      2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};

// A body of the shape at the position (no rotation), with the kit's defaults otherwise.
inline QVKitBody* QVKitTestMakeBody(QVKitShape* inShape, const QVKitVec3& inPosition, QVKitMotion inMotion = QVKitMotion::Dynamic,
                                    uint32_t inFilterInfo = 0)
{
    QVKitBodyDesc desc;
    desc.mpShape = inShape;
    desc.mPosition = inPosition;
    desc.mMotion = inMotion;
    desc.mFilterInfo = inFilterInfo;
    return QVKitBody::Create(desc);
}

inline float QVKitTestLength(const QVKitVec3& inVector)
{
    return std::sqrt(inVector.x * inVector.x + inVector.y * inVector.y + inVector.z * inVector.z);
}

// Every component within the tolerance.
inline bool QVKitTestNear(const QVKitVec3& a, const QVKitVec3& b, float inTolerance)
{
    return std::fabs(a.x - b.x) <= inTolerance && std::fabs(a.y - b.y) <= inTolerance && std::fabs(a.z - b.z) <= inTolerance;
}

// |a . b|: 1 when both quaternions stand for the same rotation.
inline float QVKitTestQuatDot(const QVKitQuat& a, const QVKitQuat& b)
{
    return std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
}

// An action that runs a function each step, or only in the first step after it was added.
class QVKitTestAction : public QVKitAction
{
public:
    QVKitTestAction(QVKitBody* inBody, std::function<void(const QVKitStepInfo&)> inApply, bool inOnce = false)
        : QVKitAction(inBody), mApply(std::move(inApply)), mOnce(inOnce)
    {
    }
    void Apply(const QVKitStepInfo& inStepInfo) override
    {
        if (!mApply)
            return;
        if (mOnce)
            std::exchange(mApply, nullptr)(inStepInfo);
        else
            mApply(inStepInfo);
    }

private:
    std::function<void(const QVKitStepInfo&)> mApply;
    bool mOnce;
};
