#pragma once

#include "entities/QVCameraData.h"
#include "entities/QVObject.h"

// The render-side camera: a node carrying one camera block whose two matrix sets follow the
// node's world transform. Render thread only.
class QVCamera : public QVObject
{
public:
    QVCamera();

    // The node's world transform, then both matrix sets rebuilt from it.
    void UpdateWorldTransform() override;

    QVCameraData& GetData() { return mData; }
    const QVCameraData& GetData() const { return mData; }

private:
    QVCameraData mData;
};
