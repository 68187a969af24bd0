#pragma once

// The GL headers, for the layer's own sources only. Core 4.5 entry points come from libOpenGL
// (GLVND), which dispatches to the context that SDL made current (GLX or EGL).
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
