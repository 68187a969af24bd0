#pragma once

#include "main/QVRealGameFixture.h"

#include "entities/entity/QVEntity.h"
#include "interiors/entity/QVInteriorEntity.h"
#include "interiors/map/QVInteriorMap.h"

#include <cmath>
#include <cstdint>

// Holds the keys that steer the character toward a point of an entity's frame (an interior's, a
// door's): the arrow keys turn it until the point lies ahead, then W walks it there; Aim turns it
// finer with the mouse. Keys change only when the wanted ones do, so a held key is not pressed
// again every pass.
class QVInteriorSteering
{
public:
    // The point of the map's grid coordinate in the interior's frame.
    static QVVector PointOfGrid(const QVInteriorMap& inMap, const QVVector& inGrid)
    {
        const QVVector& cell = inMap.GetGridSize();
        const QVVector& offset = inMap.GetOriginOffset();
        return QVVector(inGrid.x * cell.x - offset.x, inGrid.y * cell.y - offset.y, inGrid.z * cell.z - offset.z);
    }

    // A point of the way into the default building, inCells cells past the entrance's doorway
    // (before it when negative), on the interior's floor half a cell west of the entrance's centre
    // line: through the middle of the west cell of the entrance's doorway and of the building's
    // inner door, both two cells wide and centred on that line (the play-through's reference
    // pictures are taken from this way).
    static QVVector PointOnEntranceWay(const QVInteriorMap& inMap, float inCells)
    {
        const QVVector origin = inMap.GetOriginVector();
        return PointOfGrid(inMap, QVVector(origin.x - 0.5f, origin.y + inCells, origin.z));
    }

    // Steers toward the point of the frame; answers the distance left on the ground.
    double Toward(QVEntity& ioCharacter, const QVEntity& inFrame, const QVVector& inPoint)
    {
        const double angle = AngleTo(ioCharacter, inFrame, inPoint);
        const bool aligned = std::fabs(angle) < kAligned;
        Turn(aligned ? 0.0 : angle);
        Set(mForward, aligned || std::fabs(angle) < 0.5, [](bool d) { PostLetterKey('W', kScanCodeW, d); });
        return mDistance;
    }
    // Turns the character on the spot until the point lies ahead (within inTolerance radians);
    // true once it does.
    bool Face(QVEntity& ioCharacter, const QVEntity& inFrame, const QVVector& inPoint, double inTolerance = kAligned)
    {
        const double angle = AngleTo(ioCharacter, inFrame, inPoint);
        const bool aligned = std::fabs(angle) < inTolerance;
        Turn(aligned ? 0.0 : angle);
        Set(mForward, false, [](bool d) { PostLetterKey('W', kScanCodeW, d); });
        return aligned;
    }
    // Turns the character on the spot with the mouse until the point lies ahead within
    // inTolerance radians, finer than the turn keys' steps; true once it does. The mouse's
    // movement comes in over a few frames (the input smooths it): the next correction waits until
    // the bearing has held still for a few passes.
    bool Aim(QVEntity& ioCharacter, const QVEntity& inFrame, const QVVector& inPoint, double inTolerance)
    {
        Release();
        const double angle = AngleTo(ioCharacter, inFrame, inPoint);
        mSteadyPasses = std::fabs(angle - mLastAngle) < 1e-5 ? mSteadyPasses + 1 : 0;
        mLastAngle = angle;
        if (mSteadyPasses < kSteadyPasses)
            return false;
        if (std::fabs(angle) < inTolerance)
            return true;
        // Moving the mouse right turns right: the counts of the turn to the left, negated.
        PostMouse(static_cast<int32_t>(std::lround(-angle / kMouseTurnPerCount)), 0, 0);
        mSteadyPasses = 0;
        return false;
    }
    // Holds the run key (left Shift) while the character walks, or lets it go.
    void Run(bool inRun)
    {
        Set(mRun, inRun, [](bool d) { PostKey(kVirtualKeyLeftShift, kScanCodeLeftShift, d); });
    }
    // Lets every key go.
    void Release()
    {
        Turn(0.0);
        Set(mForward, false, [](bool d) { PostLetterKey('W', kScanCodeW, d); });
        Run(false);
    }

private:
    static constexpr double kAligned = 0.12;
    // The look turn of one count of the mouse: the character's MouseLookRate (0.1, QVCharacters.lua)
    // over the 90 frames a second the mouse's counts are measured against.
    static constexpr double kMouseTurnPerCount = 0.1 / 90.0;
    static constexpr int kSteadyPasses = 4;
    static constexpr uint32_t kVirtualKeyLeft = 0x25;
    static constexpr uint16_t kScanCodeLeft = 0x4B;
    static constexpr uint32_t kVirtualKeyRight = 0x27;
    static constexpr uint16_t kScanCodeRight = 0x4D;

    // The point's bearing from the character's forward axis (positive to its left); its distance
    // on the ground is kept for Toward's answer.
    double AngleTo(QVEntity& ioCharacter, const QVEntity& inFrame, const QVVector& inPoint)
    {
        const QVVector to = ioCharacter.GetLocalVectorTo(&inFrame, inPoint);
        mDistance = std::sqrt(static_cast<double>(to.x) * to.x + static_cast<double>(to.y) * to.y);
        return std::atan2(-to.x, to.y);
    }
    void Turn(double inAngle)
    {
        Set(mLeft, inAngle > 0.0, [](bool d) { PostArrowKey(kVirtualKeyLeft, kScanCodeLeft, d); });
        Set(mRight, inAngle < 0.0, [](bool d) { PostArrowKey(kVirtualKeyRight, kScanCodeRight, d); });
    }
    template <typename Post>
    static void Set(bool& ioHeld, bool inWanted, Post inPost)
    {
        if (ioHeld != inWanted)
            inPost(inWanted);
        ioHeld = inWanted;
    }
    bool mLeft = false;
    bool mRight = false;
    bool mForward = false;
    bool mRun = false;
    double mDistance = 0.0;
    double mLastAngle = 1e9;
    int mSteadyPasses = 0;
};
