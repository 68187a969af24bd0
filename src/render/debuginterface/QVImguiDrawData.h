#pragma once

#include "runtime/containers/QVRefObject.h"

#include <cstdint>
#include <vector>

// One vertex of the debug interface: position in pixels, texture coordinate and an RGBA colour
// packed in 4 bytes (20 bytes, the layout the interface's shader reads).
struct QVImguiVertex
{
    float mX = 0.0f;
    float mY = 0.0f;
    float mU = 0.0f;
    float mV = 0.0f;
    uint32_t mColor = 0;
};
static_assert(sizeof(QVImguiVertex) == 20);

// One draw command: a clip rectangle in pixels (x1, y1, x2, y2), the texture identifier (the
// value of a QVID of the render context's texture map; 0 no texture), where its indices start in
// its list and how many there are, and the vertex offset they add.
struct QVImguiCommand
{
    float mClipRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint32_t mTextureID = 0;
    uint32_t mVertexOffset = 0;
    uint32_t mIndexOffset = 0;
    uint32_t mElementCount = 0;
};

// One command list: its commands, 16-bit indices and vertices.
struct QVImguiDrawList
{
    std::vector<QVImguiCommand> mCommands;
    std::vector<uint16_t> mIndices;
    std::vector<QVImguiVertex> mVertices;
};

// A deep copy of one frame of the debug interface's drawing (QV_MSG_IMGUI_DRAW_DATA): the main
// thread builds the next frame while the render thread draws this one.
class QVImguiDrawData : public QVRefObject
{
public:
    bool mValid = false;
    int32_t mTotalVertexCount = 0;
    int32_t mTotalIndexCount = 0;
    std::vector<QVImguiDrawList> mLists;
};
