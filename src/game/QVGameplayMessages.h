#pragma once

#include "planets/QVGenerationMessages.h"
#include "render/context/QVRenderMessages.h"

// The message types the gameplay context handles and those the game object and the gameplay
// context send are declared with the contexts below it: the generation context's in
// planets/QVGenerationMessages.h (progress, completion, interiors, planet bodies and heights,
// the context reset), the render context's in render/context/QVRenderMessages.h (what it is sent, and
// the debug textures, script reloads and render progress it sends back).
