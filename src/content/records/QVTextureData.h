#pragma once

#include "content/records/QVColorGrid.h"
#include "runtime/containers/QVRefObject.h"

// The pixels of a texture made on the CPU (four floats per cell), carried to the render context
// by the create-texture message, which makes a texture of the grid's size from them. A new one
// has a 0 x 0 grid.
class QVTextureData : public QVRefObject
{
public:
    QVColorGrid mGrid;
};
