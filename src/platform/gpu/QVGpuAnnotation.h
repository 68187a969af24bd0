#pragma once

#include "platform/gpu/QVGpuObject.h"

// Named event ranges for GPU debuggers (GL debug groups). GL thread.
class QVGpuAnnotation : public QVGpuObject
{
public:
    // inName: UTF-16, zero-terminated. Returns the nesting depth.
    int32_t BeginEvent(const char16_t* inName);
    int32_t EndEvent();

private:
    int32_t mDepth = 0;
};
