#pragma once

class QVImguiDrawData;
class QVImguiFontData;

// What the render context asks of the debug interface's renderer, on its thread: the font
// atlas made a texture when one arrives, and the latest frame of the interface drawn over the
// back buffer, last of the frame. Released before the render context's device.
class QVDebugInterfaceRenderer
{
public:
    virtual ~QVDebugInterfaceRenderer() = default;

    virtual void CreateFontTexture(const QVImguiFontData& inFont) = 0;
    virtual void RenderDrawData(const QVImguiDrawData& inDrawData) = 0;
};
