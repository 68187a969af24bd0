#pragma once

#include <string>

// Checks that the parentheses, brackets and braces of preprocessed HLSL nest: each closes the
// last one opened, and none is left open at the end. The system's HLSL parser reads past an
// array size that is never closed inside a parameter list ("float4 VS(float4 i[2)") and crashes,
// and effect files come from mods too, so a compile refuses such a source before parsing it.
// Line numbers follow the preprocessor's #line directives; a directive's name (quoted or a
// number) becomes the file named in the message. False with "ERROR: file:line: ..." otherwise.
bool QVShaderBracketCheck(const std::string& inPreprocessed, const std::string& inName, std::string& outError);
