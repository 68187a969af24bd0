#pragma once

#include <cstdint>

// The texts of the COM-style result codes that our layers return (GPU, shader compiler, tool
// kit) and that the engine meets from them. Two texts per code, as the Windows build had two
// sources: the system message of the code and the graphics library's description of it.
struct QVOSResultText
{
    uint32_t mCode;
    const char* mSystemText;
    const char* mDescription;
};

// The row of inCode, or null when the table has none. Any thread.
const QVOSResultText* QVOSFindResultText(uint32_t inCode);
