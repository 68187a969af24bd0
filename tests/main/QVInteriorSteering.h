#pragma once

#include "main/QVRealGameFixture.h"

#include "entities/entity/QVEntity.h"
#include "interiors/entity/QVInteriorEntity.h"
#include "interiors/map/QVInteriorMap.h"

#include <cmath>
#include <cstdint>

// Holds the keys that steer the character toward a point of an interior's frame: the arrow keys
// turn it until the point lies ahead, then W walks it there. Keys change only when the wanted
// ones do, so a held key is not pressed again every pass.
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

    // Steers toward the point of the interior's frame; answers the distance left on the ground.
    double Toward(QVEntity& ioCharacter, const QVInteriorEntity& inInterior, const QVVector& inPoint)
    {
        const QVVector to = ioCharacter.GetLocalVectorTo(&inInterior, inPoint);
        const double angle = std::atan2(-to.x, to.y);
        const double distance = std::sqrt(static_cast<double>(to.x) * to.x + static_cast<double>(to.y) * to.y);
        const bool aligned = std::fabs(angle) < 0.12;
        Set(mLeft, !aligned && angle > 0.0, [](bool d) { PostArrowKey(kVirtualKeyLeft, kScanCodeLeft, d); });
        Set(mRight, !aligned && angle < 0.0, [](bool d) { PostArrowKey(kVirtualKeyRight, kScanCodeRight, d); });
        Set(mForward, aligned || std::fabs(angle) < 0.5, [](bool d) { PostLetterKey('W', kScanCodeW, d); });
        return distance;
    }
    void Release()
    {
        Set(mLeft, false, [](bool d) { PostArrowKey(kVirtualKeyLeft, kScanCodeLeft, d); });
        Set(mRight, false, [](bool d) { PostArrowKey(kVirtualKeyRight, kScanCodeRight, d); });
        Set(mForward, false, [](bool d) { PostLetterKey('W', kScanCodeW, d); });
    }

private:
    static constexpr uint32_t kVirtualKeyLeft = 0x25;
    static constexpr uint16_t kScanCodeLeft = 0x4B;
    static constexpr uint32_t kVirtualKeyRight = 0x27;
    static constexpr uint16_t kScanCodeRight = 0x4D;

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
};
