// The image decoder compiled into the image fuzz target, so that the address and
// undefined-behaviour checks and the coverage instrumentation reach it: the engine's calls bind
// to this copy rather than to the prebuilt library's.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
