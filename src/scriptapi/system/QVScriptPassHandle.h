#pragma once

#include <cstdint>

class QVRenderContext;
class QVScriptPass;

// What the render scripts hold of a script pass (script class "SystemRenderPass"): the serial
// number of the render context's list, resolved on every call, so a script that keeps a pass
// after "DestroyRenderPass" finds it until the frame ends and nothing (never freed memory) once
// the render context has released it. A plain value, copied freely.
struct QVScriptPassHandle
{
    uint32_t mSerial = 0;

    // The pass now, or null; use at once, keep no pointer.
    QVScriptPass* Resolve() const;
    // The calling thread's render context (render scripts run only on it), or null.
    static QVRenderContext* GetRenderContext();
};
