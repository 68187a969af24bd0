#pragma once

#include "render/geometry/QVGeometry.h"
#include "runtime/containers/QVSmartReference.h"

// A white box of inSize metres a side for an editor menu's preview to show its record on: its
// material is unlit, since the preview scene has no lights (a lit box would be black on the
// black background).
QVSmartReference<QVGeometry> QVMakeEditorPreviewBox(float inSize);
