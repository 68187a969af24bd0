#pragma once

// The score of one candidate cell while the interior generator places a room or a node: the
// total and its terms (spacing, a third term, exclusion, wall, a sixth and a seventh term). The
// caller zeroes it; the scoring writes spacing, exclusion and wall and then the total.
struct QVPlacementScore
{
    float mTotal = 0.0f;
    float mSpacing = 0.0f;
    float mThird = 0.0f;
    float mExclusion = 0.0f;
    float mWall = 0.0f;
    float mSixth = 0.0f;
    float mSeventh = 0.0f;

    void SumTotal() { mTotal = mSpacing + mExclusion + mThird + mWall + mSixth + mSeventh; }
};
