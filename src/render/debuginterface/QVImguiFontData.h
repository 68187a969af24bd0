#pragma once

#include "runtime/containers/QVRefObject.h"
#include "runtime/core/QVID.h"

#include <cstdint>
#include <vector>

// The debug interface's font atlas on its way to the render context (QV_MSG_IMGUI_FONT_TEXTURE_DATA):
// the texture identifier its draw commands name, its size and its RGBA pixels (4 bytes a pixel,
// rows top first). The pixels are a copy: the interface may rebuild or free its atlas while the
// render thread still uploads this one.
class QVImguiFontData : public QVRefObject
{
public:
    QVID mTextureID = QVID::None();
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    std::vector<uint8_t> mPixels;
};
