/*
 * Builds a generation agent from a rule table entry and keeps its box in step with its pose.
 * Bounds, position and rotation feed one oriented box, which both SetBounds and
 * SetPositionAndRotation rebuild, so either may come first. SetBounds may fall back on the radius,
 * so the radius must be set before it.
 */
#include "interiors/agents/QVGenAgent.h"

#include "interiors/agents/QVRuleTableRead.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"
#include "runtime/math/QVRandom.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// Offsets of the agent's child generators: one for its radius range, one for its colour.
constexpr int32_t QV_RADIUS_RANDOM_OFFSET = 947612;
constexpr int32_t QV_COLOR_RANDOM_OFFSET = 83793;
} // namespace

QVGenAgent::QVGenAgent() = default;

void QVGenAgent::Load(const QVSLAtom* inKey, const QVSLAtom* inValue)
{
    QVSLTable* table = nullptr;
    if (inKey && inValue)
    {
        table = inValue->GetTable(); // reports "Not a table" for another kind
        mTypeName = inKey->GetType() == QVSL_ATOM_STRING ? inKey->GetString() : QVEnum();

        const int32_t id = table ? table->GetInt("ID", 0) : 0;
        mID = id != 0 ? QVID(static_cast<uint32_t>(id)) : QVID::None();

        // The seed must be there as a number; anything else is reported by the read.
        mSeed = QVRuleAtom(table, "Seed").GetUnsignedInt();
        // Seed plus a fixed offset makes the radius repeatable; the colour has its own generator,
        // so drawing a radius never shifts the colour.
        QVRandom radiusRandom(static_cast<int32_t>(mSeed), QV_RADIUS_RANDOM_OFFSET);
        mRadius = QVRuleFloat(table, "Radius", 1.0f);
        if (const QVSLTable* range = QVRuleSubTable(table, "RadiusRange"))
        {
            // A missing end falls back to the plain radius: with "Radius" 3 and a range holding
            // only element 0 = 2, the draw runs from 2 to 3.
            const float low = QVRuleElement(range, 0, mRadius);
            const float high = QVRuleElement(range, 1, mRadius);
            mRadius = radiusRandom.NextFloat(low, high);
        }
        if (const QVSLTable* color = QVRuleSubTable(table, "Color"))
        {
            mColor = QVVector(QVRuleElement(color, 0, 0.0f), QVRuleElement(color, 1, 0.0f), QVRuleElement(color, 2, 0.0f));
        }
        else
        {
            QVRandom colorRandom(static_cast<int32_t>(mSeed), QV_COLOR_RANDOM_OFFSET);
            // Drawn into locals first, because C++ leaves the evaluation order of call arguments
            // open and the channels could swap.
            const float red = colorRandom.NextFloat(0.0f, 1.0f);
            const float green = colorRandom.NextFloat(0.0f, 1.0f);
            const float blue = colorRandom.NextFloat(0.0f, 1.0f);
            mColor = QVVector(red, green, blue);
        }
    }
    mRotation = 0.0f;
    if (!mID.IsValid())
    {
        mID = QVID();
        if (table)
            table->SetAtom(QVSLAtom::MakeString("ID"), QVSLAtom::MakeNumber(mID.GetValue()));
    }
}

void QVGenAgent::SetBounds(const QVAABB& inBox)
{
    // A minimum x of FLT_MAX marks the empty box; its substitute stands on the position and is two
    // radii high.
    if (inBox.GetMin().x == FLT_MAX)
    {
        mBounds = QVAABB(QVVector(-mRadius, -mRadius, 0.0f), QVVector(mRadius, mRadius, 2.0f * mRadius));
        mHorizontalRadius = mRadius;
    }
    else
    {
        mBounds = inBox;
        UpdateHorizontalRadius();
    }
    RefreshOrientedBox();
}

void QVGenAgent::UpdateHorizontalRadius()
{
    // The farther side counts: x from -3 to 2 and y from -1 to 4 give 3 and 4, so a reach of 5.
    const float x = std::max(mBounds.GetMax().x, std::fabs(mBounds.GetMin().x));
    const float y = std::max(mBounds.GetMax().y, std::fabs(mBounds.GetMin().y));
    mHorizontalRadius = std::sqrt(x * x + y * y);
}

void QVGenAgent::SetPositionAndRotation(const QVVector& inPosition, float inRotation)
{
    mPosition = inPosition;
    mGridCoord = QVGridCoord3D(inPosition);
    mRotation = inRotation;
    RefreshOrientedBox();
}

void QVGenAgent::SetPosition(const QVVector& inPosition)
{
    SetPositionAndRotation(inPosition, mRotation);
}

void QVGenAgent::RefreshOrientedBox()
{
    if (!mBounds.IsEmpty())
        mOrientedBox.SetFromAABB(mBounds, mPosition, mRotation);
}
