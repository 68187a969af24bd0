/*
 * Makes a resource's GL object on the GL thread, at most once, when its name is first asked for.
 */
#include "platform/gpu/QVGpuResource.h"

#include "platform/gpu/QVGpuCore.h"

#include <cassert>

uint32_t QVGpuResource::GetGLName()
{
    Realise();
    return mGLName;
}

void QVGpuResource::Realise()
{
    assert(QVGpuCore::IsGLThread());
    if (mRealised)
        return;
    // Set before the attempt, so a failed creation is not tried again and the name stays 0.
    mRealised = true;
    if (!QVGpuCore::IsDeviceAlive())
        return;
    QVGpuCore::TakeGLError();
    mGLName = CreateGLObject();
}
