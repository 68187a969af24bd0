#pragma once

#include <cstdint>

// A physical key as the Windows build saw it: virtual key, set-1 scan code and whether the key
// is an "extended" one (its raw records carry the E0 prefix).
struct QVOSKey
{
    uint16_t virtualKey = 0xFF;
    uint16_t scanCode = 0;
    bool extended = false;
};

// The Windows key for an SDL scan code (an int so SDL stays out of this header); keys Windows
// has no number for map to virtual key 0xFF.
QVOSKey QVOSKeyFromScancode(int inSdlScancode);

// The side-specific virtual key for a shift scan code (left 0x2A, right 0x36), as the Windows
// scan-code-to-extended-virtual-key mapping gives it; other codes give 0.
uint32_t QVOSMapScanCodeToVirtualKeyEx(uint32_t inScanCode);
