#pragma once

#include <cstdint>
#include <functional>

// One floor of a cell grid drawn into the current region of the debug interface, row 0 at the
// bottom: each cell a filled rectangle of its colour with a black one-pixel outline, and while
// the pointer is over a cell the tooltip "column : row". The interior generator bench and the
// interior bounds menu draw their grids with it. Main thread, inside a frame of the interface.
class QVEditorGridDisplay
{
public:
    // inColor gives the RGB of a cell (column, row). A grid without cells draws nothing.
    static void Draw(int32_t inColumns, int32_t inRows, float inWidth, float inHeight,
                     const std::function<void(int32_t, int32_t, float*)>& inColor);
};
