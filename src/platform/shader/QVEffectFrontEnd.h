#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the effect front end made of one effect file.
struct QVEffectSource
{
    // The file's text with the effect syntax the HLSL compiler does not read replaced by
    // spaces: technique and pass blocks, annotations, state-object declarations (blend,
    // depth-stencil, rasterizer, shader variables) and the state blocks of sampler
    // declarations ("SamplerState s { ... };" becomes "SamplerState s ;"). Every line break
    // stays where it was, so the compiler's line numbers are the file's.
    std::string mHlsl;
    // Names found in the blanked parts, in file order (an unnamed technique or pass gives "").
    std::vector<std::string> mTechniques;
    std::vector<std::string> mPasses;
    std::vector<std::string> mStateObjects;
    // Empty, or what made the file unreadable and the line (from 1) where that began.
    std::string mError;
    int32_t mErrorLine = 0;
};

// Reads the effect-file layer around HLSL source. It knows comments, strings, preprocessor
// lines, braces and declarations at file scope and in constant-buffer bodies; function bodies
// are passed through untouched (a "<" there is a comparison, never an annotation).
class QVEffectFrontEnd
{
public:
    // False, with mError and mErrorLine set, for an unterminated comment, string, block or
    // annotation, or a "}" without its "{"; mHlsl then holds what was done so far.
    static bool Process(std::string_view inSource, QVEffectSource& outResult);
};
