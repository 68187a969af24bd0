#pragma once

#include "runtime/containers/QVSmartReference.h"

class QVGeometry;

// A new unit quad for a document image: (-1, 1), (1, 1), (-1, -1), (1, -1) in the XY plane
// with texture coordinates (0, 0), (1, 0), (0, 1), (1, 1), normal (0, 0, -1), indices 0, 2, 1,
// 1, 2, 3. Every image gets a quad of its own: four vertices cost less than a process-wide
// geometry made on the gameplay thread and released at exit after the GPU device is gone.
QVSmartReference<QVGeometry> QVMakeDocumentImageQuad();
