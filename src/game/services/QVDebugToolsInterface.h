#pragma once

#include <cstdint>

class QVGameplayContext;

// What the game asks of the debug interface and the editor. Main thread.
class QVDebugToolsInterface
{
public:
    virtual ~QVDebugToolsInterface() = default;

    // Set up for the window (its font atlas sent to the render context); shut down first at
    // shut-down.
    virtual void Init(void* inWindow) = 0;
    virtual void Shutdown() = 0;
    // One frame around each gameplay frame: begun, then the editor's frame, then (after the
    // gameplay frame) its draw data handed to the render context.
    virtual void NewFrame() = 0;
    virtual void UpdateEditor(QVGameplayContext& ioContext) = 0;
    virtual void SendDrawData() = 0;
    // The debug interface's look at a window message; nonzero when it consumed it.
    virtual int HandleWindowMessage(void* inWindow, uint32_t inMessage, uint64_t inFirst, int64_t inSecond) = 0;
    // The debug windows over the context's debug-information tables (while debug information
    // is on).
    virtual void DrawWindows(QVGameplayContext& ioContext) = 0;
    // Opens or closes the in-game editor from the next frame on (the scripts' Editor()).
    virtual void SetEditorOpen(bool inOpen) = 0;
    virtual bool IsEditorOpen() const = 0;
};
