#pragma once

// One preprocessor definition handed to the compiler: #define mpName mpDefinition. A list of
// macros ends with an entry whose two texts are null.
struct QVShaderMacro
{
    const char* mpName = nullptr;
    const char* mpDefinition = nullptr;
};
