#pragma once

#include "entities/entity/QVEntity.h"
#include "platform/window/QVOSWindow.h"
#include "platform/window/QVOSWindowMessages.h"

#include <cmath>
#include <cstdint>

// Holds the keys that steer the player's character toward a point, the way a player does: the
// arrow keys turn it until the point lies ahead, then W walks it there. Keys change only when
// the wanted ones do. Gameplay thread, from a benchmark's pass hook.
class QVBenchSteering
{
public:
    // Steers toward the point of inFrame's frame; answers the distance left on the ground.
    double Toward(QVEntity& ioCharacter, const QVEntity& inFrame, const QVVector& inPoint)
    {
        const QVVector to = ioCharacter.GetLocalVectorTo(&inFrame, inPoint);
        const double angle = std::atan2(-to.x, to.y);
        const double distance = std::sqrt(static_cast<double>(to.x) * to.x + static_cast<double>(to.y) * to.y);
        const bool aligned = std::fabs(angle) < 0.12;
        Set(mLeft, !aligned && angle > 0.0, kVirtualKeyLeft, kScanCodeLeft, true);
        Set(mRight, !aligned && angle < 0.0, kVirtualKeyRight, kScanCodeRight, true);
        Set(mForward, aligned || std::fabs(angle) < 0.5, 'W', kScanCodeW, false);
        return distance;
    }

    void Release()
    {
        Set(mLeft, false, kVirtualKeyLeft, kScanCodeLeft, true);
        Set(mRight, false, kVirtualKeyRight, kScanCodeRight, true);
        Set(mForward, false, 'W', kScanCodeW, false);
    }

private:
    static constexpr uint32_t kVirtualKeyLeft = 0x25;
    static constexpr uint16_t kScanCodeLeft = 0x4B;
    static constexpr uint32_t kVirtualKeyRight = 0x27;
    static constexpr uint16_t kScanCodeRight = 0x4D;
    static constexpr uint16_t kScanCodeW = 0x11;

    // A raw keyboard record to the focused window; arrow keys carry the extended prefix (without
    // it they are the keypad's).
    static void Set(bool& ioHeld, bool inWanted, uint32_t inVirtualKey, uint16_t inScanCode, bool inExtended)
    {
        if (ioHeld == inWanted)
            return;
        ioHeld = inWanted;
        QVOSMessage focus;
        focus.message = QV_WM_ACTIVATE;
        focus.wParam = QV_WA_ACTIVE;
        QVOSWindow::PostMessage(focus);
        QVOSMessage key;
        key.message = QV_WM_INPUT;
        key.raw.type = QVOSRawInputType::QV_RAW_KEYBOARD;
        key.raw.virtualKey = inVirtualKey;
        key.raw.makeCode = inScanCode;
        key.raw.keyFlags = static_cast<uint16_t>((inWanted ? QV_RI_KEY_MAKE : QV_RI_KEY_BREAK) | (inExtended ? QV_RI_KEY_E0 : 0));
        QVOSWindow::PostMessage(key);
    }

    bool mLeft = false;
    bool mRight = false;
    bool mForward = false;
};
