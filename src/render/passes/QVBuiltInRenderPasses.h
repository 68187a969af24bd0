#pragma once

#include "runtime/containers/QVSmartReference.h"

#include <cstdint>

class QVRefObject;
class QVRenderer;
class QVRenderPass;

// The renderer's table of 47 built-in passes, addressed everywhere by index: a new pass of the
// class, effect file, entry points, defines and switches the index names, not yet created. An
// index outside 0 to 46 gives the plain "error pass" (its pass index is the index asked for).
QVSmartReference<QVRenderPass> QVCreateBuiltInRenderPass(int32_t inIndex);

// The game's pass table (QVRendererParts::mPasses): the built-in pass of the index
// (QVCreateBuiltInRenderPass) given the renderer, its planet blocks reading the planet views
// (QVGetPlanetConstantsInputs), and created.
QVSmartReference<QVRefObject> QVMakeBuiltInRenderPass(int32_t inIndex, QVRenderer& ioRenderer);
